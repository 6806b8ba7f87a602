#include "shape/shape_support.h"
#include "host/shape/view.h"
#include "host/script/script_host.h"
#include <sys/wait.h>
