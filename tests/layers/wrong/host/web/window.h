#include "host/sdl/key_map.h"
