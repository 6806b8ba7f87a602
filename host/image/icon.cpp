/*
 * Reads a small part of SVG into a list of shapes and samples that list into pixels.
 * readIconDrawing walks the tags in order, carrying the stroke width from a group to the paths
 * after it, and readPath breaks a path into separate lines. What the reader does not know makes
 * the whole drawing fail rather than come out incomplete. iconPixels then asks covers, for each
 * sample point, which shape lies on top, going through the list from its end.
 */
#include "host/image/icon.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>

namespace zorv::image {
namespace {

// The value of attribute `name` in the tag text, if there.
std::optional<std::string_view> attribute(std::string_view tag, std::string_view name) {
  // A match counts only after white space and before =", so a search for width passes over the end
  // of stroke-width, where a hyphen comes before it.
  for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    const bool starts = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\n' || tag[at - 1] == '\t');
    const std::size_t quote = at + name.size() + 1;
    // The bound on quote is tested before either character is read, as the name may stand at the
    // very end of the tag.
    if (!starts || quote >= tag.size() || tag[at + name.size()] != '=' || tag[quote] != '"') continue;
    const std::size_t end = tag.find('"', quote + 1);
    if (end == std::string_view::npos) return std::nullopt;
    return tag.substr(quote + 1, end - quote - 1);
  }
  return std::nullopt;
}

std::optional<double> number(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The text must be a number to its last character: "12px" and an empty text both give none.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> numberAttribute(std::string_view tag, std::string_view name, double fallback) {
  const std::optional<std::string_view> text = attribute(tag, name);
  // The fallback stands in for a missing attribute only; one that is there but malformed gives
  // none, and the caller refuses the drawing.
  return text ? number(*text) : fallback;
}

// "#RRGGBB".
std::optional<std::uint32_t> colour(std::string_view text) {
  // The fixed length rules out the short three-digit form and makes the reads up to offset 7
  // valid.
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data() + 1, text.data() + 7, value, 16);
  if (error != std::errc{} || end != text.data() + 7) return std::nullopt;
  return value;
}

// The straight lines of a path's d: absolute M, L, H, V and Z only.
bool readPath(std::string_view d, std::uint32_t rgb, double halfWidth, std::vector<IconShape>& shapes) {
  // at is the pen's place and start the point that Z returns to. For "M1 2 3 4 H9 Z" the lines run
  // from (1,2) to (3,4), on to (9,4) and back to (1,2).
  IconPoint at{0, 0}, start{0, 0};
  bool begun = false;
  char command = 0;
  std::size_t i = 0;
  auto skipSpace = [&] {
    while (i < d.size() && (d[i] == ' ' || d[i] == ',' || d[i] == '\n' || d[i] == '\t')) ++i;
  };
  auto next = [&]() -> std::optional<double> {
    skipSpace();
    std::size_t end = i;
    // Takes the longest run of digits, points and minus signs, so numbers need a space or comma
    // between them: "10-5" is taken as one piece and refused by number.
    while (end < d.size() && (std::isdigit(static_cast<unsigned char>(d[end])) || d[end] == '.' || d[end] == '-'))
      ++end;
    const std::optional<double> value = number(d.substr(i, end - i));
    i = end;
    return value;
  };
  auto lineTo = [&](IconPoint to) {
    // Without a move first there is no point to draw from, so the path is refused.
    if (!begun) return false;
    shapes.push_back({IconShape::Kind::line, rgb, at, to, halfWidth});
    at = to;
    return true;
  };
  while (true) {
    skipSpace();
    if (i >= d.size()) return true;
    // With no new letter the last command stays in force and takes the next numbers.
    if (std::isalpha(static_cast<unsigned char>(d[i]))) command = d[i++];
    if (command == 'Z') {
      if (!lineTo(start)) return false;
      // Z takes no numbers, so a number straight after it finds no command and fails the path.
      command = 0;
      continue;
    }
    if (command == 'M' || command == 'L') {
      // x must be read before y, since each call of next moves i forward; the declarations run in
      // that order.
      const std::optional<double> x = next(), y = next();
      if (!x || !y) return false;
      if (command == 'M') {
        at = start = {*x, *y};
        begun = true;
        command = 'L';  // pairs after a move are lines
      } else if (!lineTo({*x, *y})) {
        return false;
      }
    } else if (command == 'H' || command == 'V') {
      const std::optional<double> v = next();
      if (!v || !lineTo(command == 'H' ? IconPoint{*v, at.y} : IconPoint{at.x, *v})) return false;
    } else {
      // Lower-case relative commands and curves end here. Lines already added do no harm, because
      // the caller drops the whole drawing.
      return false;
    }
  }
}

bool covers(const IconShape& shape, double x, double y) {
  if (shape.kind == IconShape::Kind::rectangle) {
    if (x < shape.from.x || x > shape.to.x || y < shape.from.y || y > shape.to.y) return false;
    const double r = shape.radius;
    // Within a corner's square, inside its quarter circle.
    const double cx = x < shape.from.x + r ? shape.from.x + r : (x > shape.to.x - r ? shape.to.x - r : x);
    // (cx, cy) is the nearest point of the rectangle shrunk by r on each side. With corners (0,0)
    // and (10,10) and r 3, the point (1,1) is measured from (3,3): 8 is within 9, so it is
    // covered, while (0.5,0.5) gives 12.5 and is not. With r 0 the distance is 0 and the bounds
    // alone decide.
    const double cy = y < shape.from.y + r ? shape.from.y + r : (y > shape.to.y - r ? shape.to.y - r : y);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
  }
  // A line with square caps: a rectangle along it, half its width beyond each end.
  const double dx = shape.to.x - shape.from.x, dy = shape.to.y - shape.from.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  // A line without length has no direction and would divide by zero below; it covers nothing. Z at
  // the starting point makes such a line.
  if (length == 0) return false;
  // The dot product gives the distance along the line, the cross product the distance from it. For
  // (0,0) to (4,0) at half width 0.5, the point (4.4,0.3) has 4.4 along and 0.3 across, so the cap
  // covers it.
  const double along = ((x - shape.from.x) * dx + (y - shape.from.y) * dy) / length;
  const double across = std::abs((x - shape.from.x) * dy - (y - shape.from.y) * dx) / length;
  return along >= -shape.radius && along <= length + shape.radius && across <= shape.radius;
}

}  // namespace

