#include "host/image/png_writer.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <exception>
#include <vector>

#include "host/image/png_layout.h"

namespace zorv::image {

namespace {

struct PngFailure {
  std::string message;
  std::exception_ptr fileFailure;  // thrown by the file while libpng wrote into it
};

void onPngError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  failure->message = message ? message : "libpng error";
  png_longjmp(png, 1);
}

struct PngOutput {
  WholeFile* file;
  PngFailure* failure;
};

// An exception must not pass through libpng's C frames: it is kept, and libpng's own error path
// (a long jump) ends the writing.
void onPngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* output = static_cast<PngOutput*>(png_get_io_ptr(png));
  try {
    output->file->write(std::span<const std::uint8_t>(data, length));
    return;
  } catch (...) { output->failure->fileFailure = std::current_exception(); }
  png_error(png, "the file failed");
}

void onPngFlush(png_structp) {}

void onPngWarning(png_structp, png_const_charp) {}

// Screen pixels besides the background up to which the search for the best compression pays:
// a figure of some dozen lines and the status row.
constexpr std::size_t sparseScreen = 4096;

// Kept apart from writePng so that no object with a destructor lives across the setjmp. palette:
// the picture as indices into it; none: as RGB.
bool writeRows(PngOutput& output, const ScreenImage& image, PixelBlock block, const PngPalette* palette,
               std::vector<png_byte>& row, PngFailure& failure) {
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
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &output, onPngWrite, onPngFlush);
  // Deflate finds a row's copy above it only through a long search past the background's runs:
  // on a screen of a few lines it costs a few milliseconds and makes the file a fifth smaller,
  // on a busy one three times the default's time. There even the default's search is most of
  // the encoding: the shortest search that still looks past a match takes a third less time
  // for a file a few to thirty percent larger.
  if (palette) png_set_compression_level(png, palette->drawn <= sparseScreen ? 8 : 4);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width * block.wide),
               static_cast<png_uint_32>(image.height * block.tall), palette ? palette->bits : 8,
               palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (palette) {
    png_color colours[256];
    for (std::size_t i = 0; i < palette->colours.size(); ++i) {
      const std::uint32_t rgb = palette->colours[i];
      colours[i] = {static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8), static_cast<png_byte>(rgb)};
    }
    png_set_PLTE(png, info, colours, static_cast<int>(palette->colours.size()));
  }
  if (const auto shape = pixelShape(image, block))
    png_set_pHYs(png, info, shape->first, shape->second, PNG_RESOLUTION_UNKNOWN);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    if (palette)
      packRow(*palette, image, y, block.wide, row);
    else
      widenRow(image, y, block.wide, row);
    for (int k = 0; k < block.tall; ++k) png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

constexpr int maxBlock = 64;

std::string checkPicture(const ScreenImage& image, PixelBlock block) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
    return "the screen image is empty";
  if (block.wide < 1 || block.tall < 1 || block.wide > maxBlock || block.tall > maxBlock)
    return "the pixel block must be 1 to 64 picture pixels each way";
  return {};
}

}  // namespace

std::string writePng(const ScreenImage& image, PixelBlock block, WholeFile& file, PngColours colours) {
  if (std::string problem = checkPicture(image, block); !problem.empty()) return problem;
  PngPalette palette;
  const PngPalette* indexed = colours == PngColours::fewest && paletteOf(image, palette) ? &palette : nullptr;
  std::vector<png_byte> row(pngRowBytes(image, block, indexed));
  PngFailure failure;
  PngOutput output{&file, &failure};
  if (writeRows(output, image, block, indexed, row, failure)) return {};
  if (failure.fileFailure) std::rethrow_exception(failure.fileFailure);
  return failure.message;
}

namespace {

std::string putPng(const ScreenImage& image, PixelBlock block, const std::string& path, ExistingFile existing,
                   PngColours colours) {
  // Nothing is created for a picture that cannot be written.
  if (std::string problem = checkPicture(image, block); !problem.empty()) return problem;
  struct EncodingFailed {
    std::string message;
  };
  bool placed = false;
  try {
    placed = putFile(path, existing, [&](WholeFile& file) {
      if (std::string problem = writePng(image, block, file, colours); !problem.empty()) throw EncodingFailed{problem};
    });
  } catch (const FileWriteFailure& failure) {
    return "cannot write " + path + ": " + failure.text();
  } catch (const EncodingFailed& failure) { return "cannot write " + path + ": " + failure.message; }
  if (!placed) throw NameTaken{};
  return {};
}

}  // namespace

std::string writePng(const ScreenImage& image, PixelBlock block, const std::string& path, PngColours colours) {
  return putPng(image, block, path, ExistingFile::replace, colours);
}

std::string writeNewPng(const ScreenImage& image, PixelBlock block, const std::string& path) {
  return putPng(image, block, path, ExistingFile::keep, PngColours::fewest);
}

}  // namespace zorv::image
