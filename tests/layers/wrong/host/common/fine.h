#include <vector>
#include "console/screen.h"
#include "host/common/pc_keys.h"
