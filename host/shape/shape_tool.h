#pragma once
// zorv-shape as a whole: the command line, the conversions, one line per failure.

#include <iosfwd>
#include <span>
#include <string>

namespace zorv::shape {

// The exit code: ShapeExit.
int runShapeCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);

extern const char* const shapeUsage;

}  // namespace zorv::shape
