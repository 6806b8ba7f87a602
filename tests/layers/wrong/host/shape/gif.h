#include <gif_lib.h>  // refused
#include <png.h>  // refused
#include <emscripten.h>  // refused
#include <unistd.h>
