/*
 * Holds folderNameRefusal to a table of names, each paired with the one reason it is refused for,
 * or with none, so that a name refused by the wrong check fails as surely as one let through.
 */
#include "host/files/folder_name.h"

#include <gtest/gtest.h>

#include <string>

namespace zorv::test {
namespace {

TEST(FolderName, EveryByteOfTheNameIsChecked) {
  using std::string_literals::operator""s;
  struct Case {
    // A std::string made with the s suffix keeps the bytes after a NUL. From a plain literal,
    // "NUL\0.SHP" would end at the NUL and be tested as "NUL", a device.
    std::string name;
    NameRefusal refusal;
  };
  // Some names break several rules, and their rows fix which reason is given: "..\\ESC.SHP" is no
  // short name either, yet it is refused for its separator.
  const Case cases[] = {
      {"CUBE.SHP", NameRefusal::none},
      {"cube.shp", NameRefusal::none},
      {"MY FIG", NameRefusal::none},
      {"\x82T\x94.SHP", NameRefusal::none},  // the code page's letters
      {"NULL.SHP", NameRefusal::none},
      {"COM0.SHP", NameRefusal::none},
      // What a NUL would hide from a check that stops at it.
      {"FIG.SHP\0/../../ESC.SHP"s, NameRefusal::control},
      {"NUL\0.SHP"s, NameRefusal::control},
      {"FIG\x1b.SHP", NameRefusal::control},
      {"FIG\x7f.SHP", NameRefusal::control},
      {"A/B", NameRefusal::separator},
      {"..\\ESC.SHP", NameRefusal::separator},
      {"C:X.SHP", NameRefusal::drive},
      {"X.SHP:", NameRefusal::drive},
      {"NUL.SHP", NameRefusal::device},
      {"nul", NameRefusal::device},
      {"Con.TXT", NameRefusal::device},
      {"PRN", NameRefusal::device},
      {"AUX.SHP", NameRefusal::device},
      {"COM1.SHP", NameRefusal::device},
      {"lpt9", NameRefusal::device},
      {"CLOCK$.SHP", NameRefusal::device},
      {"", NameRefusal::notShort},
      {".SHP", NameRefusal::notShort},
      {".FIG.SHP.zorv-tmp-42", NameRefusal::notShort},
      {"ABCDEFGHI.SHP", NameRefusal::notShort},
      {"FIG.SHAPE", NameRefusal::notShort},
      {"AB.CDE.F", NameRefusal::notShort},
      {"FIG .SHP", NameRefusal::notShort},
      {"FIG.", NameRefusal::notShort},
  };
  for (const Case& c : cases) EXPECT_EQ(folderNameRefusal(c.name), c.refusal) << '"' << c.name << '"';
}

}  // namespace
}  // namespace zorv::test
