#pragma once
// What the logic needs of a platform. Three hosts implement it: the SDL2 window, the web page
// and the headless script host; nothing in the logic can tell them apart.

#include <optional>
#include <string>

namespace zorv {

class KeyBuffer;
class ScreenState;

// closed: the host ended the run from outside the program (HostEndsRun).
enum class RunEndKind { running, end, error, breakStop, closed };

struct RunResult {
  RunEndKind kind = RunEndKind::running;
  std::optional<int> endStatus;  // 0 orderly or closed, 3 error or break; none while running
  std::optional<int> errorCode;  // the fatal error's code
  std::string message;           // the stop's message line as the screen shows it; empty otherwise
  std::string rescue;            // where the stop saved the figure ("Figure saved in ..."), if it tried
};

// Thrown by a host from pumpKeys, pollFoundNothing or waitForKey when the user ends the run
// outside the program (the window closed, a signal to end). The run lifecycle rescues the
// figure as the stops do and ends the run without writing on the screen.
struct HostEndsRun {};

class Host {
public:
  virtual ~Host() = default;
  // pollKey and waitForKey (console.h), on an empty buffer: move the platform's keys into it.
  virtual void pumpKeys(KeyBuffer& keys) = 0;
  // pollKey, when it found nothing: show what changed (the screen as the program shows it now,
  // in the edit loop with the cursor pixel set), and sleep until something can change the
  // picture (a key, a window event, the next blink).
  virtual void pollFoundNothing(const ScreenState& screen) = 0;
  // waitForKey (line input), when no key came: sleep until one does, showing the screen.
  virtual void waitForKey(const ScreenState& screen) = 0;
  // flushTypeAhead, just before it empties the buffer (the edit loop, its cursor pixel put back):
  // a host whose platform queues keys on its own moves them in now, so that the flush discards
  // them as the keyboard's would be. (The script host hands out keys only on a poll or read.)
  virtual void beforeFlush(KeyBuffer& keys, const ScreenState& screen) {
    (void)keys;
    (void)screen;
  }
  // pollKey and waitForKey, before a key the program types for the user (console.h): show the
  // screen as it stands, and give the eye a moment to follow the typing.
  virtual void beforeTypedKey(const ScreenState& screen) { (void)screen; }
  // The bell and warningSound (console.h): a tone, behind any still playing.
  virtual void tone(int hertz, int milliseconds) = 0;
  // runProgram, once, when the run has ended: how, with the final screen (which the window and
  // the page keep until a key).
  virtual void runEnded(const RunResult& result, const ScreenState& screen) = 0;
};

}  // namespace zorv