std::optional<IconDrawing> readIconDrawing(std::string_view svg) {
  IconDrawing drawing;
  // Half of SVG's default stroke width of 1, for paths before any group.
  double halfWidth = 0.5;
  bool sawSvg = false;
  for (std::size_t open = svg.find('<'); open != std::string_view::npos; open = svg.find('<', open + 1)) {
    // Comments are passed over first, since their text may hold angle brackets that would be read
    // as tags.
    if (svg.substr(open, 4) == "<!--") {
      open = svg.find("-->", open);
      if (open == std::string_view::npos) return std::nullopt;
      continue;
    }
    const std::size_t close = svg.find('>', open);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view tag = svg.substr(open, close - open + 1);
    std::size_t nameEnd = 1;
    while (nameEnd < tag.size() && std::isalnum(static_cast<unsigned char>(tag[nameEnd]))) ++nameEnd;
    const std::string_view name = tag.substr(1, nameEnd - 1);
    if (name == "svg") {
      const std::optional<std::string_view> box = attribute(tag, "viewBox");
      // The view box must begin at the origin, as shapes are kept without an offset. In "0 0 64
      // 48" the next space is at 6, giving width 64 and height 48.
      if (!box || box->substr(0, 4) != "0 0 ") return std::nullopt;
      const std::size_t space = box->find(' ', 4);
      if (space == std::string_view::npos) return std::nullopt;
      const std::optional<double> w = number(box->substr(4, space - 4)), h = number(box->substr(space + 1));
      if (!w || !h || *w <= 0 || *h <= 0) return std::nullopt;
      drawing.width = *w;
      drawing.height = *h;
      sawSvg = true;
    } else if (name == "g") {
      const std::optional<double> width = numberAttribute(tag, "stroke-width", 1);
      const std::optional<std::string_view> cap = attribute(tag, "stroke-linecap");
      if (!width || (cap && *cap != "square")) return std::nullopt;
      halfWidth = *width / 2;
    } else if (name == "rect") {
      const std::optional<double> x = numberAttribute(tag, "x", 0), y = numberAttribute(tag, "y", 0),
                                  w = numberAttribute(tag, "width", 0), h = numberAttribute(tag, "height", 0),
                                  r = numberAttribute(tag, "rx", 0);
      const std::optional<std::string_view> fill = attribute(tag, "fill");
      const std::optional<std::uint32_t> rgb = fill ? colour(*fill) : std::nullopt;
      if (!x || !y || !w || !h || !r || !rgb) return std::nullopt;
      drawing.shapes.push_back({IconShape::Kind::rectangle, *rgb, {*x, *y}, {*x + *w, *y + *h}, *r});
    } else if (name == "path") {
      const std::optional<std::string_view> stroke = attribute(tag, "stroke"), d = attribute(tag, "d");
      const std::optional<std::uint32_t> rgb = stroke ? colour(*stroke) : std::nullopt;
      if (!rgb || !d || !readPath(*d, *rgb, halfWidth, drawing.shapes)) return std::nullopt;
    } else if (!name.empty() || (tag.size() > 1 && tag[1] != '/' && tag[1] != '?')) {
      // Closing tags and the <? declaration have an empty name and pass; other unknown elements
      // fail the drawing.
      return std::nullopt;  // something this reader does not draw
    }
  }
  if (!sawSvg || drawing.shapes.empty()) return std::nullopt;
  return drawing;
}

