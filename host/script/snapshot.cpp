/*
 * Builds the JSON text of a finished or stopped run by hand, appending to one string. snapshotJson
 * writes the head, has appendScreen and appendState add their objects, then closes with the font
 * and the tone count. Both helpers end with a comma, so a further member must follow them. Drawing
 * state numbers go through singleJson and its file name through cp437StringJson, which keep values
 * that JSON cannot hold as they are from spoiling the text.
 */
#include "host/script/snapshot.h"

#include <cmath>
#include <cstdio>

#include "console/errors.h"
#include "console/font.h"
#include "console/screen.h"
#include "host/common/cp437.h"
#include "host/common/utf8.h"

namespace zorv::script {

namespace {

const char* modeName(ScreenMode mode) {
  switch (mode) {
    case ScreenMode::textMode: return "text";
    case ScreenMode::colourGraphics: return "colourGraphics";
    case ScreenMode::highResolutionGraphics: return "highResolutionGraphics";
  }
  // Reached only by a value the switch does not name. With no default case, a compiler can warn
  // when an enumerator is added.
  return "text";
}

const char* endName(RunEndKind kind) {
  switch (kind) {
    case RunEndKind::running: return "running";
    case RunEndKind::end: return "end";
    case RunEndKind::error: return "error";
    case RunEndKind::breakStop: return "break";
    case RunEndKind::closed: return "closed";
  }
  return "running";
}

void appendScreen(std::string& out, const ScreenState& screen) {
  out += "  \"screen\": {\n";
  out += "    \"mode\": \"" + std::string(modeName(screen.mode())) + "\",\n";
  out += "    \"colourSet\": " + std::to_string(screen.colourSet()) + ",\n";
  out += "    \"textRow\": " + std::to_string(screen.textRow()) + ",\n";
  out += "    \"textColumn\": " + std::to_string(screen.textColumn()) + ",\n";
  out += "    \"lastPoint\": [" + std::to_string(screen.lastPointX()) + ", " + std::to_string(screen.lastPointY()) +
         "],\n";
  // One of text and pixels is filled and the other is null, so a reader of the snapshot finds both
  // keys in every mode.
  if (screen.mode() == ScreenMode::textMode) {
    out += "    \"text\": [\n";
    for (int row = 1; row <= ScreenState::rows; ++row) {
      out += "      [";
      // Text rows and columns count from 1, the pixels below from 0. Each cell is written as its
      // character code, not as a picture of it.
      for (int column = 1; column <= 80; ++column) {
        if (column > 1) out += ", ";
        out += std::to_string(screen.cellAt(row, column).character);
      }
      out += row < ScreenState::rows ? "],\n" : "]\n";
    }
    out += "    ],\n";
    out += "    \"pixels\": null\n";
  } else {
    out += "    \"text\": null,\n";
    out += "    \"pixels\": [\n";
    // The mask keeps each pixel to one digit, 0 to 3 in colour graphics and 0 or 1 otherwise, so
    // the character at index x of a line is the pixel at x.
    const int mask = screen.mode() == ScreenMode::colourGraphics ? 3 : 1;
    for (int y = 0; y < ScreenState::height; ++y) {
      out += "      \"";
      for (int x = 0; x < screen.width(); ++x) out += static_cast<char>('0' + (screen.pixelAt(x, y) & mask));
      out += y + 1 < ScreenState::height ? "\",\n" : "\"\n";
    }
    out += "    ]\n";
  }
  out += "  },\n";
}

void appendState(std::string& out, const DrawingState& state) {
  out += "  \"state\": {\n";
  // Ends every line with a comma, so it cannot write the last member of the object; points has
  // that place.
  auto field = [&out](const char* name, Single value) {
    out += "    \"";
    out += name;
    out += "\": " + singleJson(value) + ",\n";
  };
  field("cursorX", state.cursorX);
  field("cursorY", state.cursorY);
  field("cursorZ", state.cursorZ);
  field("penX", state.penX);
  field("penY", state.penY);
  field("viewDistance", state.viewDistance);
  field("moveRate", state.moveRate);
  field("paletteIndex", state.paletteIndex);
  field("nextSlot", state.nextSlot);
  field("visitSlot", state.visitSlot);
  field("screenX", state.screenX);
  field("screenY", state.screenY);
  field("savedPixel", state.savedPixel);
  out += "    \"keyText\": [";
  for (std::size_t i = 0; i < state.keyText.size(); ++i) {
    if (i > 0) out += ", ";
    // The cast keeps codes from 128 up positive where char is signed: byte 0xE1 gives 225, not
    // -31.
    out += std::to_string(static_cast<unsigned char>(state.keyText[i]));
  }
  out += "],\n";
  field("keyCode", state.keyCode);
  out += "    \"fileName\": " + cp437StringJson(state.fileName) + ",\n";
  out += "    \"points\": [\n";
  for (std::size_t i = 0; i < state.points.size(); ++i) {
    const PointSlot& slot = state.points[i];
    out += "      [" + singleJson(slot.code) + ", " + singleJson(slot.x) + ", " + singleJson(slot.y) + ", " +
           singleJson(slot.z) + "]";
    out += i + 1 < state.points.size() ? ",\n" : "\n";
  }
  out += "    ]\n";
  out += "  },\n";
}

}  // namespace

std::string singleJson(Single value) {
  const double v = value.value();
  // JSON has no infinity or NaN, so either becomes null.
  if (!std::isfinite(v)) return "null";
  // The longest text has 16 characters, as in -1.23456789e-308, so it fits with its terminator.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.9g", v);
  return buffer;
}

std::string cp437StringJson(const std::string& bytes) {
  std::string out = "\"";
  for (char byte : bytes) {
    // Tests are made on the Unicode value, after the code page has been applied, not on the raw
    // byte.
    const char32_t c = unicodeFromCp437(static_cast<std::uint8_t>(byte));
    if (c == U'"') {
      out += "\\\"";
    } else if (c == U'\\') {
      out += "\\\\";
    } else if (c < 0x20 || c == 0x7F) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
      out += buffer;
    } else {
      appendUtf8(out, c);
    }
  }
  return out + "\"";
}

std::string snapshotJson(const VariantProfile& profile, const Console& console, const DrawingState& state,
                         const RunResult& result) {
  std::string out = "{\n";
  out += "  \"build\": \"" + std::string(profile.buildName) + "\",\n";
  out += "  \"ended\": \"" + std::string(endName(result.kind)) + "\",\n";
  out += "  \"endStatus\": " + (result.endStatus ? std::to_string(*result.endStatus) : std::string("null")) + ",\n";
  if (result.errorCode) {
    out += "  \"error\": {\"code\": " + std::to_string(*result.errorCode) + ", \"message\": \"" +
           std::string(errorMessage(*result.errorCode)) + "\"},\n";
  } else {
    out += "  \"error\": null,\n";
  }
  appendScreen(out, console.screen);
  appendState(out, state);
  out += "  \"font\": \"";
  static constexpr char hexDigits[] = "0123456789abcdef";
  // Two digits a byte, high half first: 0x3C is written as 3c. The table is one unbroken string,
  // in its own order.
  for (std::uint8_t byte : glyphTable) {
    out += hexDigits[byte >> 4];
    out += hexDigits[byte & 0xF];
  }
  out += "\",\n";
  out += "  \"tones\": " + std::to_string(console.warningSounds) + "\n";
  out += "}\n";
  return out;
}

}  // namespace zorv::script
