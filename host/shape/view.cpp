#include "host/shape/view.h"

#include <cctype>
#include <deque>
#include <stdexcept>

#include "console/console.h"
#include "console/errors.h"
#include "console/keyboard.h"
#include "editor/commands.h"
#include "editor/edit_loop.h"
#include "editor/help_screen.h"
#include "editor/key_tables.h"
#include "geometry/redraw.h"
#include "geometry/rotation.h"
#include "host/shape/tool_error.h"
#include "editor/file_commands.h"

namespace zorv::shape {

namespace {

// The name the file has in the run's directory; it shows only in the dialogue.
constexpr std::string_view fileNameInRun = "FIGURE.SHP";

// Hands out the keys of one command at a time; a poll with none waiting finds nothing.
class FeedHost : public Host {
public:
  void give(std::string_view characters) {
    for (char c : characters) keys_.push_back(static_cast<unsigned char>(c));
  }
  void captureInto(ScreenState* screen) { capture_ = screen; }

  void pumpKeys(KeyBuffer& keys) override {
    if (keys_.empty()) return;
    keys.pushCharacter(keys_.front());
    keys_.pop_front();
  }
  void pollFoundNothing(const ScreenState& screen) override {
    if (capture_) *capture_ = screen;
  }
  void waitForKey(const ScreenState&) override {
    throw std::logic_error("the program waited for a key zorv-shape does not give");
  }
  void tone(int, int) override {}
  void runEnded(const RunResult&, const ScreenState&) override {}

private:
  std::deque<unsigned char> keys_;
  ScreenState* capture_ = nullptr;
};

class InputBytes : public InputFile {
public:
  explicit InputBytes(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  int readByte() override { return position_ < bytes_.size() ? bytes_[position_++] : -1; }

private:
  const std::vector<std::uint8_t>& bytes_;
  std::size_t position_ = 0;
};

// A directory that holds the one figure file and takes nothing new.
class OneFileDirectory : public FileSystem {
public:
  explicit OneFileDirectory(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  std::vector<std::string> listFiles() override { return {std::string(fileNameInRun)}; }
  std::unique_ptr<InputFile> openInput(const std::string& name) override {
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper != fileNameInRun) fatalErrorStop(ErrorCode::fileNotFound);
    return std::make_unique<InputBytes>(bytes_);
  }
  std::unique_ptr<OutputFile> createOutput(const std::string&, ExistingFile) override {
    fatalErrorStop(ErrorCode::diskWriteProtect);
  }

private:
  const std::vector<std::uint8_t>& bytes_;
};

}  // namespace

std::optional<RotationPlane> turnPlane(char key) {
  const int code = std::toupper(static_cast<unsigned char>(key));
  if (code != 'X' && code != 'Y' && code != 'Z') return std::nullopt;
  for (const PlainKeyEntry& entry : plainKeyTable)
    if (entry.match == KeyMatch::code && entry.code == code && entry.then.state == ProgramState::rotation)
      return entry.then.plane;
  return std::nullopt;
}

ShownFigure showFigure(const std::vector<std::uint8_t>& shapeFile, const std::string& name, const ViewOptions& view) {
  const VariantProfile& profile = *view.profile;
  FeedHost host;
  OneFileDirectory directory(shapeFile);
  Console console(profile.graphicsMode, host, directory);
  ShownFigure shown;
  shown.state = std::make_unique<DrawingState>();
  DrawingState& state = *shown.state;
  std::string where = "on the way to the drawing screen";

  auto redraw = [&] { redrawScene(state, profile, console.screen); };
  auto pass = [&] { editLoopPass(console, profile, state); };
  try {
    initDrawingState(state);
    host.give(" ");
    showHelpScreen(console, profile);
    leaveHelpScreen(console.screen, profile);
    redraw();
    // Each key below is taken by one pass of the edit loop, which shows the cursor and the
    // status row before it polls; the last pass finds no key.
    while (state.viewDistance != Single(view.distance)) {
      pass();
      if (state.viewDistance > Single(view.distance))
        lessenViewDistance(state);
      else
        increaseViewDistance(state);
      redraw();
    }
    if (profile.helpExitColourSet && view.colourSet == 0) {
      pass();
      toggleColourSet(console.screen, state);
    }
    pass();
    where = "while reading the file";
    host.give("Y");
    host.give(fileNameInRun);
    host.give("\r");
    readShape(console, state, profile);
    where = "in the redraw after reading";
    redraw();
    int step = 0;
    for (char key : view.turnKeys) {
      const std::optional<RotationPlane> plane = turnPlane(key);
      if (!plane) throw std::logic_error("not a turn key");
      ++step;
      const std::string turn = "turn " + std::to_string(step) + " (" +
                               std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(key)))) + ")";
      where = "where the edit loop shows the cursor before " + turn;
      pass();
      where = "in " + turn;
      turnPoints(state, *plane);
      where = "in the redraw after " + turn;
      redraw();
    }
    shown.drawing = std::make_unique<ScreenState>(console.screen);
    where = "where the edit loop shows the cursor after the last key";
    shown.screen = std::make_unique<ScreenState>(console.screen);
    host.captureInto(shown.screen.get());
    pass();
  } catch (const FatalError& error) {
    throw ToolError{ShapeExit::programStops, name + ": " + std::string(profile.buildName) + " stops with \"" +
                                                 std::string(errorMessage(error.code)) + "\" " + where};
  }
  return shown;
}

}  // namespace zorv::shape
