/*
 * Checks how hostFileName turns a typed name into the host's name or ends the run with an error
 * code. One test body serves the entire table: a case holds either the name expected back, or
 * nullptr and the code. The cases cover the cut to eight and three characters, refused characters
 * and the drive prefix.
 */
#include "console/file_name.h"

#include <gtest/gtest.h>

#include <ostream>

#include "console/errors.h"

namespace zorv {
namespace {

struct NameCase {
  const char* typed;
  const char* name;  // the host's name, or nullptr when the run ends
  int failure = 0;
};

// Cases show by name in the test list.
void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.typed << '"'; }

class FileNameRule : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNameRule, GivesTheNameOrEndsTheRun) {
  const NameCase& c = GetParam();
  try {
    const std::string name = hostFileName(c.typed);
    // ASSERT_NE leaves the test on a null name, so the comparison below never reads a string
    // through nullptr.
    ASSERT_NE(c.name, nullptr) << "expected failure " << c.failure << ", got " << name;
    EXPECT_EQ(name, c.name);
  } catch (const FatalError& e) {
    // Catches a failure where a name was expected, since c.name is not null then.
    EXPECT_EQ(c.name, nullptr);
    EXPECT_EQ(e.code, c.failure);
  }
}

constexpr int bad = ErrorCode::badFileNumber;
constexpr int notReady = ErrorCode::diskNotReady;

// In LONGFILENAME.TXT the ninth character starts the extension, NAM fills it and the rest is
// dropped. In ABCDEFGHI.TXT the point falls among the three characters after the eighth, which is
// refused. B:ABCDEFGHI.X gives bad and B:X notReady, so a bad name outranks a drive that is not
// ready.
INSTANTIATE_TEST_SUITE_P(
    TypedNames, FileNameRule,
    ::testing::Values(NameCase{"SHAPE1", "SHAPE1"}, NameCase{"shape1.shp", "shape1.shp"},
                      NameCase{"CUBE.SHP", "CUBE.SHP"}, NameCase{"LONGFILENAME.TXT", "LONGFILE.NAM"},
                      NameCase{"ABCDEFGHIJ", "ABCDEFGH.IJ"}, NameCase{"ABCDEFGH.TXT", "ABCDEFGH.TXT"},
                      NameCase{"ABCDEFGH.", "ABCDEFGH"}, NameCase{"NAME.", "NAME"}, NameCase{"AB.CDE.F", "AB.CDE"},
                      NameCase{"AB.CDEFG", "AB.CDE"}, NameCase{"A B.C D", "A B.C D"}, NameCase{"ABC     .X", "ABC.X"},
                      NameCase{"ABCDEFGHIJK\x01/", "ABCDEFGH.IJK"}, NameCase{"C:CUBE", "CUBE"},
                      NameCase{"c:cube", "cube"}, NameCase{"@:CUBE", "CUBE"}, NameCase{"C:A:B", "A:B"},
                      NameCase{"ABCDEFGHI.TXT", nullptr, bad}, NameCase{".TXT", nullptr, bad},
                      NameCase{"AB.C.D", nullptr, bad}, NameCase{"AB..", nullptr, bad}, NameCase{"", nullptr, bad},
                      NameCase{"A\x01", nullptr, bad}, NameCase{"A\tB", nullptr, bad}, NameCase{"A/B", nullptr, bad},
                      NameCase{"A\\B", nullptr, bad}, NameCase{"../X", nullptr, bad}, NameCase{"XY:X", nullptr, bad},
                      NameCase{":X", nullptr, bad}, NameCase{"Z:X", nullptr, bad}, NameCase{"z:x", nullptr, bad},
                      NameCase{"1:X", nullptr, bad}, NameCase{"C:", nullptr, bad}, NameCase{"   ", nullptr, bad},
                      NameCase{"B:ABCDEFGHI.X", nullptr, bad}, NameCase{"B:X", nullptr, notReady},
                      NameCase{"a:x", nullptr, notReady}, NameCase{"Y:X", nullptr, notReady}));

}  // namespace
}  // namespace zorv
