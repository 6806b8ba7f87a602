/*
 * Checks how a DrawingState becomes the bytes of a shape file and comes back. The writing tests
 * compare 128-byte blocks holding the count, the records, byte 26 and filler. The reading tests
 * pass bytes through ShapeFileSource into a state first set up by initDrawingState, then look at
 * slots, cursor or error code. The profile sets the scale: the high-resolution one halves
 * coordinates on writing and doubles them on reading, the colour one leaves them as they are. The
 * last test saves through a memory file system.
 */
#include "shapefile/shape_file.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "console/errors.h"
#include "support/test_host.h"

namespace zorv {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Keeps the size of each write too: the writer hands out whole blocks.
class CollectingOutput : public MemoryOutputFile {
public:
  void write(std::span<const std::uint8_t> block) override {
    blockSizes.push_back(block.size());
    MemoryOutputFile::write(block);
  }
  std::vector<std::size_t> blockSizes;
};

Bytes written(const DrawingState& state, const VariantProfile& profile) {
  CollectingOutput out;
  ShapeFileWriter writer(out);
  writeShapeFile(writer, state, profile);
  // The end byte and the filler of the last block come with complete, so the bytes are whole only
  // after it.
  writer.complete();
  return out.bytes;
}

void read(const Bytes& bytes, DrawingState& state, const VariantProfile& profile) {
  MemoryInputFile input(bytes);
  ShapeFileSource source(input);
  readShapeFile(source, state, profile);
}

// Takes the state by reference, so a test can still see what was read before the failure. 0 means
// that the read returned.
int failureReading(const Bytes& bytes, DrawingState& state, const VariantProfile& profile) {
  try {
    read(bytes, state, profile);
  } catch (const FatalError& e) { return e.code; }
  return 0;
}

void setSlot(DrawingState& state, int s, float code, float x, float y, float z) {
  state.points[static_cast<std::size_t>(s)] = {Single(code), Single(x), Single(y), Single(z)};
}

// The worked example: a set point at the origin, a line in colour 1 to (10, -20, 30), the spare
// slot never used.
void setWorkedExample(DrawingState& state, float scale) {
  initDrawingState(state);
  // Also the record count in the file: 3 covers the two set slots and the spare one, which goes
  // out as zeros.
  state.nextSlot = Single(3);
  setSlot(state, 1, 0, 0, 0, 0);
  setSlot(state, 2, 1, 10 * scale, -20 * scale, 30 * scale);
}

Bytes workedExampleFile(std::string_view recordTwo) {
  // With the record " 1  10 -20  30 " the text is 5 + 14 + 17 + 14 = 50 bytes, which puts byte 26
  // at offset 50.
  Bytes bytes = bytesOf(std::string(" 3 \r\n") + " 0  0  0  0 \r\n" + std::string(recordTwo) + " 0  0  0  0 \r\n");
  bytes.push_back(26);
  bytes.resize(128, 0);
  return bytes;
}

TEST(ShapeFileWrite, WorkedExampleByteForByte) {
  DrawingState state;
  setWorkedExample(state, 1);
  const Bytes expected = workedExampleFile(" 1  10 -20  30 \r\n");
  ASSERT_EQ(expected.size(), 128u);
  EXPECT_EQ(expected[50], 26);
  EXPECT_EQ(written(state, colourProfile), expected);
}

TEST(ShapeFileWrite, HighResolutionHalvesEveryCoordinate) {
  DrawingState state;
  setWorkedExample(state, 1);
  EXPECT_EQ(written(state, highResolutionProfile), workedExampleFile(" 1  5 -10  15 \r\n"));
  // Half of 7 is 3.5, so the halving must keep fractions. Record two starts at offset 19, after a
  // count line of 5 bytes and a first record of 14.
  state.points[2].x = Single(7);
  const Bytes bytes = written(state, highResolutionProfile);
  EXPECT_EQ(std::string(bytes.begin() + 19, bytes.begin() + 25), " 1  3.");
}

// nextSlot is 1 after initDrawingState and the spare slot counts as a record, so the contents of
// slot 1 are written.
TEST(ShapeFileWrite, AfterClearTheSpareSlotOneIsWritten) {
  DrawingState state;
  initDrawingState(state);
  setSlot(state, 1, 2, 4, 5, 6);
  Bytes expected = bytesOf(" 1 \r\n 2  4  5  6 \r\n");
  expected.push_back(26);
  expected.resize(128, 0);
  EXPECT_EQ(written(state, colourProfile), expected);
}

TEST(ShapeFileWrite, LaterBlocksKeepTheFillerOfTheBlockBefore) {
  DrawingState state;
  initDrawingState(state);
  state.nextSlot = Single(20);
  for (int s = 1; s <= 20; ++s) {
    const float n = static_cast<float>(s);
    setSlot(state, s, 1, 100.25f * n, -3.5f * n, 12345.5f);
  }
  CollectingOutput out;
  ShapeFileWriter writer(out);
  writeShapeFile(writer, state, colourProfile);
  writer.complete();

  for (std::size_t size : out.blockSizes) EXPECT_EQ(size, 128u);
  const Bytes& bytes = out.bytes;
  // The filler check below looks 128 bytes back, which needs a block before the last one.
  ASSERT_GT(bytes.size(), 128u);
  const auto eof = std::find(bytes.begin(), bytes.end(), 26);
  ASSERT_NE(eof, bytes.end());
  const std::size_t eofAt = static_cast<std::size_t>(eof - bytes.begin());
  // An end byte at offset 127 gives one block, at offset 128 two.
  EXPECT_EQ(bytes.size(), (eofAt / 128 + 1) * 128) << "the smallest whole number of blocks";
  // Past the end byte, the last block repeats what the block before held at the same places, as a
  // buffer that is refilled without being cleared would.
  for (std::size_t i = eofAt + 1; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], bytes[i - 128]) << "offset " << i;
}

