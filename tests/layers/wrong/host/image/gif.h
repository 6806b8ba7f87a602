#include <gif_lib.h>
#include <png.h>
