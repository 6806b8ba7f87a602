// The one command-line parser: the rules every program's line is read by, on a small table.

#include "host/options/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorv::options {
namespace {

// --dir and --scale carry a rule for their value and --name has none, so --name= is taken as an
// empty value while --dir= is refused.
const Option table[] = {
    {"--help", OptionKind::help},
    {"-h", OptionKind::help},
    {"--version", OptionKind::version},
    {"--dir", OptionKind::value, notEmpty("a directory")},
    {"--scale", OptionKind::value, wholeNumberFrom(1, 16)},
    {"--name", OptionKind::value},
    {"--mute", OptionKind::flag},
};

using Problem = CommandLineError::Problem;

// The 2 is how many plain arguments the line may hold: IN and the lone - use both up, so - is not
// read as an option.
TEST(CommandLine, ValuesAfterTheNameOrAfterAnEqualsSign) {
  const CommandLine line = parseCommandLine(
      std::vector<std::string>{"--dir", "a b", "--scale=16", "--name=", "--mute", "IN", "-"}, table, 2);
  EXPECT_EQ(line.action, CommandLine::Action::run);
  EXPECT_EQ(line.value("--dir"), "a b");
  EXPECT_EQ(wholeNumberOf(line.value("--scale")), 16);
  EXPECT_TRUE(line.has("--name"));
  EXPECT_EQ(line.value("--name"), "");
  EXPECT_TRUE(line.has("--mute"));
  EXPECT_EQ(line.arguments, (std::vector<std::string>{"IN", "-"}));
  // A value is the next argument, whatever it looks like.
  EXPECT_EQ(parseCommandLine(std::vector<std::string>{"--name", "--mute"}, table).value("--name"), "--mute");
  EXPECT_FALSE(parseCommandLine(std::vector<std::string>{}, table).has("--dir"));
}

// A request for help or version beats faults that stand before it, such as 99 for a scale that
// ends at 16. Of two requests the first counts. --help is honoured even where the value of --dir
// would stand, while --mute after --name is taken as the value.
TEST(CommandLine, HelpAndVersionWinWhereverTheyStand) {
  const struct {
    std::vector<std::string> arguments;
    CommandLine::Action action;
  } cases[] = {
      {{"--bogus", "--help"}, CommandLine::Action::help},
      {{"--scale", "99", "-h"}, CommandLine::Action::help},
      {{"--mute", "--mute", "--version"}, CommandLine::Action::version},
      {{"--version", "--help"}, CommandLine::Action::version},
      {{"--dir", "--help"}, CommandLine::Action::help},
  };
  for (const auto& c : cases) EXPECT_EQ(parseCommandLine(c.arguments, table).action, c.action) << c.arguments[0];
  // Only as the whole argument.
  EXPECT_THROW(parseCommandLine(std::vector<std::string>{"--help=yes"}, table), CommandLineError);
}

// Faults are found from left to right: --scale 0 before --bogus reports the bad value, the other
// way round the unknown option.
TEST(CommandLine, EachFaultIsOneLineAndTheFirstOnTheLineIsTold) {
  const struct {
    std::vector<std::string> arguments;
    Problem problem;
    std::string message;
  } cases[] = {
      {{"--bogus"}, Problem::unknownOption, "unknown option --bogus"},
      {{"--bogus=3"}, Problem::unknownOption, "unknown option --bogus=3"},
      {{"-x"}, Problem::unknownOption, "unknown option -x"},
      {{"IN", "OUT"}, Problem::unexpectedArgument, "unexpected argument OUT"},
      {{"--mute", "--mute"}, Problem::givenTwice, "--mute given twice"},
      {{"--scale", "2", "--scale=3"}, Problem::givenTwice, "--scale given twice"},
      {{"--mute=yes"}, Problem::takesNoValue, "--mute takes no value"},
      {{"--mute="}, Problem::takesNoValue, "--mute takes no value"},
      {{"--dir"}, Problem::needsValue, "--dir needs a value"},
      {{"--dir="}, Problem::badValue, "--dir needs a directory"},
      {{"--scale", "17"}, Problem::badValue, "--scale must be a whole number from 1 to 16, not 17"},
      {{"--scale", "0", "--bogus"}, Problem::badValue, "--scale must be a whole number from 1 to 16, not 0"},
      {{"--bogus", "--scale", "0"}, Problem::unknownOption, "unknown option --bogus"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      // With one plain argument allowed, IN passes and OUT is one too many. A parse that throws
      // nothing reaches ADD_FAILURE, so a line wrongly taken cannot pass unseen.
      parseCommandLine(c.arguments, table, 1);
      ADD_FAILURE() << "taken";
    } catch (const CommandLineError& error) {
      EXPECT_EQ(error.problem, c.problem);
      EXPECT_EQ(error.message, c.message);
    }
  }
}

TEST(CommandLine, WholeNumbersInRangeOnly) {
  // A rule answers with an empty string for a value it takes, otherwise with the complaint, before
  // which the parser puts the option's name.
  const ValueRule rule = wholeNumberFrom(1, 10);
  for (const char* taken : {"1", "10", "07"}) EXPECT_EQ(rule(taken), "") << taken;
  // The twenty nines do not fit 64 bits: such a number must be refused, not wrapped round into the
  // range.
  for (const char* refused : {"0", "11", "", "-3", "+3", "2.5", " 3", "3 ", "ten", "99999999999999999999"})
    EXPECT_EQ(rule(refused), "must be a whole number from 1 to 10, not " + std::string(refused)) << refused;
}

}  // namespace
}  // namespace zorv::options
