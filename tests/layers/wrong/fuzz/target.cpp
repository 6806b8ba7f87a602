#include "support/test_host.h"
#include "host/shape/obj_reader.h"
#include "fuzz_check.h"
#include "host/sdl/window_main.h"  // refused
#include <SDL2/SDL.h>  // refused
#include <gtest/gtest.h>  // refused
