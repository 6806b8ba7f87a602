#include "shapefile/number_field.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "console/big_natural.h"
#include "console/errors.h"
#include "console/letter_case.h"

namespace zorv {

namespace {

// Failures show the place of the field's read in the caller.
using Where = std::source_location;

constexpr int lineFeed = 10;
constexpr int carriageReturn = 13;
constexpr std::size_t longestField = 255;

// The single-precision and double-precision values nearest to 10^n.
constexpr float singlePowersOfTen[] = {1e0f,  1e1f,  1e2f,  1e3f,  1e4f,  1e5f,  1e6f,  1e7f,  1e8f,  1e9f,
                                       1e10f, 1e11f, 1e12f, 1e13f, 1e14f, 1e15f, 1e16f, 1e17f, 1e18f, 1e19f,
                                       1e20f, 1e21f, 1e22f, 1e23f, 1e24f, 1e25f, 1e26f, 1e27f, 1e28f, 1e29f,
                                       1e30f, 1e31f, 1e32f, 1e33f, 1e34f, 1e35f, 1e36f, 1e37f, 1e38f};
constexpr double doublePowersOfTen[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18,
    1e19, 1e20, 1e21, 1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28, 1e29, 1e30, 1e31, 1e32, 1e33, 1e34, 1e35, 1e36, 1e37,
    1e38, 1e39, 1e40, 1e41, 1e42, 1e43, 1e44, 1e45, 1e46, 1e47, 1e48, 1e49, 1e50, 1e51, 1e52, 1e53, 1e54, 1e55};

// A CR read: the LF right after it belongs to it; anything else goes back.
void takeLineFeedAfter(CharacterSource& source) {
  const int c = source.next();
  if (c != lineFeed && c != CharacterSource::end) source.giveBack();
}

std::string readFieldText(CharacterSource& source, const Where& where) {
  int c = source.next();
  while (c == ' ') c = source.next();
  if (c == CharacterSource::end) fatalErrorStop(ErrorCode::inputPastEnd, where);

  std::string field;
  int previous = CharacterSource::end;
  for (;; c = source.next()) {
    if (c == CharacterSource::end || c == ',') break;
    if (c == ' ') {
      do c = source.next();
      while (c == ' ');
      if (c == carriageReturn)
        takeLineFeedAfter(source);
      else if (c != ',' && c != CharacterSource::end)
        source.giveBack();
      break;
    }
    if (c == carriageReturn) {
      // After LFs a CR is the rest of a line end already counted: it does not end the field.
      if (previous != lineFeed) {
        takeLineFeedAfter(source);
        break;
      }
    } else if (c != 0) {
      field.push_back(static_cast<char>(c));
      if (field.size() == longestField) break;
    }
    if (c != 0) previous = c;
  }
  return field;
}

bool isDigit(int c) { return c >= '0' && c <= '9'; }

// "&H" hexadecimal, "&O" or "&" octal: 16 bits taken as signed.
Single radixValue(const std::string& text, std::size_t i, const Where& where) {
  int base = 8;
  if (i < text.size() && upperCase(text[i]) == 'H') {
    base = 16;
    ++i;
  } else if (i < text.size() && upperCase(text[i]) == 'O') {
    ++i;
  }
  std::int32_t value = 0;
  for (; i < text.size(); ++i) {
    const int c = upperCase(text[i]);
    int digit = -1;
    if (isDigit(c))
      digit = c - '0';
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    if (digit < 0 || digit >= base) break;
    value = value * base + digit;
    if (value > 0xFFFF) fatalErrorStop(ErrorCode::overflow, where);
  }
  return Single(value >= 0x8000 ? value - 0x10000 : value);
}

Single magnitudeOf(std::uint64_t m, int x, int droppedDigits, const Where& where) {
  if (x > 38) fatalErrorStop(ErrorCode::overflow, where);
  if (x < -55 || m == 0) return Single();
  if (droppedDigits == 0 && m < (std::uint64_t{1} << 24)) {
    const Single whole(static_cast<int>(m));
    if (x >= 0) return whole * SingleOperand(Single(singlePowersOfTen[x]), where);
    if (x >= -38) return whole / SingleOperand(Single(singlePowersOfTen[-x]), where);
    // 10^|x| lies beyond the single range here; the quotient is formed exactly and rounded
    // once, which is what dividing by it would give. Most such results underflow to 0.
    return Single::fromDouble(nearest24BitValue(BigNatural(m), BigNatural::powerOfTen(-x)), where);
  }
  // Digits beyond the 19 kept ones shift the decimal point instead of growing m.
  const int scale = x + droppedDigits;
  if (scale > 38) fatalErrorStop(ErrorCode::overflow, where);  // m >= 1: beyond 10^38 for sure
  const double whole = static_cast<double>(m);
  return Single::fromDouble(scale >= 0 ? whole * doublePowersOfTen[scale] : whole / doublePowersOfTen[-scale], where);
}

Single fieldValue(const std::string& field, const Where& where) {
  std::string text;
  for (const char c : field) {
    if (c != ' ' && c != '\t' && c != '\n') text.push_back(c);
  }
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i < text.size() && text[i] == '&') {
    const Single value = radixValue(text, i + 1, where);
    return negative ? -value : value;
  }

  constexpr std::uint64_t keepBelow = 1000000000000000000u;  // m stays below 10^19
  std::uint64_t m = 0;
  bool anyDigit = false, point = false;
  int x = 0, droppedDigits = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
    } else if (isDigit(c)) {
      anyDigit = true;
      if (m < keepBelow)
        m = m * 10 + static_cast<std::uint64_t>(c - '0');
      else
        ++droppedDigits;
      if (point) --x;
    } else {
      break;
    }
  }
  if (i < text.size() && (upperCase(text[i]) == 'E' || upperCase(text[i]) == 'D')) {
    ++i;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    int exponent = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
      if (exponent < 32767) exponent = std::min(exponent * 10 + (text[i] - '0'), 32767);
    }
    x += negativeExponent ? -exponent : exponent;
  }
  if (!anyDigit) return Single();
  const Single magnitude = magnitudeOf(m, x, droppedDigits, where);
  return negative ? -magnitude : magnitude;
}

}  // namespace

Single parseNumberField(CharacterSource& source, const std::source_location& where) {
  return fieldValue(readFieldText(source, where), where);
}

}  // namespace zorv
