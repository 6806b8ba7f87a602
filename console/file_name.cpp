#include "console/file_name.h"

#include <string>

#include "console/errors.h"
#include "console/letter_case.h"

namespace zorv {

namespace {

constexpr std::size_t nameLength = 8;
constexpr std::size_t fieldLength = 11;

enum class Drive { current, absent, unusable };

// One letter A to Y or "@". This system has one drive, the current directory, known as both
// "@" and C; any other letter is a drive without a disk.
Drive driveOf(std::string_view part) {
  if (part.size() != 1) fatalErrorStop(ErrorCode::badFileNumber);
  const char letter = upperCase(part[0]);
  if (letter == '@' || letter == 'C') return Drive::current;
  if (letter >= 'A' && letter <= 'Y') return Drive::absent;
  fatalErrorStop(ErrorCode::badFileNumber);
}

std::string withoutPadding(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

std::string hostFileName(std::string_view typed) {
  Drive drive = Drive::current;
  if (const auto colon = typed.find(':'); colon != std::string_view::npos) {
    drive = driveOf(typed.substr(0, colon));
    typed.remove_prefix(colon + 1);
  }

  // The 8.3 field: name in places 0..7, extension in 8..10.
  std::string field(fieldLength, ' ');
  std::size_t place = 0;
  bool dotSeen = false;
  for (char c : typed) {
    if (place == fieldLength) break;
    if (c == '.') {
      if (place == 0 || dotSeen || place > nameLength) fatalErrorStop(ErrorCode::badFileNumber);
      dotSeen = true;
      place = nameLength;
      continue;
    }
    if (static_cast<unsigned char>(c) < 32) fatalErrorStop(ErrorCode::badFileNumber);
    field[place++] = c;
  }

  const std::string name = withoutPadding(field.substr(0, nameLength));
  const std::string extension = withoutPadding(field.substr(nameLength));
  // Nothing outside the current directory, and no hidden or empty names.
  if (name.empty()) fatalErrorStop(ErrorCode::badFileNumber);
  for (char c : field)
    if (c == '/' || c == '\\') fatalErrorStop(ErrorCode::badFileNumber);
  if (drive == Drive::absent) fatalErrorStop(ErrorCode::diskNotReady);
  return extension.empty() ? name : name + "." + extension;
}

}  // namespace zorv
