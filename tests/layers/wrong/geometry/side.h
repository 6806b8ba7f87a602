#include "shapefile/shape_file.h"
