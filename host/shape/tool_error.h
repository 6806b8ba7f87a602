#pragma once
// The one failure of zorv-shape: thrown where it is found, caught once by the command, which
// prints it as one line and exits with its code.

#include <string>

namespace zorv::shape {

namespace ShapeExit {
inline constexpr int done = 0;
inline constexpr int programStops = 1;  // the figure reads, but the program stops on it in this view
inline constexpr int badInput = 2;  // the command line, an input that is not usable, an output that cannot be written
}  // namespace ShapeExit

struct ToolError {
  int exitCode;
  std::string message;  // one line, without the program name
};

[[noreturn]] inline void badInput(std::string message) { throw ToolError{ShapeExit::badInput, std::move(message)}; }

}  // namespace zorv::shape
