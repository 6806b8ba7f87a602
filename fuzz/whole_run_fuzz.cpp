// Whole runs of both builds from arbitrary key sequences, on files in memory or in a scratch
// folder. Checked while the run goes on: nextSlot and visitSlot are whole slot numbers inside the
// point list, the screen's mode, text cursor and colour set are ones it can have. Checked at the
// end: the run ended in one of its three ways (or is still running when the keys are used up),
// with the status, message and rescue line that way gives, and the folder holds nothing but the
// files the run may have written there.
//
// The first byte chooses the set-up: bit 0 the scratch folder instead of memory, bit 1 a shape
// file CUBE.SHP, bit 2 an old RESCUE00.SHP, bit 3 all hundred rescue names taken, bit 4 (folder
// only) a folder DIR, a FIFO PIPE and a link ZERO to /dev/zero, bit 5 a file F.SHP whose length
// (two bytes, low first) and bytes follow. The rest are keys (key_bytes.h).

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "console/errors.h"
#include "console/letter_case.h"
#include "editor/program.h"
#include "fuzz_check.h"
#include "host/files/posix_file_system.h"
#include "key_bytes.h"
#include "model/drawing_state.h"
#include "model/variant_profile.h"
#include "shapefile/shape_file.h"
#include "support/test_host.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

enum Setup : unsigned {
  onDisk = 1u << 0,
  cubeFile = 1u << 1,
  oldRescueFile = 1u << 2,
  allRescueNamesTaken = 1u << 3,
  specialEntries = 1u << 4,
  givenFile = 1u << 5,
};

const std::string cubeText = " 3 \r\n 0  0  0  0 \r\n 1  10 -20  30 \r\n 0  0  0  0 \r\n\x1a";

bool wholeSlot(zorv::Single v) {
  const double f = v.value();
  return f >= 1.0f && f <= static_cast<float>(zorv::highestSlot) && std::trunc(f) == f;
}

std::string rescueName(int n, bool lowerCase = false) {
  char name[16];
  std::snprintf(name, sizeof name, lowerCase ? "rescue%02d.shp" : "RESCUE%02d.SHP", n);
  return name;
}

// The scratch folder, in a private parent so that anything written beside it shows. The parent
// lies in $ZORV_FUZZ_SCRATCH when set (the fuzz script removes that folder at its end, since
// libFuzzer may end a process without running exit handlers).
struct Scratch {
  Scratch() {
    const char* given = std::getenv("ZORV_FUZZ_SCRATCH");
    const fs::path base = given && *given          ? fs::path(given)
                          : fs::exists("/dev/shm") ? fs::path("/dev/shm")
                                                   : fs::temp_directory_path();
    std::string pattern = (base / "zorv-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    parent = pattern;
    dir = parent / "cwd";
    fs::create_directory(dir);
    std::atexit([] {
      std::error_code e;
      fs::remove_all(instance().parent, e);
    });
  }
  static Scratch& instance() {
    static Scratch scratch;
    return scratch;
  }
  void clear() {
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
  }
  fs::path parent, dir;
};

class CheckingHost : public zorv::test::TestHost {
public:
  CheckingHost(const zorv::DrawingState& state, const zorv::VariantProfile& profile)
      : state_(state), profile_(profile) {}
  void pumpKeys(zorv::KeyBuffer& buffer) override {
    check(*screen_);
    // No command changes the figure between the last keys and a read that fails.
    nextSlotAtLastKeys = state_.nextSlot;
    TestHost::pumpKeys(buffer);
  }
  zorv::Single nextSlotAtLastKeys;
  void watch(const zorv::ScreenState& screen) { screen_ = &screen; }

