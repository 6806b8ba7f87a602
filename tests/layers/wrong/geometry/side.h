#include "shapefile/shape_file.h"  // refused
#include "extras/stray.h"  // refused
