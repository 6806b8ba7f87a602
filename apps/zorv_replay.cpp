// zorv-replay: runs either build headless from a key script and writes what the run left behind.

#include <iostream>
#include <string>
#include <vector>

#include "host/script/replay_run.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return zorv::script::runReplayCommand(arguments, std::cin, std::cout, std::cerr);
}
