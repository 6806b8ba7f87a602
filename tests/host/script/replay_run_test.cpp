#include "host/script/replay_run.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace zorv::script {
namespace {

// An endless stream of blanks that counts what it hands out.
class EndlessBlanks : public std::streambuf {
public:
  std::size_t handedOut = 0;

protected:
  int_type underflow() override {
    handedOut += chunk_.size();
    setg(chunk_.data(), chunk_.data(), chunk_.data() + chunk_.size());
    return traits_type::to_int_type(' ');
  }

private:
  std::string chunk_ = std::string(4096, ' ');
};

struct Replay {
  int exit = -1;
  std::string out, err;
};

Replay replay(const std::vector<std::string>& arguments, std::istream& in) {
  std::ostringstream out, err;
  Replay r;
  r.exit = runReplayCommand(arguments, in, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

TEST(ReplayKeyScript, AnEndlessScriptIsRefusedWithoutReadingItAll) {
  EndlessBlanks endless;
  std::istream in(&endless);
  const Replay r = replay({"--build", "ZORV", "--keys", "-"}, in);
  EXPECT_EQ(r.exit, ReplayExit::badInput);
  EXPECT_NE(r.err.find("too large"), std::string::npos) << r.err;
  EXPECT_LE(endless.handedOut, maxKeyScriptBytes + 128 * 1024);

  std::istringstream none;
  const Replay fromDevice = replay({"--build", "ZORVH", "--keys", "/dev/zero"}, none);
  EXPECT_EQ(fromDevice.exit, ReplayExit::badInput);
  EXPECT_NE(fromDevice.err.find("the key script /dev/zero is too large"), std::string::npos) << fromDevice.err;
}

TEST(ReplayKeyScript, SixteenMebibytesAreTheLimit) {
  const std::string blanks(maxKeyScriptBytes, '\n');
  std::istringstream atLimit(blanks);
  EXPECT_EQ(replay({"--build", "ZORV", "--keys", "-"}, atLimit).exit, ReplayExit::ran);
  std::istringstream aboveLimit(blanks + "\n");
  const Replay r = replay({"--build", "ZORV", "--keys", "-"}, aboveLimit);
  EXPECT_EQ(r.exit, ReplayExit::badInput);
  EXPECT_NE(r.err.find("from standard input is too large"), std::string::npos) << r.err;
}

TEST(ReplayKeyScript, AFolderIsNotAScript) {
  std::istringstream none;
  const Replay r = replay({"--build", "ZORV", "--keys", "/"}, none);
  EXPECT_EQ(r.exit, ReplayExit::badInput);
  EXPECT_NE(r.err.find("cannot read the key script /"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace zorv::script