std::vector<std::uint32_t> iconPixels(const IconDrawing& drawing, int size) {
  // A size of 0 or less makes the first factor 0, so the result is empty and the loops do not run.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size > 0 ? size : 0) * static_cast<std::size_t>(size));
  constexpr int samples = 4;
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      std::array<std::uint32_t, 3> sum{};
      int covered = 0;
      for (int sy = 0; sy < samples; ++sy)
        for (int sx = 0; sx < samples; ++sx) {
          // Samples lie at the centres of a 4x4 grid in the pixel: at size 32 over a width of 64,
          // the first sample of px 5 is at 5.125 * 2 = 10.25.
          const double x = (px + (sx + 0.5) / samples) * drawing.width / size;
          const double y = (py + (sy + 0.5) / samples) * drawing.height / size;
          // The topmost shape there.
          for (auto shape = drawing.shapes.rbegin(); shape != drawing.shapes.rend(); ++shape) {
            if (!covers(*shape, x, y)) continue;
            for (int c = 0; c < 3; ++c) sum[static_cast<std::size_t>(c)] += (shape->rgb >> (16 - 8 * c)) & 0xFFu;
            ++covered;
            // Stopping at the first hit counts a sample once, so covered is at most 16.
            break;
          }
        }
      if (covered == 0) continue;
      // Coverage rounded to 0 to 255: 8 samples give (2040 + 8) / 16 = 128, and 16 give 255.
      std::uint32_t pixel = static_cast<std::uint32_t>((covered * 255 + samples * samples / 2) / (samples * samples))
                            << 24;
      // The mean is over the covered samples alone, so an edge pixel keeps its full colour and
      // only its alpha falls.
      for (int c = 0; c < 3; ++c)
        pixel |= ((sum[static_cast<std::size_t>(c)] + static_cast<std::uint32_t>(covered) / 2) /
                  static_cast<std::uint32_t>(covered))
                 << (16 - 8 * c);
      pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(size) + static_cast<std::size_t>(px)] = pixel;
    }
  return pixels;
}

}  // namespace zorv::image
