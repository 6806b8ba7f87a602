#include <SDL2/SDL.h>  // refused
#include "host/web/key_map.h"  // refused
#include "host/sdl/window_main.h"
#include "host/shape/shape_tool.h"
#include "support/test_host.h"
#include <gtest/gtest.h>
#include <unistd.h>
