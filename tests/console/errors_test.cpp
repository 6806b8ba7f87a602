/*
 * Checks the error table and the locations that fatal errors carry. The table test compares the
 * named constants with written-out numbers and their messages. The location tests fail on purpose,
 * through fatalErrorStop or through arithmetic on Single values, catch the FatalError and compare
 * its location text: the same place must give the same text, different places different texts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "console/errors.h"
#include "console/rounding.h"
#include "console/single.h"

namespace zorv {
namespace {

// The table as the user reads it: each code's number and its text, letter for letter.
TEST(ErrorTable, MessagesByCode) {
  // The constant is the program's named value and code the number written out, so a changed
  // constant cannot pass by being compared with itself.
  const struct {
    int constant, code;
    const char* message;
  } table[] = {
      {ErrorCode::illegalFunctionCall, 5, "Illegal function call"},
      {ErrorCode::overflow, 6, "Overflow"},
      {ErrorCode::divisionByZero, 11, "Division by zero"},
      {ErrorCode::deviceTimeout, 24, "Device Timeout"},
      {ErrorCode::deviceFault, 25, "Device Fault"},
      {ErrorCode::outOfPaper, 27, "Out of Paper"},
      {ErrorCode::badFileNumber, 52, "Bad file number"},
      {ErrorCode::fileNotFound, 53, "File not found"},
      {ErrorCode::badFileMode, 54, "Bad file mode"},
      {ErrorCode::deviceIoError, 57, "Device I/O Error"},
      {ErrorCode::diskFull, 61, "Disk full"},
      {ErrorCode::inputPastEnd, 62, "Input past end"},
      {ErrorCode::tooManyFiles, 67, "Too many files"},
      {ErrorCode::deviceUnavailable, 68, "Device Unavailable"},
      {ErrorCode::diskWriteProtect, 70, "Disk Write Protect"},
      {ErrorCode::diskNotReady, 71, "Disk not Ready"},
      {ErrorCode::diskMediaError, 72, "Disk Media Error"},
  };
  for (const auto& entry : table) {
    EXPECT_EQ(entry.constant, entry.code) << entry.message;
    EXPECT_EQ(errorMessage(entry.code), entry.message) << entry.code;
  }
  // Codes without an entry: below, between and above the table's, and the break code.
  for (const int code : {-1, 0, 1, 3, 4, 7, 26, 55, 60, 63, 69, 73, 999})
    EXPECT_EQ(errorMessage(code), "Unprintable error") << code;
}

// Must keep a throwing statement of its own, apart from the one in failThere: the place of that
// statement is what the test compares.
FailureLocation failHere() {
  try {
    fatalErrorStop(ErrorCode::overflow);
  } catch (const FatalError& e) {
    EXPECT_EQ(e.code, ErrorCode::overflow);
    return e.location;
  }
  return {};
}

FailureLocation failThere() {
  try {
    fatalErrorStop(ErrorCode::overflow);
  } catch (const FatalError& e) { return e.location; }
  return {};
}

TEST(FatalErrorStop, LocationTellsCallSitesApartAndIsStable) {
  const FailureLocation a = failHere(), b = failThere(), again = failHere();
  // regex_match has to fit the entire text, so nothing may stand before or after the two groups of
  // four digits.
  EXPECT_TRUE(std::regex_match(a.text(), std::regex("[0-9A-F]{4}:[0-9A-F]{4}")));
  EXPECT_NE(a.text(), b.text());
  // The second failHere runs after another failure, so a text that depended on the number or order
  // of failures would differ here.
  EXPECT_EQ(a.text(), again.text());
}

// Gives the location text of the failure that the action raises. A missing failure is reported
// with ADD_FAILURE, since FAIL returns without a value and cannot be used in a function that
// returns a string.
std::string locationOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const FatalError& e) { return e.location.text(); }
  ADD_FAILURE() << "no failure";
  return {};
}

TEST(FatalErrorStop, EachArithmeticOperationShowsWhereItStands) {
  const Single zero, one(1), big = Single::fromDouble(Single::largest);
  const auto divide = [&] { (void)(one / zero); };
  // The same expression as in divide, so the kind of operation alone cannot tell the two apart.
  const auto alsoDivide = [&] { (void)(one / zero); };
  // Keep both on one line: the line number must not be enough to separate them.
  const std::function<void()> add = [&] { (void)(big + big); }, multiply = [&] { (void)(big * big); };  // one line
  const auto subtract = [&] {
    // The negation stays in range; the subtraction below is the step that fails, at minus twice
    // the largest value.
    Single s = -big;
    s -= big;
  };
  const auto round = [&] { (void)roundToInt(big); };
  const auto convert = [] { (void)Single::fromDouble(1e39); };
  const std::vector<std::string> locations = {locationOf(divide),   locationOf(alsoDivide), locationOf(add),
                                              locationOf(multiply), locationOf(subtract),   locationOf(round),
                                              locationOf(convert)};
  // Compares each pair once: seven locations make 21 comparisons.
  for (std::size_t i = 0; i < locations.size(); ++i)
    for (std::size_t j = i + 1; j < locations.size(); ++j) EXPECT_NE(locations[i], locations[j]) << i << " " << j;
  EXPECT_EQ(locationOf(divide), locations[0]) << "the same operation, the same location";
}

}  // namespace
}  // namespace zorv
