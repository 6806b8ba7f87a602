#include "host/sdl/key_map.h"  // refused
#include <SDL2/SDL.h>  // refused
