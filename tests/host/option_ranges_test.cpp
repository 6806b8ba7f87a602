// Every numeric option of the window programs and of zorv-replay at both ends of its range, one
// past each end and as no number at all, through the programs' own entry: the exit status and
// the line on standard error that the manual pages promise.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "host/script/replay_run.h"

#ifdef ZORV_TEST_SDL
#include "host/sdl/window_main.h"
#include "model/variant_profile.h"
#endif

namespace zorv {
namespace {

struct RangeCase {
  std::vector<std::string> arguments;
  int exitStatus;
  std::string firstLine;  // of standard error; empty: nothing on it
};

std::string firstLineOf(const std::string& text) { return text.substr(0, text.find('\n')); }

#ifdef ZORV_TEST_SDL
// An option line that passes leaves the run to the directory check, which fails before any window
// opens: its message shows that every option was taken.
const std::string missingFolder = "/nonexistent-zorv-folder";

TEST(WindowOptionRanges, ScaleFromOneToTen) {
  for (const VariantProfile* profile : {&colourProfile, &highResolutionProfile}) {
    const std::string name(profile->buildName);
    const std::string taken = name + ": --dir " + missingFolder + " is not a directory";
    const std::string refused = name + ": --scale must be a whole number from 1 to 10, not ";
    const RangeCase cases[] = {
        {{"--scale", "1"}, 2, taken},
        {{"--scale", "10"}, 2, taken},
        {{"--scale=10"}, 2, taken},
        {{"--scale", "0"}, 2, refused + "0"},
        {{"--scale", "11"}, 2, refused + "11"},
        {{"--scale=11"}, 2, refused + "11"},
        {{"--scale", "ten"}, 2, refused + "ten"},
    };
    for (const RangeCase& c : cases) {
      std::vector<std::string> arguments = c.arguments;
      arguments.insert(arguments.begin(), {"--dir", missingFolder});
      SCOPED_TRACE(name + " " + c.arguments.back());
      ::testing::internal::CaptureStderr();
      const int status = sdl::runInWindow(profile->buildName, arguments);
      const std::string err = ::testing::internal::GetCapturedStderr();
      EXPECT_EQ(status, c.exitStatus);
      EXPECT_EQ(firstLineOf(err), c.firstLine);
      if (c.firstLine.starts_with(refused)) {
        EXPECT_EQ(err.substr(err.find('\n') + 1).rfind("usage: " + name + " ", 0), 0u) << "the usage follows";
      }
    }
  }
}
#endif

TEST(ReplayOptionRanges, ScaleFromOneToSixteen) {
  const std::string refused = "zorv-replay: --scale must be a whole number from 1 to 16, not ";
  const RangeCase cases[] = {
      {{"--scale", "1"}, 0, ""},
      {{"--scale", "16"}, 0, ""},
      {{"--scale=16"}, 0, ""},
      {{"--scale", "0"}, 2, refused + "0"},
      {{"--scale", "17"}, 2, refused + "17"},
      {{"--scale=17"}, 2, refused + "17"},
      {{"--scale", "big"}, 2, refused + "big"},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    std::vector<std::string> arguments = {"--build", "ZORV",  "--keys",
                                          "-",       "--dir", std::filesystem::temp_directory_path().string()};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    std::istringstream noKeys;
    std::ostringstream out, err;
    EXPECT_EQ(script::runReplayCommand(arguments, noKeys, out, err), c.exitStatus);
    EXPECT_EQ(firstLineOf(err.str()), c.firstLine);
    if (c.exitStatus == 2) {
      EXPECT_EQ(err.str().substr(err.str().find('\n') + 1).rfind("usage: zorv-replay ", 0), 0u) << "the usage follows";
    }
  }
}

}  // namespace
}  // namespace zorv
