/*
 * Encodes screen images as an animated GIF through giflib. The first add opens the encoder by way
 * of start, which writes the screen size, palette and loop extension; each add then turns pixels
 * into palette indices, compares them with last_ and writes the rectangle that differs. Bytes come
 * back from giflib through writeBytes and put into the file held by sink_. An exception of that
 * file waits in sink_ until giflib has returned, and failed throws it on. finish closes the stream
 * after the last frame.
 */
#include "host/image/gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>

namespace zorv::image {

namespace {

// UserData is the pointer given to EGifOpen, here the writer's sink_, so giflib's callback finds
// its way back to this object's file.
int writeBytes(GifFileType* gif, const GifByteType* bytes, int length) {
  return GifWriter::put(gif->UserData, bytes, length);
}

GifFileType* gifOf(void* gif) { return static_cast<GifFileType*>(gif); }

}  // namespace

GifWriter::GifWriter(WholeFile& file, std::vector<std::uint32_t> palette, PixelBlock block, int delay)
    : sink_{&file, nullptr}, palette_(std::move(palette)), block_(block), delay_(delay) {}

// Closing a GIF that was not finished still writes through put, so the file must outlive the
// writer.
GifWriter::~GifWriter() {
  if (!gif_) return;
  int error = 0;
  EGifCloseFile(gifOf(gif_), &error);
}

// An exception must not pass through giflib's C frames: it is kept, and the write reports that
// nothing was written.
int GifWriter::put(void* sink, const std::uint8_t* bytes, int length) {
  auto* to = static_cast<Sink*>(sink);
  try {
    to->file->write(std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(length)));
    return length;
  } catch (...) { to->failure = std::current_exception(); }
  return 0;
}

std::string GifWriter::failed(const std::string& what, int error) {
  // The file's own exception goes before giflib's error text, which would only say that a write
  // failed.
  if (sink_.failure) std::rethrow_exception(sink_.failure);
  const char* text = GifErrorString(error);
  return what + ": " + (text ? text : "giflib error");
}

std::string GifWriter::start(const ScreenImage& frame) {
  if (palette_.empty() || palette_.size() > 256) return "a GIF holds 1 to 256 colours";
  width_ = frame.width;
  height_ = frame.height;
  int error = 0;
  GifFileType* gif = EGifOpen(&sink_, writeBytes, &error);
  if (!gif) return failed("cannot start giflib", error);
  // Kept before the next steps can fail, so that the destructor closes the encoder on an early
  // return.
  gif_ = gif;
  EGifSetGifVersion(gif, true);
  // A GIF colour table holds a power of two entries: 5 colours give 3 bits and 8 entries, the last
  // three filled with black that no pixel refers to.
  int bits = 1;
  while ((1u << bits) < palette_.size()) ++bits;
  ColorMapObject* map = GifMakeMapObject(1 << bits, nullptr);
  if (!map) return "cannot start giflib";
  for (int i = 0; i < (1 << bits); ++i) {
    const std::uint32_t rgb = i < static_cast<int>(palette_.size()) ? palette_[static_cast<std::size_t>(i)] : 0;
    map->Colors[i] = {static_cast<GifByteType>(rgb >> 16), static_cast<GifByteType>(rgb >> 8),
                      static_cast<GifByteType>(rgb)};
  }
  const int wrote = EGifPutScreenDesc(gif, width_ * block_.wide, height_ * block_.tall, bits, 0, map);
  // giflib keeps its own copy of the map, so this one is freed before the result is looked at, on
  // success and failure alike.
  GifFreeMapObject(map);
  if (wrote == GIF_ERROR) return failed("cannot write the GIF", gif->Error);
  // Loop for ever.
  const std::array<GifByteType, 3> loop = {1, 0, 0};
  if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_ERROR ||
      EGifPutExtensionBlock(gif, 3, loop.data()) == GIF_ERROR || EGifPutExtensionTrailer(gif) == GIF_ERROR)
    return failed("cannot write the GIF", gif->Error);
  return {};
}

std::string GifWriter::add(const ScreenImage& frame) {
  if (frame.width <= 0 || frame.height <= 0 ||
      frame.rgb.size() != static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height))
    return "the screen image is empty";
  if (!gif_) {
    if (std::string problem = start(frame); !problem.empty()) return problem;
  } else if (frame.width != width_ || frame.height != height_) {
    return "the frames differ in size";
  }
  GifFileType* gif = gifOf(gif_);
  std::vector<std::uint8_t> indices(frame.rgb.size());
  for (std::size_t i = 0; i < frame.rgb.size(); ++i) {
    // The whole frame is looked up before any of it is written, so an unknown colour leaves no
    // half-written image.
    const auto at = std::find(palette_.begin(), palette_.end(), frame.rgb[i] & 0xFFFFFFu);
    if (at == palette_.end()) return "a colour of the frame is not in the palette";
    indices[i] = static_cast<std::uint8_t>(at - palette_.begin());
  }
  // The rectangle that changed; the whole frame the first time, one pixel when nothing did.
  int left = 0, top = 0, right = width_ - 1, bottom = height_ - 1;
  if (!last_.empty()) {
    // Starts inside out so that the first difference sets all four edges. Changes at (3,2) and
    // (7,5) give left 3, top 2, right 7, bottom 5: 5 by 4 pixels.
    left = width_, top = height_, right = -1, bottom = -1;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        const std::size_t i =
            static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
        if (indices[i] == last_[i]) continue;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    if (right < 0) left = top = right = bottom = 0;
  }
  // Shown for the delay, then left in place under the next frame.
  const std::array<GifByteType, 4> control = {1 << 2, static_cast<GifByteType>(delay_ & 0xFF),
                                              static_cast<GifByteType>(delay_ >> 8), 0};
  if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control.data()) == GIF_ERROR)
    return failed("cannot write the GIF", gif->Error);
  const int wide = right - left + 1, tall = bottom - top + 1;
  if (EGifPutImageDesc(gif, left * block_.wide, top * block_.tall, wide * block_.wide, tall * block_.tall, false,
                       nullptr) == GIF_ERROR)
    return failed("cannot write the GIF", gif->Error);
  std::vector<GifPixelType> row(static_cast<std::size_t>(wide * block_.wide));
  for (int y = top; y <= bottom; ++y) {
    const std::uint8_t* in = &indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_)];
    for (int x = 0; x < wide; ++x) std::fill_n(row.begin() + x * block_.wide, block_.wide, in[left + x]);
    // The descriptor promised tall * block_.tall lines, so each widened row is written block_.tall
    // times.
    for (int k = 0; k < block_.tall; ++k)
      if (EGifPutLine(gif, row.data(), static_cast<int>(row.size())) == GIF_ERROR)
        return failed("cannot write the GIF", gif->Error);
  }
  last_ = std::move(indices);
  return {};
}

std::string GifWriter::finish() {
  if (!gif_) return "a GIF needs a frame";
  int error = 0;
  const int closed = EGifCloseFile(gifOf(gif_), &error);
  // Cleared whether or not closing worked, so that the destructor does not close it again.
  gif_ = nullptr;
  if (closed == GIF_ERROR) return failed("cannot write the GIF", error);
  return {};
}

}  // namespace zorv::image
