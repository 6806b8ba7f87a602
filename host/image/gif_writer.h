#pragma once
// Screens as the frames of a looping GIF, each screen pixel a block of picture pixels as in the
// PNGs. The colours are one palette for every frame; each frame after the first holds only the
// rectangle that changed and leaves the rest of the one before in place.

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "host/common/screen_picture.h"
#include "host/files/whole_file.h"
#include "host/image/png_writer.h"

namespace zorv::image {

class GifWriter {
public:
  // palette: every colour a frame may hold, at most 256; delay: of each frame, in hundredths of
  // a second. Nothing is written before the first frame.
  GifWriter(WholeFile& file, std::vector<std::uint32_t> palette, PixelBlock block, int delay);
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;
  ~GifWriter();

  // Each frame the same size as the first, every pixel a colour of the palette. Empty on
  // success, otherwise what went wrong; a failure of the file itself is thrown on as it came.
  std::string add(const ScreenImage& frame);
  // Ends the file: a GIF that loops for ever.
  std::string finish();

private:
  std::string start(const ScreenImage& frame);
  std::string failed(const std::string& what, int error);

  // Where giflib's bytes go, and the file's failure while they went.
  struct Sink {
    WholeFile* file;
    std::exception_ptr failure;
  };

  Sink sink_;
  std::vector<std::uint32_t> palette_;
  PixelBlock block_;
  int delay_;
  void* gif_ = nullptr;  // giflib's GifFileType
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> last_;  // the frame before, as palette indices

public:
  // For giflib's output function.
  static int put(void* sink, const std::uint8_t* bytes, int length);
};

}  // namespace zorv::image
