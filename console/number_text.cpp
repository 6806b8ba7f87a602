#include "console/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "console/big_natural.h"

namespace zorv {

namespace {

// 2^twos x 10^tens >= 1, decided on exact integers.
bool atLeastOne(int twos, int tens) {
  BigNatural left = BigNatural::powerOfTen(std::max(tens, 0));
  left.shiftLeft(std::max(twos, 0));
  BigNatural right = BigNatural::powerOfTen(std::max(-tens, 0));
  right.shiftLeft(std::max(-twos, 0));
  return left >= right;
}

std::uint64_t powerOfTenUpTo18(int n) {
  std::uint64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// value / 2^shift rounded to nearest, ties to even; shift from 0 to 63.
std::uint64_t roundedShiftRight(std::uint64_t value, int shift) {
  if (shift == 0) return value;
  const std::uint64_t kept = value >> shift;
  const std::uint64_t rest = value & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  return rest > half || (rest == half && (kept & 1u) != 0) ? kept + 1 : kept;
}

// The smallest k with 2^(e-1) x 10^k >= 2^24, for the binary exponent e of a value; found on
// exact integers once per exponent (the floating estimate is off by one at most).
int tenExponentFor(int e) {
  constexpr int lowest = -160, highest = 160;
  static const std::vector<int> table = [] {
    std::vector<int> t;
    for (int exponent = lowest; exponent <= highest; ++exponent) {
      int k = static_cast<int>(std::ceil((25 - exponent) * 0.30102999566398120));
      while (!atLeastOne(exponent - 25, k)) ++k;
      while (atLeastOne(exponent - 25, k - 1)) --k;
      t.push_back(k);
    }
    return t;
  }();
  return table[static_cast<std::size_t>(std::clamp(e, lowest, highest) - lowest)];
}

// Digits kept down to some place of a value: the value is digits x 10^lastPower. Empty digits
// stand for 0; otherwise the first digit is not 0.
struct KeptDigits {
  std::string digits;
  int lastPower = 0;
};

void addOneToLastDigit(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
}

// The decimal digits of N, in the buffer given.
std::string_view digitsOf(std::uint64_t n, std::array<char, 24>& buffer) {
  const char* end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), n).ptr;
  return {buffer.data(), static_cast<std::size_t>(end - buffer.data())};
}

// N cut at the digit standing for 10^place: the first dropped digit decides, 5 and up carry.
KeptDigits cutAtPlace(const DecimalDigits& n, int place) {
  std::array<char, 24> buffer;
  const std::string_view all = digitsOf(n.digits, buffer);
  KeptDigits kept{{}, place};
  if (place <= n.lastDigitPower) {
    kept.digits.append(all).append(static_cast<std::size_t>(n.lastDigitPower - place), '0');
    return kept;
  }
  const auto dropped = static_cast<std::size_t>(place - n.lastDigitPower);
  if (dropped > all.size()) return kept;
  kept.digits.assign(all.substr(0, all.size() - dropped));
  if (all[all.size() - dropped] >= '5') addOneToLastDigit(kept.digits);
  return kept;
}

KeptDigits cutToSignificant(const DecimalDigits& n, int significant) {
  std::array<char, 24> buffer;
  const auto length = static_cast<int>(digitsOf(n.digits, buffer).size());
  return cutAtPlace(n, n.lastDigitPower + length - significant);
}

std::string twoDigitExponent(int exponent) {
  std::string text = exponent < 0 ? "-" : "+";
  const std::string digits = std::to_string(std::abs(exponent));
  if (digits.size() < 2) text += '0';
  return text + digits;
}

// One template field: an optional "+", p positions before the point in all, q decimals.
struct Field {
  bool plus = false;
  int positions = 0;
  bool point = false;
  int decimals = 0;
  std::size_t length = 0;  // characters of the template it covers
};

bool isFieldAt(std::string_view t, std::size_t i) {
  if (i < t.size() && t[i] == '#') return true;
  return i + 1 < t.size() && t[i] == '+' && t[i + 1] == '#';
}

Field readField(std::string_view t, std::size_t start) {
  Field field;
  std::size_t i = start;
  if (t[i] == '+') {
    field.plus = true;
    field.positions = 1;
    ++i;
  }
  for (; i < t.size() && t[i] == '#'; ++i) ++field.positions;
  if (i + 1 < t.size() && t[i] == '.' && t[i + 1] == '#') {
    field.point = true;
    for (++i; i < t.size() && t[i] == '#'; ++i) ++field.decimals;
  }
  field.length = i - start;
  return field;
}

std::string exponentForm(Single v, const Field& field, std::string_view sign) {
  const int before = std::max(field.positions - 1, 1);
  const int significant = before + field.decimals;
  KeptDigits kept = cutToSignificant(decimalDigits(v), significant);
  if (static_cast<int>(kept.digits.size()) > significant) {  // the carry made "1" and zeros
    kept.digits.pop_back();
    ++kept.lastPower;
  }
  std::string text = "%";
  text += sign;
  text += kept.digits.substr(0, static_cast<std::size_t>(before));
  if (field.point) text += "." + kept.digits.substr(static_cast<std::size_t>(before));
  return text + "E" + twoDigitExponent(kept.lastPower + field.decimals);
}

// Appends the field's text: the status row asks for five on every pass of the edit loop, so
// the pieces go straight to the row.
void appendField(std::string& out, Single v, const Field& field) {
  const int p = field.positions, q = field.decimals;
  const KeptDigits kept = v.isZero() ? KeptDigits{"", -q} : cutAtPlace(decimalDigits(v), -q);
  const std::string& digits = kept.digits;
  const auto decimals = static_cast<std::size_t>(q);
  // The whole part is the digits before the last q, or "0" when there are none.
  const bool wholeDigits = digits.size() > decimals;
  const std::size_t wholeLength = wholeDigits ? digits.size() - decimals : 1;
  const std::string_view sign = v.isNegative() ? "-" : field.plus ? "+" : "";
  const int needed = static_cast<int>(wholeLength + sign.size());
  if (needed - p > 4) {
    out += exponentForm(v, field, field.plus || v.isNegative() ? sign : " ");
    return;
  }
  if (needed <= p)
    out.append(static_cast<std::size_t>(p - needed), ' ');
  else
    out += '%';
  out += sign;
  if (wholeDigits)
    out.append(digits, 0, wholeLength);
  else
    out += '0';
  if (!field.point) return;
  out += '.';
  if (wholeDigits) {
    out.append(digits, wholeLength, decimals);
  } else {
    out.append(decimals - digits.size(), '0');
    out += digits;
  }
}

}  // namespace

