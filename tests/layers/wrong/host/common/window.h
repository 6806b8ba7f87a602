#include "host/sdl/sdl_host.h"
