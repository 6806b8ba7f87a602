#include "host/sdl/sdl_host.h"  // refused
#include <fstream>  // refused
