#pragma once
// zorv-replay as a whole: the command line, the key script, the run and what it leaves behind.

#include <cstddef>
#include <iosfwd>
#include <span>
#include <string>

namespace zorv::script {

namespace ReplayExit {
inline constexpr int ran = 0;           // the run went as the script says, however the program ended
inline constexpr int outputFailed = 1;  // the snapshot or the picture could not be written
inline constexpr int badInput = 2;      // a bad command line or a key script that cannot be read
}  // namespace ReplayExit

// A longer key script is refused unread ("too large", exit 2).
inline constexpr std::size_t maxKeyScriptBytes = 16 * 1024 * 1024;

int runReplayCommand(std::span<const std::string> arguments, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace zorv::script
