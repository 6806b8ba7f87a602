// The high-resolution build in a window.

#include <string>
#include <vector>

#include "host/sdl/window_main.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return zorv::sdl::runInWindow("ZORVH", arguments);
}
