#include "host/script/script_host.h"  // refused