DecimalDigits decimalDigits(Single v) {
  const double magnitude = std::fabs(v.value());
  int e = 0;
  const double fraction = std::frexp(magnitude, &e);  // magnitude = fraction x 2^e, 2^(e-1) <= it < 2^e
  // Every value is a whole number of 2^(e-24).
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 24));
  const int twos = e - 24;

  const int k = tenExponentFor(e);

  // Most values of the status row need nothing wider than 64 bits.
  if (k >= 0 && k <= 11 && twos <= 0 && twos > -64) {
    const std::uint64_t scaled = mantissa * powerOfTenUpTo18(k);
    return {roundedShiftRight(scaled, -twos), -k};
  }
  if (k < 0 && k >= -18 && twos >= 0 && twos <= 38) {
    const std::uint64_t whole = mantissa << twos;
    const std::uint64_t divisor = powerOfTenUpTo18(-k);
    std::uint64_t n = whole / divisor;
    const std::uint64_t twiceRest = 2 * (whole % divisor);
    if (twiceRest > divisor || (twiceRest == divisor && (n & 1u) != 0)) ++n;
    return {n, -k};
  }

  // |v| x 10^k as a fraction of whole numbers
  BigNatural numerator = BigNatural::powerOfTen(std::max(k, 0));
  numerator.multiplySmall(static_cast<std::uint32_t>(mantissa)).shiftLeft(std::max(twos, 0));
  BigNatural denominator = BigNatural::powerOfTen(std::max(-k, 0));
  denominator.shiftLeft(std::max(-twos, 0));
  return {divideRounded(numerator, denominator), -k};
}

std::string formatWithTemplate(std::string_view templateText, std::span<const Single> values) {
  std::string result;
  result.reserve(templateText.size() + 8);
  bool hasField = false;
  for (std::size_t i = 0; i < templateText.size(); ++i) hasField = hasField || isFieldAt(templateText, i);
  std::size_t next = 0;
  std::size_t i = 0;
  while (i < templateText.size()) {
    if (isFieldAt(templateText, i)) {
      if (next == values.size()) break;
      const Field field = readField(templateText, i);
      appendField(result, values[next++], field);
      i += field.length;
    } else {
      result += templateText[i++];
    }
    if (i == templateText.size() && hasField && next < values.size()) i = 0;
  }
  return result;
}

std::string plainNumberText(Single v) {
  if (v.isZero()) return " 0";
  const std::string sign = v.isNegative() ? "-" : " ";
  KeptDigits kept = cutToSignificant(decimalDigits(v), 7);
  while (kept.digits.size() > 1 && kept.digits.back() == '0') {
    kept.digits.pop_back();
    ++kept.lastPower;
  }
  const std::string& d = kept.digits;
  const int n = static_cast<int>(d.size());
  const int x = kept.lastPower;
  if (x >= -7 && x + n <= 7) {
    const int p = x + n;
    if (p <= 0) return sign + "." + std::string(static_cast<std::size_t>(-p), '0') + d;
    if (p >= n) return sign + d + std::string(static_cast<std::size_t>(p - n), '0');
    return sign + d.substr(0, static_cast<std::size_t>(p)) + "." + d.substr(static_cast<std::size_t>(p));
  }
  std::string text = sign + d.substr(0, 1);
  if (n > 1) text += "." + d.substr(1);
  return text + "E" + twoDigitExponent(x + n - 1);
}

}  // namespace zorv
