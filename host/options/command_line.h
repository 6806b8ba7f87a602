#pragma once
// The command line of every program, read by one set of rules from a table of its options:
// - --help, -h and --version (those the table has) win wherever they stand, over any fault;
// - an option's value follows it as the next argument or after "=" ("--scale 3", "--scale=3");
// - each option at most once ("--scale given twice"); a flag takes no value ("--mute takes no
//   value"); an option of a value needs one ("--dir needs a value");
// - each value is held to its option's rule as it is read, so the first fault on the line is
//   the one told;
// - an argument that begins with "-" and is not in the table is an unknown option; any other is
//   a plain argument, and a program that takes none or no more refuses it ("unexpected argument").

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::options {

// What a value must be: the rest of the line after the option's name ("must be 0 or 1, not 2",
// "needs a directory") when the value is refused, the empty text when it is taken.
using ValueRule = std::function<std::string(const std::string& value)>;

enum class OptionKind { flag, value, help, version };

struct Option {
  std::string_view name;  // "--scale"
  OptionKind kind;
  ValueRule rule = {};  // for a value; none: any value is taken
};

struct CommandLine {
  enum class Action { run, help, version } action = Action::run;
  std::map<std::string, std::string, std::less<>> values;  // each option given; a flag's value is empty
  std::vector<std::string> arguments;                      // the plain arguments, in order

  bool has(std::string_view name) const { return values.find(name) != values.end(); }
  // The value given; the empty text for an option not given.
  const std::string& value(std::string_view name) const;
};

// Thrown for a line the rules refuse: what is wrong, and the one line that says it (without the
// program's name).
struct CommandLineError {
  enum class Problem { unknownOption, unexpectedArgument, givenTwice, takesNoValue, needsValue, badValue };
  Problem problem;
  std::string argument;  // as it stood on the line
  std::string option;    // its name, before any "="
  std::string message;
};

// --help or --version, where one of the table's stands anywhere on the line (the first one).
std::optional<CommandLine::Action> helpOrVersion(std::span<const std::string> arguments, std::span<const Option> table);

// The line by the rules above, taking up to maxArguments plain arguments. Throws CommandLineError.
CommandLine parseCommandLine(std::span<const std::string> arguments, std::span<const Option> table,
                             std::size_t maxArguments = 0);

// Rules that several programs share.
ValueRule notEmpty(std::string_view what);           // "needs WHAT" for an empty value
ValueRule wholeNumberFrom(int lowest, int highest);  // "must be a whole number from 1 to 10, not V"
// "must be WHAT, not VALUE": the end of a refusal that names what a value may be.
std::string mustBe(std::string_view what, const std::string& value);
// The value of an option that wholeNumberFrom has taken.
int wholeNumberOf(const std::string& value);

}  // namespace zorv::options
