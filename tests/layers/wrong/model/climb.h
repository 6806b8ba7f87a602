#include "../editor/program.h"
