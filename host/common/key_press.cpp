/*
 * Routes a key press by its kind into the program's buffer. Ignored kinds are listed without a
 * default, so compilers can warn about an unhandled new one.
 */
#include "host/common/key_press.h"

#include "console/keyboard.h"

namespace zorv {

void deliverKey(KeyPress key, KeyBuffer& keys) {
  switch (key.kind) {
    case KeyPress::Kind::character: keys.pushCharacter(key.code); break;
    case KeyPress::Kind::scanCode: keys.pushScanCode(key.code); break;
    case KeyPress::Kind::breakRequest: keys.requestBreak(); break;
    case KeyPress::Kind::none:
    case KeyPress::Kind::toggleFullScreen:
    case KeyPress::Kind::screenshot:
    case KeyPress::Kind::fromText: break;
  }
}

}  // namespace zorv
