/*
 * Feeds bytes to parseNumberField and compares each result, a value or an error code, with the
 * expected one. TextSource remembers its position, so fields read in turn from one source show
 * what each of them consumed. readOne turns a returned Single or a thrown FatalError into an
 * Outcome, and Outcomes are compared exactly, without a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "console/errors.h"
#include "shapefile/number_field.h"

namespace zorv {
namespace {

// The bytes of a file: its end is the physical end or the first byte 26.
class TextSource : public CharacterSource {
public:
  explicit TextSource(std::string bytes) : bytes_(std::move(bytes)) {}
  // The end does not move position_, so asking again gives the end again. The cast keeps bytes 128
  // to 255 from turning negative where char is signed.
  int next() override {
    if (position_ >= bytes_.size() || bytes_[position_] == 26) {
      lastWasEnd_ = true;
      return end;
    }
    lastWasEnd_ = false;
    return static_cast<unsigned char>(bytes_[position_++]);
  }
  // Undoes one next and needs one before it: at position 0 the subtraction would wrap. After an
  // end nothing was consumed, so there is nothing to step back over.
  void giveBack() override {
    if (!lastWasEnd_) --position_;
  }
  std::size_t position() const { return position_; }

private:
  std::string bytes_;
  std::size_t position_ = 0;
  bool lastWasEnd_ = false;
};

// A value, or the error code the read ended with.
struct Outcome {
  // A double, because values below 2^-126 carry 24 bits here, more than a float could hold.
  std::optional<double> value;
  int error = 0;
  bool operator==(const Outcome&) const = default;
};
Outcome value(double v) { return {v, 0}; }
const Outcome overflow{std::nullopt, ErrorCode::overflow};
const Outcome inputPastEnd{std::nullopt, ErrorCode::inputPastEnd};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  if (o.value) return out << *o.value;
  return out << "error " << o.error;
}

Outcome readOne(CharacterSource& source) {
  try {
    const Single v = parseNumberField(source);
    // 0.0 == -0.0 holds, so comparing Outcomes would let a negative zero through; "-0" and
    // "-1E-50" are such cases.
    EXPECT_FALSE(v.isZero() && std::signbit(v.value())) << "negative zero";
    return value(v.value());
  } catch (const FatalError& e) { return {std::nullopt, e.code}; }
}

// The field as the only one on its line.
Outcome fieldValue(const std::string& text) {
  // The line end makes an empty text a field worth 0; with no bytes at all the read would end with
  // inputPastEnd.
  TextSource source(text + "\r\n");
  return readOne(source);
}

// For values a float holds with all 24 bits (from 2^-126 up).
double nearest(const char* decimal) { return std::strtof(decimal, nullptr); }

// Ties go to the even neighbour: 16777217 lies halfway between 16777216 and 16777218 and becomes
// 16777216, while 16777219 becomes 16777220. Hex and octal fields are 16-bit two's complement, so
// &HFFFF is -1; &H10000 needs a 17th bit and overflows, but leading zeros do no harm. Digits end
// at the first character that does not fit: &18 is octal 1.
TEST(ParseNumberField, FieldTexts) {
  const struct {
    std::string text;
    Outcome expected;
  } cases[] = {
      {"0", value(0)},
      {"-1", value(-1)},
      {"+3", value(3)},
      {".5", value(0.5f)},
      {"-.5", value(-0.5f)},
      {"0.5", value(0.5f)},
      {"12.34568", value(nearest("12.34568"))},
      {"1E+07", value(1e7f)},
      {"1e7", value(1e7f)},
      {"1D3", value(1000)},
      {"1d-3", value(nearest("0.001"))},
      {"1.5D-2", value(nearest("0.015"))},
      {"1.2E-07", value(nearest("1.2e-7"))},
      {"16777217", value(16777216)},
      {"16777219", value(16777220)},
      {"1.7E+38", value(nearest("1.7e38"))},
      {"1.701412E+38", overflow},  // the nearest single is 2^127, beyond the range
      {"1.701411E+38", value(nearest("1.701411e38"))},
      {"1.8E+38", overflow},
      {"1E+39", overflow},
      {"-1E+39", overflow},
      {"12abc", value(12)},
      {"1.2.3", value(nearest("1.2"))},
      {"", value(0)},
      {"-", value(0)},
      {"E5", value(0)},
      {"\"5", value(0)},
      {"-\t1\n2\t3", value(-123)},
      {"5%7", value(5)},
      {"5#", value(5)},
      {"-2!E3", value(-2)},
      {"2E", value(2)},
      {"2E-", value(2)},
      {"25E-1", value(2.5f)},
      {"1E99999", overflow},
      {"1E-99999", value(0)},
      {"1E-60", value(0)},
      {"1E-39", value(0)},
      {"2.9E-39", value(0)},
      {"-1E-50", value(0)},
      {"0.0", value(0)},
      {"-0", value(0)},
      {"&HFFFF", value(-1)},
      {"&h7fff", value(32767)},
      {"&H8000", value(-32768)},
      {"&H10", value(16)},
      {"&H0000FFFF", value(-1)},
      {"&H10000", overflow},
      {"&O17", value(15)},
      {"&17", value(15)},
      {"&18", value(1)},
      {"&O177777", value(-1)},
      {"&O200000", overflow},
      {"&H", value(0)},
      {"-&H10", value(-16)},
      {"1234567890123456789012345678901234567890", overflow},
      {"12345678901234567890123456789012345678", value(nearest("12345678901234567890123456789012345678"))},
      {"0.1234567890123456789012345", value(nearest("0.1234567890123456789012345"))},
      {"123456789012345678901234567890E-10", value(nearest("123456789012345678901234567890E-10"))},
      {"0000000000000000000000000000000000000000000000000000000000001", value(1)},
      {".00000000000000000000000000000000000000000000000000000000001E60", value(10)},
  };
  for (const auto& c : cases) EXPECT_EQ(fieldValue(c.text), c.expected) << '"' << c.text << '"';
}

// The expected values are hex doubles because strtof would round them to steps of 2^-149. With 24
// bits the steps just below 2^-128 are 2^-152, so 2.9387358E-39 still rounds up to 2^-128, while
// 2.9387357E-39 lands one step lower and becomes 0.
TEST(ParseNumberField, TwentyFourBitsDownToTheSmallestSingle) {
  // Below 2^-126 an IEEE single keeps fewer bits; these are the values with all 24.
  const struct {
    std::string text;
    Outcome expected;
  } cases[] = {
      {"2.938736E-39", value(0x1p-128)},
      {"-2.938736E-39", value(-0x1p-128)},
      {"2.9387358E-39", value(0x1p-128)},
      {"2.938735E-39", value(0)},
      {"2.9387357E-39", value(0)},  // rounds to 2^-128 - 2^-152, below the range
      {"2.938737E-39", value(0x1.000006p-128)},
      {"2.94E-39", value(0x1.001c3p-128)},
      {"3E-39", value(0x1.05563cp-128)},
      {"4234567E-45", value(0x1.70e2p-128)},
      {"-1E-38", value(-0x1.b38fbap-127)},  // 1 / (the single nearest to 1E+38)
      {"1.175494E-38", value(0x1.fffff6p-127)},
      {"1.1754942E-38", value(0x1.fffffcp-127)},
      {"1.1754943E-38", value(0x1.fffffep-127)},
      {"1.1754944E-38", value(0x1p-126)},
      {"1.17549435E-38", value(0x1p-126)},
  };
  for (const auto& c : cases) EXPECT_EQ(fieldValue(c.text), c.expected) << '"' << c.text << '"';
}

// One source serves all the reads, so a field that consumes too much or too little shifts the ones
// after it.
std::vector<Outcome> readAll(const std::string& bytes, int fields) {
  TextSource source(bytes);
  std::vector<Outcome> outcomes;
  for (int i = 0; i < fields; ++i) outcomes.push_back(readOne(source));
  return outcomes;
}

// A line feed inside a field is dropped, and a CR directly after dropped line feeds goes with
// them. Any other CR ends the field and takes a following LF along. A blank also ends it, together
// with further blanks and one comma or line end, so "1  ,2" holds two fields and not three.
TEST(ParseNumberField, FieldsAndTheirEnds) {
  const struct {
    const char* what;
    // Literals with \0 and \x1a are split because a following digit would become part of the
    // escape.
    std::string bytes;
    std::vector<Outcome> expected;
  } cases[] = {
      {"a record line", " 0  10  20 -30 \r\n", {value(0), value(10), value(20), value(-30), inputPastEnd}},
      {"lines ending in LF alone run together", std::string("3\n0\r\n"), {value(30), inputPastEnd}},
      {"the file ends after the digits", " 5 \r\n -30", {value(5), value(-30), inputPastEnd, inputPastEnd}},
      {"an empty line", "\r\n7 \r\n", {value(0), value(7), inputPastEnd}},
      {"only blanks", "    ", {inputPastEnd}},
      {"nothing", "", {inputPastEnd}},
      {"commas", "1,2,,3", {value(1), value(2), value(0), value(3), inputPastEnd}},
      {"a blank, then a comma", "1  ,2", {value(1), value(2), inputPastEnd}},
      {"a blank, then a CR without LF", "1 \r3", {value(1), value(3), inputPastEnd}},
      {"a CR without LF", "1\r3", {value(1), value(3), inputPastEnd}},
      {"a CR, LF and another LF", "1\r\n\n4", {value(1), value(4), inputPastEnd}},
      {"byte 0 is dropped",
       std::string("1\0"
                   "2 3",
                   5),
       {value(12), value(3), inputPastEnd}},
      {"a CR after LFs is dropped", "1\n\n\r2 ", {value(12), inputPastEnd}},
      {"a CR after a CR ends the field", "1\n\r\r2", {value(1), value(2), inputPastEnd}},
      {"byte 26 ends the file",
       "1 2\x1a"
       "3",
       {value(1), value(2), inputPastEnd}},
      {"the end right after a blank", "8 ", {value(8), inputPastEnd}},
      {"an overflow field is consumed", "1E39 4", {overflow, value(4), inputPastEnd}},
      {"a tab is part of the field", "1\t2 3", {value(12), value(3), inputPastEnd}},
  };
  // Each expected list closes with inputPastEnd, which shows that no further field was left.
  for (const auto& c : cases) {
    EXPECT_EQ(readAll(c.bytes, static_cast<int>(c.expected.size())), c.expected) << c.what;
  }
}

TEST(ParseNumberField, RecordLineLeavesTheNextLineUntouched) {
  TextSource source(" 0  10  20 -30 \r\n 1 ");
  for (int i = 0; i < 4; ++i) readOne(source);
  // 15 characters and CR LF make 17: the fourth field took its blank and the line end, but not the
  // blank that opens the next line.
  EXPECT_EQ(source.position(), 17u);
  EXPECT_EQ(readOne(source), value(1));
}

// The 255th character ends a field without a delimiter: 254 zeros and the 1 give the value 1, and
// the 2 left over starts a field of its own.
TEST(ParseNumberField, FieldsHoldAt255Characters) {
  EXPECT_EQ(readAll(std::string(255, '0') + "7", 3), (std::vector<Outcome>{value(0), value(7), inputPastEnd}));
  EXPECT_EQ(readAll(std::string(254, '0') + "12 ", 3), (std::vector<Outcome>{value(1), value(2), inputPastEnd}));
  // Dropped bytes do not count.
  EXPECT_EQ(readAll(std::string(10, '\0') + std::string(254, '0') + "12 ", 3),
            (std::vector<Outcome>{value(1), value(2), inputPastEnd}));
  // A full field followed by its line end: the line end reads as one more, empty field.
  EXPECT_EQ(readAll(std::string(255, '1') + "\r\n", 3), (std::vector<Outcome>{overflow, value(0), inputPastEnd}));
}

TEST(ParseNumberField, OddBytesGiveValuesOrTheTwoErrors) {
  const char alphabet[] = "0123456789+-.eEdD&hHoO%#!, \r\n\t\x1a\x00\xff\"abc";
  std::uint32_t state = 2024;
  // The fixed start gives the same files on each run, so a failure can be repeated. Only the upper
  // 16 bits are used, since the low bits of such a generator have short periods.
  auto random = [&state] {
    state = state * 1103515245u + 12345u;
    return state >> 16;
  };
  int fields = 0;
  for (int file = 0; file < 1000; ++file) {
    std::string bytes;
    const std::size_t length = random() % 600;
    for (std::size_t i = 0; i < length; ++i) {
      // The sizeof less 1 drops only the terminator; the zero byte written in the alphabet stays a
      // choice.
      bytes.push_back(random() % 4 == 0 ? static_cast<char>(random() & 0xFF)
                                        : alphabet[random() % (sizeof alphabet - 1)]);
    }
    TextSource source(bytes);
    for (int i = 0;; ++i) {
      // A file has at most 599 bytes, so passing 1000 fields means that some read consumed
      // nothing; without the limit the loop might not end.
      ASSERT_LE(i, 1000) << "a field that reads nothing";
      const Outcome o = readOne(source);
      ++fields;
      if (o.value) continue;
      ASSERT_TRUE(o.error == ErrorCode::overflow || o.error == ErrorCode::inputPastEnd) << o.error;
      if (o.error == ErrorCode::inputPastEnd) break;
    }
  }
  EXPECT_GT(fields, 3000);
}

}  // namespace
}  // namespace zorv