  void check(const zorv::ScreenState& screen) const {
    // Only the start state sets the start values; before it every field is zero.
    if (!state_.nextSlot.isZero()) {
      ZORV_FUZZ_CHECK(wholeSlot(state_.nextSlot));
      ZORV_FUZZ_CHECK(wholeSlot(state_.visitSlot));
    }
    const bool text = screen.mode() == zorv::ScreenMode::textMode;
    ZORV_FUZZ_CHECK(text || screen.mode() == profile_.graphicsMode);
    ZORV_FUZZ_CHECK(screen.columns() == (text ? 80 : screen.width() / 8));
    ZORV_FUZZ_CHECK(screen.textRow() >= 1 && screen.textRow() <= zorv::ScreenState::rows);
    ZORV_FUZZ_CHECK(screen.textColumn() >= 1 && screen.textColumn() <= screen.columns());
    ZORV_FUZZ_CHECK(screen.colourSet() == 0 || screen.colourSet() == 1);
  }

private:
  const zorv::DrawingState& state_;
  const zorv::VariantProfile& profile_;
  const zorv::ScreenState* screen_ = nullptr;
};

bool raisable(int code) {
  using namespace zorv::ErrorCode;
  for (int c : {overflow, divisionByZero, badFileNumber, fileNotFound, badFileMode, deviceIoError, diskFull,
                inputPastEnd, tooManyFiles, diskWriteProtect, diskNotReady, diskMediaError})
    if (code == c) return true;
  return false;
}

void writeFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void runOnce(unsigned setup, const Bytes& given, std::span<const std::uint8_t> keys,
             const zorv::VariantProfile& profile) {
  const bool disk = setup & onDisk;
  Scratch* scratch = disk ? &Scratch::instance() : nullptr;
  if (scratch) scratch->clear();

  std::vector<std::pair<std::string, Bytes>> startFiles;
  if (setup & cubeFile) {
    Bytes cube(cubeText.begin(), cubeText.end());
    cube.resize(128, 0);
    startFiles.push_back({"CUBE.SHP", cube});
  }
  if (setup & oldRescueFile) startFiles.push_back({"RESCUE00.SHP", {'o', 'l', 'd'}});
  if (setup & allRescueNamesTaken)
    for (int n = 0; n < 100; ++n) startFiles.push_back({rescueName(n, n % 2 == 0), {'x'}});
  if (setup & givenFile) startFiles.push_back({"F.SHP", given});

  zorv::MemoryFileSystem memory;
  std::unique_ptr<zorv::PosixFileSystem> posix;
  zorv::FileSystem* files = &memory;
  if (scratch) {
    for (const auto& [name, bytes] : startFiles) writeFile(scratch->dir / name, bytes);
    if (setup & specialEntries) {
      fs::create_directory(scratch->dir / "DIR");
      ::mkfifo((scratch->dir / "PIPE").c_str(), 0644);
      fs::create_symlink("/dev/zero", scratch->dir / "ZERO");
    }
    posix = std::make_unique<zorv::PosixFileSystem>(scratch->dir.string());
    files = posix.get();
  } else {
    for (const auto& [name, bytes] : startFiles) memory.files[name] = bytes;
  }

  auto state = std::make_unique<zorv::DrawingState>();
  CheckingHost host(*state, profile);
  zorv::fuzz::addKeyItems(host, keys);
  zorv::Console console(profile.graphicsMode, host, *files);
  host.watch(console.screen);
  const zorv::RunResult result = zorv::runProgram(console, profile, *state);

  host.check(console.screen);
  ZORV_FUZZ_CHECK(host.runEndedCalls() == 1);
  ZORV_FUZZ_CHECK(host.result().kind == result.kind && host.result().rescue == result.rescue);
  // A failed read (its messages, on the text screen of the dialogue) rescues the figure from
  // before the read, not the mixture it leaves in the state.
  const bool failedRead =
      result.kind == zorv::RunEndKind::error &&
      (result.errorCode == zorv::ErrorCode::inputPastEnd || result.errorCode == zorv::ErrorCode::overflow) &&
      console.screen.mode() == zorv::ScreenMode::textMode;
  const zorv::Single rescuedCount = failedRead ? host.nextSlotAtLastKeys : state->nextSlot;
  const bool figure = rescuedCount > zorv::Single(1);
  switch (result.kind) {
    case zorv::RunEndKind::running:
      ZORV_FUZZ_CHECK(!result.endStatus && !result.errorCode && result.message.empty() && result.rescue.empty());
      return;
    case zorv::RunEndKind::end:
      ZORV_FUZZ_CHECK(result.endStatus == 0 && !result.errorCode && result.message.empty());
      ZORV_FUZZ_CHECK(result.rescue.empty());
      ZORV_FUZZ_CHECK(console.screen.mode() == zorv::ScreenMode::textMode);
      break;
    case zorv::RunEndKind::breakStop:
      ZORV_FUZZ_CHECK(result.endStatus == 3 && !result.errorCode && result.message == "*Break*");
      ZORV_FUZZ_CHECK(console.screen.mode() == zorv::ScreenMode::textMode);
      break;
    case zorv::RunEndKind::closed: ZORV_FUZZ_BROKEN("the script host never ends a run from outside"); return;
    case zorv::RunEndKind::error: {
      ZORV_FUZZ_CHECK(result.endStatus == 3 && result.errorCode && raisable(*result.errorCode));
      const std::string prefix = std::string(zorv::errorMessage(*result.errorCode)) + " at address ";
      ZORV_FUZZ_CHECK(result.message.rfind(prefix, 0) == 0 && result.message.size() == prefix.size() + 9);
      break;
    }
  }
  if (result.kind != zorv::RunEndKind::end) {
    ZORV_FUZZ_CHECK(figure != result.rescue.empty());
    const std::vector<std::string> listed = files->listFiles();
    auto present = [&](const std::string& name) {
      return std::any_of(listed.begin(), listed.end(),
                         [&](const std::string& e) { return zorv::sameIgnoringCase(e, name); });
    };
    if (result.rescue == "Figure not saved") {
      // Nothing here can fail but the names.
      for (int n = 0; n < 100; ++n) ZORV_FUZZ_CHECK(present(rescueName(n)));
    } else if (figure) {
      const std::string lead = "Figure saved in ";
      ZORV_FUZZ_CHECK(result.rescue.rfind(lead, 0) == 0);
      const std::string name = result.rescue.substr(lead.size());
      ZORV_FUZZ_CHECK(name.size() == 12 && name.rfind("RESCUE", 0) == 0 && name.substr(8) == ".SHP");
      ZORV_FUZZ_CHECK(std::isdigit(static_cast<unsigned char>(name[6])) &&
                      std::isdigit(static_cast<unsigned char>(name[7])));
      if (setup & (oldRescueFile | allRescueNamesTaken)) ZORV_FUZZ_CHECK(name != "RESCUE00.SHP");
      // An ordinary shape file of the figure.
      auto in = files->openInput(name);
      zorv::ShapeFileSource source(*in);
      auto back = std::make_unique<zorv::DrawingState>();
      zorv::initDrawingState(*back);
      try {
        zorv::readShapeFile(source, *back, profile);
        ZORV_FUZZ_CHECK(back->nextSlot == rescuedCount);
      } catch (const zorv::FatalError& e) {
        // Halving and doubling may leave the range at its very top; nothing else.
        ZORV_FUZZ_CHECK(e.code == zorv::ErrorCode::overflow);
      }
    }
  }
  if (scratch) {
    for (const auto& entry : fs::directory_iterator(scratch->parent)) ZORV_FUZZ_CHECK(entry.path().filename() == "cwd");
    for (const auto& entry : fs::directory_iterator(scratch->dir)) {
      const std::string name = entry.path().filename().string();
      if ((setup & specialEntries) && (name == "DIR" || name == "PIPE" || name == "ZERO")) continue;
      // No temporary file stays behind, and everything there is an ordinary file of the rule.
      ZORV_FUZZ_CHECK(entry.is_regular_file() && !entry.is_symlink());
      ZORV_FUZZ_CHECK(zorv::fitsShortName(name));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  if (bytes.empty()) return 0;
  const unsigned setup = bytes[0];
  bytes = bytes.subspan(1);
  Bytes given;
  if (setup & givenFile) {
    if (bytes.size() < 2) return 0;
    const std::size_t length = std::min(std::size_t{bytes[0]} | std::size_t{bytes[1]} << 8, bytes.size() - 2);
    given.assign(bytes.begin() + 2, bytes.begin() + 2 + static_cast<std::ptrdiff_t>(length));
    bytes = bytes.subspan(2 + length);
  }
  runOnce(setup, given, bytes, zorv::colourProfile);
  runOnce(setup, given, bytes, zorv::highResolutionProfile);
  return 0;
}
