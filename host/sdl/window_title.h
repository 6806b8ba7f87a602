#pragma once
// What the window's title says: the build's name, a hint while Caps Lock is off (every letter
// command wants capitals), and for a few seconds what F12 did.

#include <string>
#include <string_view>

#include "host/common/millis.h"

namespace zorv::sdl {

// What the title adds while Caps Lock is off; full screen shows it beside the picture.
inline constexpr std::string_view capsLockOffHint = "Caps Lock is off";

class WindowTitle {
public:
  static constexpr Millis noticeMs = 4000;

  explicit WindowTitle(std::string_view buildName) : buildName_(buildName) {}

  void setCapsLock(bool on) { capsLockOn_ = on; }
  void showNotice(std::string text, Millis now) {
    notice_ = std::move(text);
    noticeEnds_ = now + noticeMs;
  }

  // The title as of this moment.
  std::string text(Millis now) const {
    if (!notice_.empty() && now < noticeEnds_) return buildName_ + " - " + notice_;
    if (!capsLockOn_) return buildName_ + " - " + std::string(capsLockOffHint);
    return buildName_;
  }

private:
  std::string buildName_;
  bool capsLockOn_ = false;
  std::string notice_;
  Millis noticeEnds_ = 0;
};

}  // namespace zorv::sdl
