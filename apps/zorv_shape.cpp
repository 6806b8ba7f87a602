// zorv-shape: a figure out of its shape file into pictures, SVG and OBJ, and an OBJ model back.

#include <iostream>
#include <string>
#include <vector>

#include "host/shape/shape_tool.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return zorv::shape::runShapeCommand(arguments, std::cout, std::cerr);
}
