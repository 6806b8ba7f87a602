#include <vector>
#include "geometry/redraw.h"
#include "model/drawing_state.h"
#include "local.h"
