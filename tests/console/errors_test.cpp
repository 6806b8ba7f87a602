#include <gtest/gtest.h>

#include <regex>

#include "console/errors.h"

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

}  // namespace
}  // namespace zorv