TEST(ShapeFileWrite, TextThatFillsABlockExactlyPutsTheEndByteInANewBlock) {
  CollectingOutput out;
  ShapeFileWriter writer(out);
  writer.write(std::string(128, 'A'));
  writer.complete();
  // A second complete must add nothing; another end byte or block would show in the filler or the
  // size.
  writer.complete();
  ASSERT_EQ(out.bytes.size(), 256u);
  EXPECT_EQ(out.bytes[128], 26);
  for (std::size_t i = 129; i < 256; ++i) ASSERT_EQ(out.bytes[i], 'A');
}

TEST(ShapeFileRead, WorkedExampleInBothBuilds) {
  const Bytes file = workedExampleFile(" 1  10 -20  30 \r\n");

  DrawingState colour;
  initDrawingState(colour);
  colour.cursorX = Single(7);
  colour.visitSlot = Single(9);
  read(file, colour, colourProfile);
  EXPECT_EQ(colour.nextSlot, Single(3));
  EXPECT_EQ(colour.points[2].code, Single(1));
  EXPECT_EQ(colour.points[2].x, Single(10));
  EXPECT_EQ(colour.points[2].y, Single(-20));
  EXPECT_EQ(colour.points[2].z, Single(30));
  EXPECT_EQ(colour.cursorX, Single(7)) << "the colour build leaves the cursor alone";
  EXPECT_EQ(colour.visitSlot, Single(9));

  DrawingState hires;
  initDrawingState(hires);
  read(workedExampleFile(" 1  10 -20  30 \r\n"), hires, highResolutionProfile);
  EXPECT_EQ(hires.points[2].x, Single(20));
  EXPECT_EQ(hires.points[2].y, Single(-40));
  EXPECT_EQ(hires.points[2].z, Single(60));
  // The last record is the spare slot, all zeros, and the cursor takes its coordinates.
  EXPECT_EQ(hires.cursorX, Single(0));
  EXPECT_EQ(written(hires, highResolutionProfile), file) << "written again it is the same file";
}

// The cursor takes the coordinates as they stand in the file, while the slot gets them doubled:
// 4.5 in the last record gives cursor 4.5 and x 9.
TEST(ShapeFileRead, HighResolutionCursorEndsOnTheLastRecordAsWritten) {
  DrawingState state;
  initDrawingState(state);
  read(bytesOf(" 2 \r\n 0  1  2  3 \r\n 1  4.5 -5  6 \r\n\x1a"), state, highResolutionProfile);
  EXPECT_EQ(state.cursorX, Single(4.5f));
  EXPECT_EQ(state.cursorY, Single(-5));
  EXPECT_EQ(state.cursorZ, Single(6));
  EXPECT_EQ(state.points[2].x, Single(9));
}

