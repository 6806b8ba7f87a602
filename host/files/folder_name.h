#pragma once
// Names that come into the program's folder from outside it (a file imported or dropped on the
// page, a shared link): each is checked whole, every byte of it, before anything is stored.

#include <string_view>

namespace zorv {

enum class NameRefusal {
  none,       // the program lists and opens the file under this name
  control,    // a character below 32 (NUL included) or 127
  separator,  // "/" or "\": a name that leaves the folder
  drive,      // ":": the program takes what comes before it for a drive or a device
  device,     // CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, CLOCK$, with any extension
  notShort,   // not in the 8.3 form that the file name rule gives
};

// Why a file may not come into the folder under name (its code page 437 bytes, as the program
// sees them), or none.
NameRefusal folderNameRefusal(std::string_view name);

}  // namespace zorv
