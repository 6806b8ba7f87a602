#include "host/sdl/sdl_host.h"  // refused
#include <unistd.h>  // refused
