#include "host/sdl/window_main.h"
#include "host/web/web_main.h"
#include "model/variant_profile.h"  // refused
#include "support/test_host.h"  // refused
