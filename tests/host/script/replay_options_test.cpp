/*
 * Checks that the replay's option parser records --aspect, and that it refuses it beside --scale
 * in either order or when given twice.
 */
#include "host/script/replay_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorv::script {
namespace {

// Each case shares this valid start, so an error can come from the extra arguments alone.
ParsedOptions parse(std::vector<std::string> extra) {
  std::vector<std::string> arguments{"--build", "ZORV", "--keys", "k"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  return parseReplayOptions(arguments);
}

TEST(ReplayOptions, AspectPicturesInsteadOfSquarePixels) {
  const ParsedOptions plain = parse({"--png", "a.png"});
  // ASSERT and not EXPECT: the next line reads through the optional, which is empty when parsing
  // failed.
  ASSERT_TRUE(plain.options);
  EXPECT_FALSE(plain.options->aspect);
  const ParsedOptions aspect = parse({"--png", "a.png", "--aspect"});
  ASSERT_TRUE(aspect.options) << aspect.error;
  EXPECT_TRUE(aspect.options->aspect);

  struct Bad {
    std::vector<std::string> extra;
    std::string error;
  };
  for (const Bad& bad : {Bad{{"--aspect", "--scale", "2"}, "--aspect and --scale cannot be used together"},
                         Bad{{"--scale=3", "--aspect"}, "--aspect and --scale cannot be used together"},
                         Bad{{"--aspect", "--aspect"}, "--aspect given twice"}}) {
    // A refused line leaves options empty and says why in error.
    const ParsedOptions parsed = parse(bad.extra);
    EXPECT_FALSE(parsed.options);
    EXPECT_EQ(parsed.error, bad.error);
  }
}

}  // namespace
}  // namespace zorv::script
