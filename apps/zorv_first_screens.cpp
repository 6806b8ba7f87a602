// Run by the page's build, in Node: writes the script of the program's first screens.

#include <cstdio>

#include "host/web/first_screens.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: zorv_first_screens OUTPUT.js\n", stderr);
    return 2;
  }
  return zorv::web::writeFirstScreens(argv[1]) ? 0 : 1;
}
