#include <SDL2/SDL_keyboard.h>
#include <gtest/gtest.h>
#include "host/sdl/key_map.h"
#include "support/pc_keyboard.h"
