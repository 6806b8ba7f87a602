#include "editor/program.h"
