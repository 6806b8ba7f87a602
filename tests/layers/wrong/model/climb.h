#include "../editor/program.h"  // refused
