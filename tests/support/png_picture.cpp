/*
 * Decodes a PNG through libpng's simplified API and packs every three bytes into one 0xRRGGBB
 * value.
 */
#include "support/png_picture.h"

#include <png.h>

namespace zorv::test {

Picture readPng(const std::filesystem::path& path) {
  Picture picture;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return picture;
  // Must precede the size calculation, which depends on the format.
  png.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(png));
  // Width and height are still 0 here, so a failed decode returns an empty picture.
  if (!png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr)) return picture;
  picture.width = static_cast<int>(png.width);
  picture.height = static_cast<int>(png.height);
  for (std::size_t i = 0; i + 2 < bytes.size(); i += 3)
    picture.rgb.push_back(std::uint32_t{bytes[i]} << 16 | std::uint32_t{bytes[i + 1]} << 8 | bytes[i + 2]);
  return picture;
}

}  // namespace zorv::test
