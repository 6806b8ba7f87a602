#include "host/web/key_map.h"
