/*
 * Decides how frames are drawn and supplies both ways of doing it. drawingFacts looks at the
 * device nodes and SDL's render drivers, and chooseDrawing makes a choice from what it found.
 * SurfaceOutput scales on the processor into the window's buffer and remembers the sizes it last
 * laid out for, so later frames touch only what changed. RendererOutput owns an SDL renderer and
 * passes each whole image to a Presenter. Both make functions return null when their way cannot be
 * had, which leaves the caller to try another.
 */
#include "host/sdl/frame_output.h"

#include <SDL2/SDL.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "host/image/scaling.h"
#include "host/sdl/presenter.h"

namespace zorv::sdl {

Drawing chooseDrawing(const DrawingFacts& facts) {
  // A request by name outranks the facts found. Asking for software leads to the window's own
  // buffer, not to SDL's software renderer.
  if (facts.requestedDriver == "software") return Drawing::windowSurface;
  if (!facts.requestedDriver.empty()) return Drawing::renderer;  // the user knows this machine
  // Both facts are needed: SDL lists the drivers it was built with, which does not show that this
  // machine has a device for them.
  return facts.graphicsDevice && facts.acceleratedRenderer ? Drawing::renderer : Drawing::windowSurface;
}

namespace {

// A node that exists but that the user may not both read and write counts as absent.
bool openable(const std::string& path) { return access(path.c_str(), R_OK | W_OK) == 0; }

// A render node or card of the kernel's graphics drivers, or the proprietary driver's device.
bool graphicsDeviceFound() {
  if (openable("/dev/nvidiactl")) return true;
  DIR* dri = opendir("/dev/dri");
  if (!dri) return false;
  bool found = false;
  // One openable node settles it; the entries . and .. fail the prefix test.
  while (const dirent* entry = readdir(dri)) {
    const std::string_view name(entry->d_name);
    if ((name.starts_with("renderD") || name.starts_with("card")) && openable("/dev/dri/" + std::string(name))) {
      found = true;
      break;
    }
  }
  closedir(dri);
  return found;
}

}  // namespace

DrawingFacts drawingFacts() {
  DrawingFacts facts;
  facts.graphicsDevice = graphicsDeviceFound();
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info;
    // The name is tested besides the flag, so the driver called software does not count whatever
    // its flags say.
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED) != 0 &&
        std::string_view(info.name) != "software")
      facts.acceleratedRenderer = true;
  }
  // SDL answers from the environment variable too when the hint has not been set in code. Null
  // leaves the request empty, and the facts decide.
  if (const char* requested = SDL_GetHint(SDL_HINT_RENDER_DRIVER)) facts.requestedDriver = requested;
  return facts;
}

// ---- the window's pixel buffer ----

namespace {

// Draws frames into the window's buffer. nearest_ serves the nearest mode and layout_ the other
// modes; each holds for one pair of image and output sizes and is made anew when either size
// changes.
class SurfaceOutput final : public FrameOutput {
public:
  SurfaceOutput(SDL_Window* window, image::ScalingMode mode) : window_(window), mode_(mode) {}

  const char* name() const override { return "window surface"; }

