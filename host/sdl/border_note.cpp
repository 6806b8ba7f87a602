/*
 * Lays out a short text in the black bars around the picture and turns its glyphs into rectangles
 * to fill. borderNote has notePlace choose the bar and the scale, then noteRects cut each glyph
 * row into runs of lit pixels. Nothing is kept between calls.
 */
#include "host/sdl/border_note.h"

#include <algorithm>
#include <cstdint>

#include "console/font.h"

namespace zorv::sdl {
namespace {

constexpr int glyphSize = 8;

// The largest scale at which `length` glyphs and the margins fit in width x height.
int fittingScale(int width, int height, int length) {
  // Tried from the largest down: 9 glyphs in a bar 200 wide and 60 high need 232 across at scale
  // 3, but 160 by 32 at scale 2, so the result is 2. A result of 0 means that not even scale 1
  // fits.
  for (int scale = maxNoteScale; scale >= 1; --scale)
    if (length * glyphSize * scale + 2 * noteMargin <= width && glyphSize * scale + 2 * noteMargin <= height)
      return scale;
  return 0;
}

}  // namespace

std::optional<NotePlace> notePlace(const image::OutputRect& area, int outputWidth, int outputHeight, int length) {
  if (length <= 0 || area.width <= 0 || area.height <= 0) return std::nullopt;
  const int below = outputHeight - (area.y + area.height);
  const int left = area.x;
  // The note starts at the picture's left edge, so only the width from there on counts; a negative
  // x is taken as 0.
  const int belowScale = fittingScale(outputWidth - std::max(area.x, 0), below, length);
  const int leftScale = fittingScale(left, outputHeight, length);
  if (belowScale == 0 && leftScale == 0) return std::nullopt;
  NotePlace place;
  if (belowScale >= leftScale) {
    // Under the picture's left edge, in the middle of the bar.
    place.scale = belowScale;
    place.x = std::max(area.x, 0) + noteMargin;
    place.y = area.y + area.height + (below - glyphSize * belowScale) / 2;
  } else {
    // At the foot of the left bar, in its middle.
    place.scale = leftScale;
    place.x = (left - length * glyphSize * leftScale) / 2;
    place.y = outputHeight - noteMargin - glyphSize * leftScale;
  }
  return place;
}

std::vector<image::OutputRect> noteRects(std::string_view text, const NotePlace& place) {
  std::vector<image::OutputRect> rects;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int glyphX = place.x + static_cast<int>(i) * glyphSize * place.scale;
    for (int row = 0; row < glyphSize; ++row) {
      const std::uint8_t bits = glyphRow(static_cast<std::uint8_t>(text[i]), row);
      // The body moves column itself, by one dark pixel or a whole lit run. Bits 0x3C give one
      // rectangle, from column 2 and 4 glyph pixels wide.
      for (int column = 0; column < glyphSize;) {
        if ((bits & (0x80u >> column)) == 0) {
          ++column;
          continue;
        }
        int end = column;
        while (end < glyphSize && (bits & (0x80u >> end)) != 0) ++end;
        rects.push_back(
            {glyphX + column * place.scale, place.y + row * place.scale, (end - column) * place.scale, place.scale});
        column = end;
      }
    }
  }
  return rects;
}

std::vector<image::OutputRect> borderNote(std::string_view text, const image::OutputRect& area, int outputWidth,
                                          int outputHeight) {
  const std::optional<NotePlace> place = notePlace(area, outputWidth, outputHeight, static_cast<int>(text.size()));
  return place ? noteRects(text, *place) : std::vector<image::OutputRect>{};
}

}  // namespace zorv::sdl
