#pragma once
// What a shape file holds, and how each build reads it.

#include <cstdint>
#include <string>
#include <vector>

namespace zorv::shape {

// Lines of "name  value" text: the count, points and lines per stroke code, the extent in x, y
// and z, and whether each build reads the file cleanly. A ToolError when the file does not read
// at all.
std::string shapeFileInfo(const std::vector<std::uint8_t>& bytes, const std::string& name);

}  // namespace zorv::shape
