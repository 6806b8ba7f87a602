#include "support/pc_keyboard.h"  // refused
