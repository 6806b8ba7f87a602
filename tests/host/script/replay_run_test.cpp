/*
 * Runs the whole replay command in this process, with string streams in place of standard input,
 * output and error, and checks its exit status and messages. The helper replay() gathers the three
 * results of a run for each test. The tests cover the options that end a run early, the size limit
 * on key scripts, scripts that cannot be read, and outputs that would destroy the script or each
 * other. The last of these works on real files in a temporary folder of its own.
 */
#include "host/script/replay_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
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
  // Hands out the same chunk again each time the reader has used it up and never reports the end.
  // The count therefore grows by 4096 at a time and includes blanks handed over but not yet read.
  int_type underflow() override {
    handedOut += chunk_.size();
    setg(chunk_.data(), chunk_.data(), chunk_.data() + chunk_.size());
    return traits_type::to_int_type(' ');
  }

private:
  std::string chunk_ = std::string(4096, ' ');
};

struct Replay {
  // Stands for no result yet; replay() overwrites it with the command's status.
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

// Neither the unknown build NOPE nor the key script that does not exist is reported: --version is
// answered first, with nothing on standard error.
TEST(ReplayCommand, VersionAndHelpWinOverTheRestOfTheLine) {
  std::istringstream noKeys;
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--version"}, {"--build", "NOPE", "--version"}, {"--keys", "missing", "--version"}}) {
    const Replay r = replay(arguments, noKeys);
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.out, "zorv-replay " ZORV_VERSION "\n");
    EXPECT_EQ(r.err, "");
  }
  const Replay help = replay({"--help"}, noKeys);
  EXPECT_EQ(help.exit, 0);
  EXPECT_NE(help.out.find("zorv-replay --help | --version"), std::string::npos);
}

TEST(ReplayKeyScript, AnEndlessScriptIsRefusedWithoutReadingItAll) {
  EndlessBlanks endless;
  std::istream in(&endless);
  const Replay r = replay({"--build", "ZORV", "--keys", "-"}, in);
  EXPECT_EQ(r.exit, ReplayExit::badInput);
  EXPECT_NE(r.err.find("too large"), std::string::npos) << r.err;
  // The 128 KiB on top leave room for a reader that takes its input in blocks and so runs somewhat
  // past the limit before it stops.
  EXPECT_LE(endless.handedOut, maxKeyScriptBytes + 128 * 1024);

  std::istringstream none;
  // The same through a path: /dev/zero has no end either, and its size cannot be learned
  // beforehand. The empty stream shows that the script does not come from standard input.
  const Replay fromDevice = replay({"--build", "ZORVH", "--keys", "/dev/zero"}, none);
  EXPECT_EQ(fromDevice.exit, ReplayExit::badInput);
  EXPECT_NE(fromDevice.err.find("the key script /dev/zero is too large"), std::string::npos) << fromDevice.err;
}

TEST(ReplayKeyScript, SixteenMebibytesAreTheLimit) {
  // Line ends make no script items, so a file of exactly the limit runs as an empty script, and
  // one more byte is refused for its size alone.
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

// An output that would write over the key script, through any name, or two outputs on one file:
// refused before anything runs, the script as it was.
TEST(ReplayOutputs, NoneWritesOverTheScriptOrTheOther) {
  // The random number keeps test runs at the same time out of each other's folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("zorv-replay-outputs-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir / "sub");
  const std::string keys = (dir / "keys.txt").string();
  std::ofstream(keys) << "\"X\"\n";
  // A hard link is a second name for the same file with nothing in its path to show it, so
  // comparing path names would miss this case.
  std::filesystem::create_hard_link(keys, dir / "hard.txt");
  struct Case {
    std::vector<std::string> outputs;
    std::string said;
  };
  // Neither output exists yet, so here the two names must be matched as paths: sub/../other leads
  // back to other.
  const std::string other = (dir / "other").string();
  for (const Case& c : {
           Case{{"--png", keys}, "--png " + keys + " is the key script " + keys + ": it would be written over"},
           Case{{"--dump", (dir / "sub/../keys.txt").string()}, "--dump " + (dir / "sub/../keys.txt").string()},
           Case{{"--png", (dir / "hard.txt").string()}, "--png " + (dir / "hard.txt").string() + " is the key script"},
           Case{{"--dump", other, "--png", (dir / "sub/../other").string()}, "--dump and --png name one file"},
       }) {
    std::vector<std::string> arguments{"--build", "ZORV", "--keys", keys};
    arguments.insert(arguments.end(), c.outputs.begin(), c.outputs.end());
    std::istringstream none;
    const Replay r = replay(arguments, none);
    EXPECT_EQ(r.exit, ReplayExit::badInput) << c.said;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    // Read back after each case: a refusal that came after the output was opened would already
    // have emptied the script.
    std::ifstream in(keys);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "\"X\"\n");
    EXPECT_FALSE(std::filesystem::exists(other));
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zorv::script
