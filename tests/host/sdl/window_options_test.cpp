// The window programs' command line, screenshot names and window titles.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/file_name.h"
#include "host/files/posix_file_system.h"
#include "host/sdl/screenshot.h"
#include "host/sdl/window_options.h"
#include "host/sdl/window_title.h"

namespace zorv::sdl {
namespace {

// Taking the vector by value lets the tests pass braced lists. The program's own name is not among
// the arguments.
WindowCommand parse(std::vector<std::string> arguments) { return parseWindowCommand(arguments); }

TEST(WindowOptions, NoOptionsRunAsBefore) {
  const WindowCommand command = parse({});
  EXPECT_EQ(command.action, WindowCommand::Action::run);
  EXPECT_EQ(command.options.directory, ".");
  EXPECT_FALSE(command.options.fullScreen);
  // Zero can't be typed, as the option accepts 1 to 10, so it marks a scale that was not given.
  EXPECT_EQ(command.options.scale, 0);
  EXPECT_EQ(command.options.scaling, image::ScalingMode::sharp);
  EXPECT_EQ(command.options.monitor, image::MonitorLook::colour);
  EXPECT_FALSE(command.options.mute);
}

TEST(WindowOptions, EveryOptionInBothSpellings) {
  // The two lines together also cover both ends of the scale's range, 10 here and 1 below.
  const WindowCommand spaced =
      parse({"--dir", "work", "--fullscreen", "--scale", "10", "--scaling", "integer", "--monitor", "amber", "--mute"});
  ASSERT_EQ(spaced.action, WindowCommand::Action::run) << spaced.error;
  EXPECT_EQ(spaced.options.directory, "work");
  EXPECT_TRUE(spaced.options.fullScreen);
  EXPECT_EQ(spaced.options.scale, 10);
  EXPECT_EQ(spaced.options.scaling, image::ScalingMode::integer);
  EXPECT_EQ(spaced.options.monitor, image::MonitorLook::amber);
  EXPECT_TRUE(spaced.options.mute);

  // All that follows the equals sign is the value, spaces included.
  const WindowCommand joined = parse({"--dir=a b", "--scale=1", "--scaling=nearest", "--monitor=white"});
  ASSERT_EQ(joined.action, WindowCommand::Action::run) << joined.error;
  EXPECT_EQ(joined.options.directory, "a b");
  EXPECT_EQ(joined.options.scale, 1);
  EXPECT_EQ(joined.options.scaling, image::ScalingMode::nearest);
  EXPECT_EQ(joined.options.monitor, image::MonitorLook::white);
}

TEST(WindowOptions, OneFileAndTheOwnFolder) {
  const WindowCommand plain = parse({"figures/CUBE.SHP"});
  ASSERT_EQ(plain.action, WindowCommand::Action::run) << plain.error;
  EXPECT_EQ(plain.options.figure, "figures/CUBE.SHP");
  EXPECT_FALSE(plain.options.directoryGiven);
  EXPECT_FALSE(plain.options.ownFolder);
  // Options may stand on either side of the file.
  const WindowCommand desktop = parse({"--own-folder", "/home/u/CUBE.SHP", "--dir", "."});
  ASSERT_EQ(desktop.action, WindowCommand::Action::run) << desktop.error;
  EXPECT_EQ(desktop.options.figure, "/home/u/CUBE.SHP");
  EXPECT_TRUE(desktop.options.ownFolder);
  // The directory given here is the same "." as the default, so its text can't tell whether the
  // user chose it. This flag can, and chooseRunFolder needs it to rank --dir above the own folder.
  EXPECT_TRUE(desktop.options.directoryGiven);
}

// An error met earlier must not end the search: a scale of 99 or an unknown option still gives way
// to a later --help or --version.
TEST(WindowOptions, HelpAndVersionWinWhereverTheyStand) {
  EXPECT_EQ(parse({"--help"}).action, WindowCommand::Action::help);
  EXPECT_EQ(parse({"-h"}).action, WindowCommand::Action::help);
  EXPECT_EQ(parse({"--scale", "99", "--help"}).action, WindowCommand::Action::help);
  EXPECT_EQ(parse({"--version"}).action, WindowCommand::Action::version);
  EXPECT_EQ(parse({"--bogus", "--version"}).action, WindowCommand::Action::version);
}

TEST(WindowOptions, BadLinesSayWhatIsWrongInOneLine) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  // The word after an option that needs a value is taken as that value even with a dash in front,
  // so -3 is a bad scale and not an unknown option. A value missing at the end and an empty one
  // after the equals sign get different messages. Repeats are counted across both spellings.
  const Case cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"-f"}, "unknown option -f"},
      {{"CUBE.SHP", "figures"}, "unexpected argument figures"},
      {{"--scale", "0"}, "--scale must be a whole number from 1 to 10, not 0"},
      {{"--scale", "11"}, "--scale must be a whole number from 1 to 10, not 11"},
      {{"--scale=2.5"}, "--scale must be a whole number from 1 to 10, not 2.5"},
      {{"--scale", "-3"}, "--scale must be a whole number from 1 to 10, not -3"},
      {{"--scaling", "smooth"}, "--scaling must be sharp, nearest or integer, not smooth"},
      {{"--monitor", "color"}, "--monitor must be colour, green, amber or white, not color"},
      {{"--dir"}, "--dir needs a value"},
      {{"--dir="}, "--dir needs a directory"},
      {{"--mute", "--mute"}, "--mute given twice"},
      {{"--scale", "2", "--scale=3"}, "--scale given twice"},
      {{"--fullscreen=yes"}, "--fullscreen takes no value"},
  };
  for (const Case& c : cases) {
    const WindowCommand command = parse(c.arguments);
    EXPECT_EQ(command.action, WindowCommand::Action::fail) << c.arguments[0];
    EXPECT_EQ(command.error, c.error);
    // The message has to fit on one line of the terminal, whatever the argument was.
    EXPECT_EQ(command.error.find('\n'), std::string::npos);
  }
}

