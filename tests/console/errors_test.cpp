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

TEST(ErrorTable, MessagesByCode) {
  EXPECT_EQ(errorMessage(ErrorCode::divisionByZero), "Division by zero");
  EXPECT_EQ(errorMessage(ErrorCode::diskNotReady), "Disk not Ready");
  EXPECT_EQ(errorMessage(ErrorCode::deviceIoError), "Device I/O Error");
  EXPECT_EQ(errorMessage(1), "Unprintable error");
  EXPECT_EQ(errorMessage(999), "Unprintable error");
}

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
  } catch (const FatalError& e) {
    return e.location;
  }
  return {};
}

TEST(FatalErrorStop, LocationTellsCallSitesApartAndIsStable) {
  const FailureLocation a = failHere(), b = failThere(), again = failHere();
  EXPECT_TRUE(std::regex_match(a.text(), std::regex("[0-9A-F]{4}:[0-9A-F]{4}")));
  EXPECT_NE(a.text(), b.text());
  EXPECT_EQ(a.text(), again.text());
}

std::string locationOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const FatalError& e) {
    return e.location.text();
  }
  ADD_FAILURE() << "no failure";
  return {};
}

TEST(FatalErrorStop, EachArithmeticOperationShowsWhereItStands) {
  const Single zero, one(1), big = Single::fromDouble(Single::largest);
  const auto divide = [&] { (void)(one / zero); };
  const auto alsoDivide = [&] { (void)(one / zero); };
  const std::function<void()> add = [&] { (void)(big + big); }, multiply = [&] { (void)(big * big); };  // one line
  const auto subtract = [&] {
    Single s = -big;
    s -= big;
  };
  const auto round = [&] { (void)roundToInt(big); };
  const auto convert = [] { (void)Single::fromDouble(1e39); };
  const std::vector<std::string> locations = {locationOf(divide), locationOf(alsoDivide), locationOf(add),
                                              locationOf(multiply), locationOf(subtract), locationOf(round),
                                              locationOf(convert)};
  for (std::size_t i = 0; i < locations.size(); ++i)
    for (std::size_t j = i + 1; j < locations.size(); ++j) EXPECT_NE(locations[i], locations[j]) << i << " " << j;
  EXPECT_EQ(locationOf(divide), locations[0]) << "the same operation, the same location";
}

}  // namespace
}  // namespace zorv