  void show(const ScreenImage& image, ImageRect changed, bool whole) override {
    // After a resize SDL makes a new buffer here; its contents are undefined.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    // The drawing below writes 32-bit pixels. With no buffer, another depth or an empty image, the
    // frame is skipped and the remembered sizes stay as they were.
    if (!surface || surface->format->BytesPerPixel != 4 || image.width <= 0 || image.height <= 0) return;
    // The remembered sizes start at 0, so the first frame comes through here and nearest_ is
    // filled before it is read below.
    if (surface->w != outputWidth_ || surface->h != outputHeight_ || image.width != imageWidth_ ||
        image.height != imageHeight_) {
      outputWidth_ = surface->w;
      outputHeight_ = surface->h;
      imageWidth_ = image.width;
      imageHeight_ = image.height;
      if (mode_ == image::ScalingMode::nearest)
        nearest_.emplace(image.width, image.height, surface->w, surface->h);
      else
        layout_ = image::layoutFor(mode_, image.width, image.height, surface->w, surface->h);
      // The picture's area may have moved or changed size, so neither the old pixels nor the black
      // bars can be kept.
      whole = true;
    }
    const image::OutputRect area = mode_ == image::ScalingMode::nearest ? nearest_->area() : layout_.area;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    // Read only after the lock, since a surface that needs locking has no valid pixel pointer
    // before it.
    auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
    // SDL gives the pitch in bytes, while the scalers step in 32-bit pixels. It can exceed the
    // width, so rows are found by pitch alone.
    const int pitch = surface->pitch / 4;
    // Both layouts keep red, green and blue in the low 24 bits just as 0xRRGGBB does, so the
    // scalers' output can stay as it is.
    const bool native =
        surface->format->format == SDL_PIXELFORMAT_RGB888 || surface->format->format == SDL_PIXELFORMAT_ARGB8888;
    image::OutputRect part;
    if (whole) {
      // Clears the bars as well as the area, in the surface's own value for black; the picture is
      // then drawn over its area.
      std::fill(pixels, pixels + static_cast<std::ptrdiff_t>(pitch) * surface->h, SDL_MapRGB(surface->format, 0, 0, 0));
      part = area;
    } else if (mode_ == image::ScalingMode::nearest) {
      part = nearest_->outputOf(changed.x, changed.y, changed.width, changed.height);
    } else {
      // Sharp and integer scale whole rows of the area; a blended row shows two virtual rows.
      const image::RowSpan rows = image::outputRowsShowing(layout_, changed.y, changed.y + changed.height);
      // The rows count from the top of the area: first 10 and end 14 with area.y 20 give y 30 and
      // height 4.
      part = image::OutputRect{area.x, area.y + rows.first, area.width, rows.end - rows.first};
    }
    if (part.width > 0 && part.height > 0) {
      if (mode_ == image::ScalingMode::nearest)
        nearest_->draw(image.rgb.data(), pixels, pitch, part, [](std::uint32_t rgb) { return rgb; });
      else
        image::scaleRows(image, layout_, part.y - area.y, part.y - area.y + part.height,
                         pixels + static_cast<std::ptrdiff_t>(part.y) * pitch + area.x, pitch);
      // Converts just the part drawn in this call. Pixels from earlier frames are already in the
      // surface's layout, and a second pass could swap their channels back.
      if (!native) toSurfaceFormat(surface, pixels, pitch, part);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (whole) {
      SDL_UpdateWindowSurface(window_);
    } else if (part.width > 0 && part.height > 0) {
      const SDL_Rect rect{part.x, part.y, part.width, part.height};
      SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
    }
  }

private:
  // The scalers write 0xRRGGBB; a buffer of another 32-bit layout gets its own values.
  static void toSurfaceFormat(SDL_Surface* surface, std::uint32_t* pixels, int pitch, const image::OutputRect& part) {
    for (int y = part.y; y < part.y + part.height; ++y) {
      std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
      for (int x = part.x; x < part.x + part.width; ++x)
        row[x] = SDL_MapRGB(surface->format, static_cast<Uint8>(row[x] >> 16), static_cast<Uint8>(row[x] >> 8),
                            static_cast<Uint8>(row[x]));
    }
  }

  // Not destroyed here; the window must outlive this object.
  SDL_Window* window_;
  image::ScalingMode mode_;
  std::optional<image::NearestScaler> nearest_;
  image::Layout layout_;
  int outputWidth_ = 0;
  int outputHeight_ = 0;
  int imageWidth_ = 0;
  int imageHeight_ = 0;
};

// ---- a renderer on a GPU ----

// True when OpenGL is computed on the processor; such a renderer costs far more per frame, in
// time, threads and memory, than the window's own pixel buffer.
bool isSoftwareOpenGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  // Wherever the question cannot be answered, here and below, the result is false and the renderer
  // is kept.
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) return true;
  if (std::string_view(info.name).find("opengl") == std::string_view::npos) return false;
  using GetString = const unsigned char* (*)(unsigned);
  // Looked up at run time, so nothing here links to OpenGL. The function answers for the current
  // context, which is why the check follows straight after the renderer is created.
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return false;
  constexpr unsigned glRenderer = 0x1F01;
  const unsigned char* name = getString(glRenderer);
  if (!name) return false;
  const std::string_view text(reinterpret_cast<const char*>(name));
  for (std::string_view soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
    if (text.find(soft) != std::string_view::npos) return true;
  }
  return false;
}

class RendererOutput final : public FrameOutput {
public:
  RendererOutput(SDL_Renderer* renderer, std::unique_ptr<Presenter> presenter)
      : renderer_(renderer), presenter_(std::move(presenter)) {}
  ~RendererOutput() override {
    // The presenter was made with this renderer, so it must go first. Left to the member
    // destructors, it would go after this body, when the renderer no longer exists.
    presenter_.reset();
    SDL_DestroyRenderer(renderer_);
  }

  const char* name() const override { return "renderer"; }

  // A GPU's back buffer is not kept from one frame to the next: the whole window, every frame.
  void show(const ScreenImage& image, ImageRect, bool) override { presenter_->present(image); }

private:
  SDL_Renderer* renderer_;
  std::unique_ptr<Presenter> presenter_;
};

}  // namespace

std::unique_ptr<FrameOutput> makeSurfaceOutput(SDL_Window* window, image::ScalingMode mode) {
  // Straight to the window system's shared-memory images: SDL would otherwise put an OpenGL
  // renderer behind the buffer.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // SDL makes the buffer at the first such call, so the hint has to be set before it. The surface
  // is only tested here; show asks for it again at every frame.
  if (!SDL_GetWindowSurface(window)) return nullptr;
  return std::make_unique<SurfaceOutput>(window, mode);
}

std::unique_ptr<FrameOutput> makeRendererOutput(SDL_Window* window, bool anyRenderer, image::ScalingMode mode,
                                                std::string& failure) {
  // The index -1 lets SDL take the first driver that meets the flags. Flags of 0 demand nothing,
  // so a software renderer will do as well.
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, anyRenderer ? 0 : SDL_RENDERER_ACCELERATED);
  if (!renderer) {
    failure = SDL_GetError();
    return nullptr;
  }
  // The accelerated flag is no proof of a GPU, as an OpenGL library that computes on the processor
  // can carry it too.
  if (!anyRenderer && isSoftwareOpenGl(renderer)) {
    SDL_DestroyRenderer(renderer);
    failure = "the renderer draws on the processor";
    return nullptr;
  }
  std::unique_ptr<Presenter> presenter = Presenter::create(renderer, mode, failure);
  if (!presenter) {
    // No RendererOutput owns the renderer yet, so each failing path destroys it itself. The text
    // in failure is left to Presenter::create, which was given it.
    SDL_DestroyRenderer(renderer);
    return nullptr;
  }
  return std::make_unique<RendererOutput>(renderer, std::move(presenter));
}

}  // namespace zorv::sdl
