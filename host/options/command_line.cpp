/*
 * Turns a program's arguments into a CommandLine by looking each one up in the option table.
 * parseCommandLine lets helpOrVersion scan the whole line first, then walks it from left to right
 * and throws through refuse at the first fault. The rules made by notEmpty and wholeNumberFrom
 * return the tail of a message, which the parser puts after the option's name. Values are stored
 * as text; wholeNumberOf converts them later and relies on the rule having passed.
 */
#include "host/options/command_line.h"

#include <algorithm>
#include <charconv>

namespace zorv::options {

namespace {

const Option* find(std::span<const Option> table, std::string_view name) {
  const auto at = std::find_if(table.begin(), table.end(), [&](const Option& option) { return option.name == name; });
  return at == table.end() ? nullptr : &*at;
}

[[noreturn]] void refuse(CommandLineError::Problem problem, const std::string& argument, const std::string& option,
                         std::string message) {
  throw CommandLineError{problem, argument, option, std::move(message)};
}

std::optional<int> wholeNumberIn(const std::string& text, int lowest, int highest) {
  int n = 0;
  // Nine digits at most reach 999999999, which fits a 32-bit int, so the conversion cannot
  // overflow. Signs and spaces are refused, while "007" is read as 7.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  std::from_chars(text.data(), text.data() + text.size(), n);
  if (n < lowest || n > highest) return std::nullopt;
  return n;
}

}  // namespace

const std::string& CommandLine::value(std::string_view name) const {
  // Lets a missing option return a reference too, one that outlives the call.
  static const std::string none;
  const auto at = values.find(name);
  return at == values.end() ? none : at->second;
}

std::optional<CommandLine::Action> helpOrVersion(std::span<const std::string> arguments,
                                                 std::span<const Option> table) {
  for (const std::string& argument : arguments) {
    // The whole argument is compared, so in "--dir --help" the second word asks for help even
    // though it stands where a value would.
    const Option* option = find(table, argument);
    if (option && option->kind == OptionKind::help) return CommandLine::Action::help;
    if (option && option->kind == OptionKind::version) return CommandLine::Action::version;
  }
  return std::nullopt;
}

CommandLine parseCommandLine(std::span<const std::string> arguments, std::span<const Option> table,
                             std::size_t maxArguments) {
  using Problem = CommandLineError::Problem;
  CommandLine line;
  if (const auto action = helpOrVersion(arguments, table)) {
    line.action = *action;
    return line;
  }
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    std::string name = argument;
    std::optional<std::string> value;
    // Splits at the first "=", so "--a=b=c" has the value "b=c". "--scale=" gives an empty value,
    // which is not the same as none: the rule decides on it.
    if (const std::size_t equals = name.find('='); name.starts_with("--") && equals != std::string::npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
    }
    const Option* option = find(table, name);
    if (!option) {
      // A lone "-" is a plain argument, as it names standard input or output by custom.
      if (name.starts_with("-") && name != "-")
        refuse(Problem::unknownOption, argument, name, "unknown option " + argument);
      if (line.arguments.size() == maxArguments)
        refuse(Problem::unexpectedArgument, argument, name, "unexpected argument " + argument);
      line.arguments.push_back(argument);
      continue;
    }
    if (line.has(name)) refuse(Problem::givenTwice, argument, name, name + " given twice");
    // Besides flags, "--help=x" arrives here, as helpOrVersion did not match it, and is refused
    // for its value.
    if (option->kind != OptionKind::value) {
      if (value) refuse(Problem::takesNoValue, argument, name, name + " takes no value");
      line.values[name] = "";
      continue;
    }
    if (!value) {
      if (i + 1 == arguments.size()) refuse(Problem::needsValue, argument, name, name + " needs a value");
      // The next argument is taken whatever it looks like, even with a leading "-", and the step
      // of i keeps it from being read again.
      value = arguments[++i];
    }
    if (option->rule) {
      if (std::string refusal = option->rule(*value); !refusal.empty())
        refuse(Problem::badValue, argument, name, name + " " + refusal);
    }
    line.values[name] = *value;
  }
  return line;
}

ValueRule notEmpty(std::string_view what) {
  // The text is built and owned by the rule, since the view may be gone by the time the rule is
  // called.
  return [refusal = "needs " + std::string(what)](const std::string& value) {
    return value.empty() ? refusal : std::string();
  };
}

ValueRule wholeNumberFrom(int lowest, int highest) {
  return [=](const std::string& value) {
    if (wholeNumberIn(value, lowest, highest)) return std::string();
    return mustBe("a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest), value);
  };
}

std::string mustBe(std::string_view what, const std::string& value) {
  return "must be " + std::string(what) + ", not " + value;
}

// Does no checking of its own: text that does not start with a number gives 0, and "3x" gives 3.
int wholeNumberOf(const std::string& value) {
  int n = 0;
  std::from_chars(value.data(), value.data() + value.size(), n);
  return n;
}

}  // namespace zorv::options