// An x of 10 is written as 10 in colour, reads as 20 in high resolution, is halved to 10 on
// writing and reads as 10 in colour.
TEST(ShapeFileRead, OtherBuildsFilesReadToTheSameFigure) {
  DrawingState colour;
  setWorkedExample(colour, 1);
  DrawingState hires;
  initDrawingState(hires);
  read(written(colour, colourProfile), hires, highResolutionProfile);
  EXPECT_EQ(hires.points[2].x, Single(20));

  DrawingState back;
  initDrawingState(back);
  read(written(hires, highResolutionProfile), back, colourProfile);
  EXPECT_EQ(back.nextSlot, Single(3));
  EXPECT_EQ(back.points[2].x, Single(10));
  EXPECT_EQ(back.points[2].z, Single(30));
}

TEST(ShapeFileRead, SlotsAboveTheCountKeepTheirContents) {
  DrawingState state;
  initDrawingState(state);
  setSlot(state, 3, 2, 7, 8, 9);
  // A count of 2 takes 1 + 2 * 4 = 9 fields; the four 99s would be slot 3 and are not read.
  read(bytesOf("2,0,1,2,3,1,4,5,6,99,99,99,99"), state, colourProfile);
  EXPECT_EQ(state.nextSlot, Single(2));
  EXPECT_EQ(state.points[2].z, Single(6));
  EXPECT_EQ(state.points[3].x, Single(7));
}

TEST(ShapeFileRead, LinesEndingInLineFeedAloneRunTogether) {
  DrawingState state;
  initDrawingState(state);
  // "3", LF, "0 0 0 0" reads its first field as 30: more records than the file holds.
  EXPECT_EQ(failureReading(bytesOf("3\n0 0 0 0\n1 10 -20 30\n0 0 0 0\n"), state, colourProfile),
            ErrorCode::inputPastEnd);
  // The count is stored before the records are read, so it stays after the failure.
  EXPECT_EQ(state.nextSlot, Single(30));
}

struct CountCase {
  const char* text;
  float nextSlot;
  // Differs from nextSlot for counts below 1: nextSlot is raised to 1, but no record is read.
  int recordsRead;
};

// Cases show by name in the test list.
void PrintTo(const CountCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ShapeFileCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(ShapeFileCount, IsItsIntegerPartHeldToThePointList) {
  const CountCase& c = GetParam();
  std::string text = c.text;
  text += " \r\n";
  // 600 records are more than the 500 slots, so a count that was not held down would find data and
  // go on. Each x is its record number, which shows where reading stopped.
  for (int s = 1; s <= 600; ++s) text += " 1  " + std::to_string(s) + "  2  3 \r\n";
  DrawingState state;
  initDrawingState(state);
  // Any record read into slot 1 would replace these 5s, so they show that a count below 1 reads
  // nothing.
  setSlot(state, 1, 5, 5, 5, 5);
  read(bytesOf(text), state, colourProfile);
  EXPECT_EQ(state.nextSlot, Single(c.nextSlot));
  if (c.recordsRead == 0) {
    EXPECT_EQ(state.points[1].code, Single(5)) << "no record read";
  } else {
    const auto last = static_cast<std::size_t>(c.recordsRead);
    EXPECT_EQ(state.points[last].x, Single(c.recordsRead));
    if (c.recordsRead < highestSlot) { EXPECT_EQ(state.points[last + 1].x, Single(0)); }
  }
}

// The fraction is dropped, so 3.7 gives 3, and nextSlot is held between 1 and 500. 1E30 does not
// fit a 32-bit int, and converting it to one is undefined in C++, so the limit has to come before
// such a conversion.
INSTANTIATE_TEST_SUITE_P(Counts, ShapeFileCount,
                         ::testing::Values(CountCase{"0", 1, 0}, CountCase{"-5", 1, 0}, CountCase{".5", 1, 0},
                                           CountCase{"3.7", 3, 3}, CountCase{"1", 1, 1}, CountCase{"500", 500, 500},
                                           CountCase{"10000", 500, 500}, CountCase{"1E30", 500, 500},
                                           CountCase{"-1E30", 1, 0}, CountCase{"abc", 1, 0}));

struct FailureCase {
  // Becomes part of the gtest name, so it may hold only letters, digits and underscores and must
  // be unique.
  const char* name;
  std::string bytes;
  int code;
};

// Cases show by name in the test list.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class ShapeFileFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ShapeFileFailure, EndsTheRunWithItsMessage) {
  DrawingState state;
  initDrawingState(state);
  EXPECT_EQ(failureReading(bytesOf(GetParam().bytes), state, colourProfile), GetParam().code);
}

