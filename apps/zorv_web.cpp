// Both builds in a web page; the page names the build.

#include <string_view>

#include "host/web/web_main.h"

int main(int argc, char** argv) { zorv::web::runInPage(argc > 1 ? std::string_view(argv[1]) : "ZORV"); }
