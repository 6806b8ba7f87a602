#pragma once
// A short line of text in the black around the picture, never over it: the Caps Lock hint of
// full screen, where the title bar cannot be seen. It is drawn in the program's own 8x8 glyphs,
// each glyph pixel a square of whole output pixels.

#include <optional>
#include <string_view>
#include <vector>

#include "host/image/scaling.h"

namespace zorv::sdl {

inline constexpr int maxNoteScale = 3;  // a small hint, however large the screen
inline constexpr int noteMargin = 8;    // output pixels between the note and any edge
inline constexpr std::uint32_t noteShade = 0xAAAAAA;

struct NotePlace {
  int x = 0;  // the top left corner of the first glyph
  int y = 0;
  int scale = 1;  // output pixels a glyph pixel
  friend bool operator==(const NotePlace&, const NotePlace&) = default;
};

// Where a note of `length` characters goes around `area` in an output of this size: in the bar
// below the picture or the one left of it, whichever shows it larger; none when no bar has room.
std::optional<NotePlace> notePlace(const image::OutputRect& area, int outputWidth, int outputHeight, int length);

// The output rectangles the note's lit glyph pixels cover, one a run of lit pixels in a glyph row.
std::vector<image::OutputRect> noteRects(std::string_view text, const NotePlace& place);

// Both: the rectangles of `text` around `area`, none where it does not fit.
std::vector<image::OutputRect> borderNote(std::string_view text, const image::OutputRect& area, int outputWidth,
                                          int outputHeight);

}  // namespace zorv::sdl