// A long run of blanks must end as a missing field, not as a zero, and byte 26 hides what follows
// it even in the middle of a record. 1.8E+38 overflows because singles stay below 2^127, about
// 1.7014E+38.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeFileFailure,
    ::testing::Values(FailureCase{"Empty", "", ErrorCode::inputPastEnd},
                      FailureCase{"OnlyEndByte", "\x1a 3 0 0 0 0", ErrorCode::inputPastEnd},
                      FailureCase{"FewerRecords", " 3 \r\n 0 0 0 0 \r\n 1 1 1 1 \r\n\x1a", ErrorCode::inputPastEnd},
                      FailureCase{"EndByteCutsRecord", " 1 \r\n 0 0 \x1a 0 0 \r\n", ErrorCode::inputPastEnd},
                      FailureCase{"Blanks", std::string(100000, ' '), ErrorCode::inputPastEnd},
                      FailureCase{"HugeCount", "1E39", ErrorCode::overflow},
                      FailureCase{"HugeCoordinate", "1 0 1.8E+38 0 0", ErrorCode::overflow}),
    [](const auto& each) { return std::string(each.param.name); });

// 8.6E+37 is in range itself, but doubled it is 1.72E+38 and passes 2^127. The colour profile does
// not double and reads the same bytes without an error.
TEST(ShapeFileRead, HighResolutionDoublingOutOfRangeOverflows) {
  DrawingState state;
  initDrawingState(state);
  EXPECT_EQ(failureReading(bytesOf("1 1 8.6E+37 0 0"), state, highResolutionProfile), ErrorCode::overflow);
  DrawingState colour;
  initDrawingState(colour);
  EXPECT_EQ(failureReading(bytesOf("1 1 8.6E+37 0 0"), colour, colourProfile), 0);
}

TEST(ShapeFileRead, SmallValuesKeepTwentyFourBitsWhenDoubled) {
  DrawingState state;
  initDrawingState(state);
  read(bytesOf(" 2 \r\n 0  0  0  0 \r\n 1 -1E-38  2.938736E-39  3E-39 \r\n\x1a"), state, highResolutionProfile);
  EXPECT_EQ(state.points[2].x.value(), -2.0000000102211272E-38);  // where a float gives -2.0000001503509736E-38
  EXPECT_EQ(state.points[2].y.value(), 0x1p-127);
  EXPECT_EQ(state.points[2].z.value(), 0x1.05563cp-127);
  // The cursor keeps the value from the file, so its exponent is one lower than that of the slot's
  // x.
  EXPECT_EQ(state.cursorX.value(), -0x1.b38fbap-127);
  // Halved on writing, the values keep their bits again.
  const std::string text(reinterpret_cast<const char*>(written(state, highResolutionProfile).data()), 60);
  // The text is 5 + 14 + 33 = 52 bytes, so the 60 copied include byte 26, where the comparison
  // stops.
  EXPECT_EQ(text.substr(0, text.find('\x1a')), " 2 \r\n 0  0  0  0 \r\n 1 -1E-38  2.938736E-39  3E-39 \r\n");
}

TEST(ShapeFileRead, EachFieldReadShowsItsOwnLocation) {
  // Joins code and location, so failures at the same field still differ when their codes do: "1 0
  // " and "1 0 1E39" both fail at the first record's x, one for missing data and one by overflow.
  const auto locationReading = [](const std::string& text, const VariantProfile& profile) {
    DrawingState state;
    initDrawingState(state);
    try {
      read(bytesOf(text), state, profile);
    } catch (const FatalError& e) { return std::to_string(e.code) + " " + e.location.text(); }
    return std::string("no failure");
  };
  for (const VariantProfile* profile : {&colourProfile, &highResolutionProfile}) {
    const std::vector<std::string> locations = {
        locationReading("", *profile),
        locationReading("1 ", *profile),
        locationReading("1 0 ", *profile),
        locationReading("1 0 0 ", *profile),
        locationReading("1 0 1E39", *profile),
        locationReading("1 0 0 1E39", *profile),
        locationReading("1 0 0 0 &H10000", *profile),
    };
    for (std::size_t i = 0; i < locations.size(); ++i)
      for (std::size_t j = i + 1; j < locations.size(); ++j) EXPECT_NE(locations[i], locations[j]) << i << " " << j;
    // The same text must give the same result again; otherwise the differences above could come
    // from something that changes with each call.
    EXPECT_EQ(locationReading("1 0 ", *profile), locations[2]);
  }
}

