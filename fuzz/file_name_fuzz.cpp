// The file name rule over arbitrary texts: a name it gives is a short name of this one
// directory that the rule gives back unchanged; anything else is "Bad file number" or a drive
// without a disk.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/errors.h"
#include "console/file_name.h"
#include "fuzz_check.h"
#include "host/files/posix_file_system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view typed(reinterpret_cast<const char*>(data), size);
  std::string name;
  try {
    name = zorv::hostFileName(typed);
  } catch (const zorv::FatalError& e) {
    ZORV_FUZZ_CHECK(e.code == zorv::ErrorCode::badFileNumber || e.code == zorv::ErrorCode::diskNotReady);
    return 0;
  }
  ZORV_FUZZ_CHECK(!name.empty() && name.size() <= 12);
  ZORV_FUZZ_CHECK(name != "." && name != "..");
  ZORV_FUZZ_CHECK(name.find('/') == std::string::npos && name.find('\\') == std::string::npos);
  ZORV_FUZZ_CHECK(zorv::fitsShortName(name));
  if (name.find(':') == std::string::npos) ZORV_FUZZ_CHECK(zorv::hostFileName(name) == name);
  return 0;
}
