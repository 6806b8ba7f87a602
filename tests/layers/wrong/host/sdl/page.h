#include "host/web/key_map.h"  // refused
#include <emscripten.h>  // refused