TEST(ShapeFileRead, FieldsOfAnyText) {
  DrawingState state;
  initDrawingState(state);
  // x12 and the quoted q do not start with a number and give 0. The blank and comma after the q
  // are one field end, so the two control bytes are the y of record 2 and the 7 is its z.
  read(bytesOf("2\r\n12abc,x12,1.2.3,5D2\r\n1E-60 \"q\" , \x01\x02\r\n7"), state, colourProfile);
  EXPECT_EQ(state.points[1].code, Single(12));
  EXPECT_EQ(state.points[1].x, Single(0));
  EXPECT_EQ(state.points[1].y, Single(1.2f));
  EXPECT_EQ(state.points[1].z, Single(500));
  EXPECT_EQ(state.points[2].code, Single(0));
  EXPECT_EQ(state.points[2].x, Single(0));
  EXPECT_EQ(state.points[2].y, Single(0));
  EXPECT_EQ(state.points[2].z, Single(7));
}

TEST(ShapeFileRead, WithoutEndByteToThePhysicalEnd) {
  DrawingState state;
  initDrawingState(state);
  read(bytesOf("1 3 4 5 6"), state, colourProfile);
  EXPECT_EQ(state.points[1].z, Single(6));
}

TEST(ShapeFileRead, NothingAfterTheLastRecordIsRead) {
  Bytes bytes = bytesOf("1 0 1 2 3 ");
  bytes.resize(4 << 20, 'x');
  MemoryInputFile input(bytes);
  ShapeFileSource source(input);
  DrawingState state;
  initDrawingState(state);
  readShapeFile(source, state, colourProfile);
  EXPECT_EQ(state.points[1].z, Single(3));
  // The count and its record take 10 bytes of the 4 MiB. The bound of 64 allows a little looking
  // ahead, but not a 128-byte block.
  EXPECT_LT(input.position(), 64u);
}

TEST(ShapeFileSource, EndComesAgainAfterTheEndByte) {
  MemoryInputFile input(
      bytesOf("A\x1a"
              "B"));
  ShapeFileSource source(input);
  EXPECT_EQ(source.next(), 'A');
  source.giveBack();
  EXPECT_EQ(source.next(), 'A');
  EXPECT_EQ(source.next(), CharacterSource::end);
  EXPECT_EQ(source.next(), CharacterSource::end);
  source.giveBack();
  EXPECT_EQ(source.next(), CharacterSource::end);
  // A and byte 26 were each taken from the input once; the repeated ends took nothing more, and B
  // stays unread.
  EXPECT_EQ(input.position(), 2u);
}

// The write command and the rescue both save through saveFigure: an old file is replaced only
// when asked, and never by one that failed on the way.
TEST(SaveFigure, ReplacesOnlyWhenAskedAndNeverWithAFailedFile) {
  DrawingState state;
  initDrawingState(state);
  setSlot(state, 1, 2, 4, 5, 6);
  MemoryFileSystem files;
  const Bytes old = bytesOf("old");
  files.files["OLD.SHP"] = old;
  // Tells three endings apart: 0 for a save that returned, -1 for a refused name, otherwise the
  // code of the fatal error.
  const auto failureSaving = [&](const char* name, ExistingFile existing) {
    try {
      saveFigure(files, name, existing, state, colourProfile);
    } catch (const FatalError& e) { return e.code; } catch (const NameTaken&) {
      return -1;
    }
    return 0;
  };

  EXPECT_EQ(failureSaving("NEW.SHP", ExistingFile::keep), 0);
  EXPECT_EQ(files.files["NEW.SHP"], written(state, colourProfile));
  EXPECT_EQ(failureSaving("OLD.SHP", ExistingFile::keep), -1) << "the name is taken";
  EXPECT_EQ(failureSaving("old.shp", ExistingFile::keep), -1) << "in any case";
  EXPECT_EQ(files.files["OLD.SHP"], old);
  files.writeFault = ErrorCode::diskFull;
  // Replacing is allowed here and the write fails, so emptying the old file before the new one is
  // complete would lose it.
  EXPECT_EQ(failureSaving("OLD.SHP", ExistingFile::replace), ErrorCode::diskFull);
  EXPECT_EQ(files.files["OLD.SHP"], old);
  files.writeFault.reset();
  EXPECT_EQ(failureSaving("OLD.SHP", ExistingFile::replace), 0);
  EXPECT_EQ(files.files["OLD.SHP"], written(state, colourProfile));
}

}  // namespace
}  // namespace zorv
