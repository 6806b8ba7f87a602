#pragma once

#include "console/console.h"

namespace zorv {

// The names of the current directory's files, 12 characters each, six to a row on 80 columns;
// "File not found" before anything is written when there is none.
void listDirectory(Console& console);

}  // namespace zorv
