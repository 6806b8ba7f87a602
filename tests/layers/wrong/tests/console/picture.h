#include <png.h>  // refused
#include <unistd.h>  // refused
#include "host/script/script_host.h"  // refused
#include "support/test_host.h"
#include "console/screen.h"
#include <regex>