TEST(WindowOptions, UsageNamesTheBuildAndEveryOption) {
  const std::string usage = windowUsage("ZORVH");
  // Searching backwards from position 0 can match at the very start only, so this tests the
  // beginning of the text.
  EXPECT_EQ(usage.rfind("usage: ZORVH ", 0), 0u);
  for (const char* option : {"--dir", "--fullscreen", "--scale", "--scaling", "--monitor", "--mute", "--own-folder",
                             "FILE", "--help", "--version", "F12"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
}

TEST(Screenshot, NamesNeverFitTheShortFileNames) {
  // Years count from 1900 and months from 0, so 11 comes out as 12 in the name. The shot's number
  // is added from 2 on; the first has none.
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 22;
  t.tm_hour = 14;
  t.tm_min = 30;
  t.tm_sec = 5;
  EXPECT_EQ(screenshotName("ZORV", t, 1), "ZORV-20261222-143005.png");
  EXPECT_EQ(screenshotName("ZORVH", t, 2), "ZORVH-20261222-143005-2.png");
  // Not listed; typed in the file dialogue, the name is cut to another one.
  for (const std::string& name : {screenshotName("ZORV", t, 1), screenshotName("ZORVH", t, 3)}) {
    // A name that doesn't fit is cut by hostFileName, so typing it in the program leads to some
    // other file and can't reach the screenshot.
    EXPECT_FALSE(fitsShortName(name)) << name;
    EXPECT_NE(hostFileName(name), name);
  }
}

TEST(Screenshot, LaterShotsOfTheSameSecondTakeTheNextName) {
  const auto dir = std::filesystem::temp_directory_path() / "zorv-screenshot-test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const ScreenImage image{320, 200, std::vector<std::uint32_t>(320 * 200, 0x00AAAA)};
  // A fixed time puts both shots in the same second; with the real clock the second could change
  // between them and the names would differ anyway.
  const std::time_t when = 1'800'000'000;
  const ScreenshotResult first = saveScreenshot(image, dir.string(), "ZORV", when);
  // The first file is on disk by now, so its name is taken and the next number has to be used
  // instead of overwriting it.
  const ScreenshotResult second = saveScreenshot(image, dir.string(), "ZORV", when);
  ASSERT_TRUE(first.saved) << first.problem;
  ASSERT_TRUE(second.saved) << second.problem;
  EXPECT_NE(first.name, second.name);
  EXPECT_EQ(second.name.substr(second.name.size() - 6), "-2.png");
  EXPECT_TRUE(std::filesystem::exists(dir / first.name));
  EXPECT_TRUE(std::filesystem::exists(dir / second.name));

  // A folder that is not there is reported through the result, with a text to show, and nothing is
  // thrown.
  const ScreenshotResult missing = saveScreenshot(image, (dir / "gone").string(), "ZORV", when);
  EXPECT_FALSE(missing.saved);
  EXPECT_NE(missing.problem, "");
  std::filesystem::remove_all(dir);
}

// The caller passes the time in milliseconds, so the test needs no waiting, and a notice runs out
// by comparing times when the text is asked for.
TEST(WindowTitle, CapsLockHintAndNoticesForAFewSeconds) {
  WindowTitle title("ZORV");
  // Caps Lock counts as off until the window reports otherwise, so the hint is there from the
  // start.
  EXPECT_EQ(title.text(0), "ZORV - Caps Lock is off");
  title.setCapsLock(true);
  EXPECT_EQ(title.text(0), "ZORV");
  title.showNotice("saved ZORV-20261222-143005.png", 1000);
  EXPECT_EQ(title.text(1000), "ZORV - saved ZORV-20261222-143005.png");
  // The notice covers a half-open stretch: shown from 1000 up to the last millisecond before 1000
  // + noticeMs, gone at that moment.
  EXPECT_EQ(title.text(1000 + WindowTitle::noticeMs - 1), "ZORV - saved ZORV-20261222-143005.png");
  EXPECT_EQ(title.text(1000 + WindowTitle::noticeMs), "ZORV");
  title.setCapsLock(false);
  // Once the notice has run out, the hint follows the Caps Lock state again.
  EXPECT_EQ(title.text(1000 + WindowTitle::noticeMs), "ZORV - Caps Lock is off");
}

}  // namespace
}  // namespace zorv::sdl
