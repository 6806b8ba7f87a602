/*
 * Writes a screen image to an RGB PNG file through libpng. writePng checks its input, builds the
 * enlarged picture in memory with a table of row pointers, and only then opens the file and lets
 * writeRows encode it. A libpng error jumps back into writeRows, which frees the libpng structures
 * and returns false, with the message left in a PngFailure owned by writePng.
 */
#include "host/script/png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace zorv::script {

namespace {

struct PngFailure {
  std::string message;
};

// libpng requires that an error handler does not return. The message is stored first, because the
// jump to the setjmp in writeRows abandons everything in between.
void onPngError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  failure->message = message ? message : "libpng error";
  png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// Kept apart from writePng so that no object with a destructor lives across the setjmp.
bool writeRows(std::FILE* file, int width, int height, std::vector<png_bytep>& rows, PngFailure& failure) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onPngError, onPngWarning);
  if (!png) {
    failure.message = "cannot start libpng";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    failure.message = "cannot start libpng";
    return false;
  }
  // Reached a second time, with a nonzero value, when a call below fails. png and info were set
  // before this point, so they still hold what has to be freed.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string writePng(const ScreenImage& image, int scale, const std::string& path) {
  // rgb holds one 32-bit value for each pixel, so its size is compared with the number of pixels,
  // not bytes.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
    return "the screen image is empty";
  if (scale < 1) return "the scale must be at least 1";
  const int width = image.width * scale;
  const int height = image.height * scale;
  std::vector<png_byte> pixels(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    png_byte* out = &pixels[static_cast<std::size_t>(y) * width * 3];
    // Dividing by the scale repeats rows and columns: at scale 2, output rows 2 and 3 both read
    // source row 1.
    const std::uint32_t* in = &image.rgb[static_cast<std::size_t>(y / scale) * image.width];
    for (int x = 0; x < width; ++x) {
      const std::uint32_t rgb = in[x / scale];
      *out++ = static_cast<png_byte>(rgb >> 16);
      *out++ = static_cast<png_byte>(rgb >> 8);
      *out++ = static_cast<png_byte>(rgb);
    }
  }
  std::vector<png_bytep> rows(height);
  // The rows point into pixels, which must not be resized until writeRows is done.
  for (int y = 0; y < height; ++y) rows[y] = &pixels[static_cast<std::size_t>(y) * width * 3];

  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return "cannot write " + path + ": " + std::strerror(errno);
  PngFailure failure;
  const bool written = writeRows(file, width, height, rows, failure);
  // Closed on both paths before any return. Closing writes out what is still buffered, so a full
  // disk may show only here.
  const bool closed = std::fclose(file) == 0;
  if (!written) return "cannot write " + path + ": " + failure.message;
  if (!closed) return "cannot write " + path + ": " + std::strerror(errno);
  return {};
}

std::string writeScreenPng(const ScreenState& screen, int scale, const std::string& path) {
  ScreenImage image;
  renderScreen(screen, false, image);
  return writePng(image, scale, path);
}

}  // namespace zorv::script
