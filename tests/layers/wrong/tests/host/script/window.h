#include <SDL2/SDL.h>  // refused
#include "host/sdl/window_main.h"  // refused
#include "host/script/script_host.h"
#include "support/test_host.h"
#include <gtest/gtest.h>
