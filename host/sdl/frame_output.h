#pragma once
// How frames reach the window. Where no graphics processor draws, the picture is scaled here into
// the window's own pixel buffer, in the chosen scaling mode, and only the part that changed is
// scaled and sent to the display; with one, a renderer draws the whole window every frame (see
// presenter.h).

#include <memory>
#include <string>

#include "host/common/screen_picture.h"
#include "host/image/scaling.h"

struct SDL_Window;

namespace zorv::sdl {

class FrameOutput {
public:
  virtual ~FrameOutput() = default;
  // Shows image, of which `changed` differs from the last image shown; whole: the window has
  // lost its contents or changed size, so everything is drawn.
  virtual void show(const ScreenImage& image, ImageRect changed, bool whole) = 0;
  virtual const char* name() const = 0;
};

// Facts about the machine that decide how to draw, gathered before any window exists.
struct DrawingFacts {
  bool graphicsDevice = false;       // a GPU device node the user may open
  bool acceleratedRenderer = false;  // SDL has a renderer driver that draws on a GPU
  std::string requestedDriver;       // what the user asked for in SDL_RENDER_DRIVER, if anything
};

enum class Drawing { windowSurface, renderer };

Drawing chooseDrawing(const DrawingFacts& facts);

// Reads the facts of this machine; needs SDL's video started.
DrawingFacts drawingFacts();

// The window's pixel buffer, or none when the window system offers none.
std::unique_ptr<FrameOutput> makeSurfaceOutput(SDL_Window* window, image::ScalingMode mode);

// A renderer that draws on a GPU, or none when it cannot be created or turns out to be computed
// on the processor (a virtual display on a machine that has a GPU); with anyRenderer, whatever
// renderer SDL can make.
std::unique_ptr<FrameOutput> makeRendererOutput(SDL_Window* window, bool anyRenderer, image::ScalingMode mode,
                                                std::string& failure);

}  // namespace zorv::sdl
