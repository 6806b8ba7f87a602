/*
 * Passes one line of text from a run that ends to the next one that starts. noteRescue writes the
 * path of the rescue file, and takeRescueNote reads it, deletes the note and makes the title's
 * words from it. Both take the path from rescueNotePath and do nothing when it is empty.
 */
#include "host/sdl/rescue_note.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>

#include "host/files/whole_file.h"

namespace zorv::sdl {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t longestNote = 4096;  // a path; anything longer is no note of ours

}  // namespace

std::string rescueNotePath(const Environment& environment) {
  std::string state;
  if (auto xdg = environment("XDG_STATE_HOME"); xdg && !xdg->empty() && xdg->front() == '/') {
    state = *xdg;
  } else if (auto home = environment("HOME"); home && !home->empty()) {
    state = *home + "/.local/state";
  } else {
    return {};
  }
  return state + "/zorv/last-rescue";
}

void noteRescue(const std::string& notePath, const std::string& folder, const std::string& name) {
  if (notePath.empty()) return;
  std::error_code ec;
  // Made absolute because the next run may start in another folder.
  const fs::path file = fs::absolute(fs::path(folder) / name, ec);
  if (ec) return;
  const std::string text = file.lexically_normal().string() + "\n";
  fs::create_directories(fs::path(notePath).parent_path(), ec);
  try {
    putFile(notePath, ExistingFile::replace, [&](WholeFile& out) {
      out.write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    });
  } catch (const FileWriteFailure&) {}
}

std::string takeRescueNote(const std::string& notePath, const std::string& runFolder) {
  if (notePath.empty()) return {};
  std::string text;
  {
    std::ifstream in(notePath, std::ios::binary);
    if (!in) return {};
    std::error_code ec;
    // When the size cannot be read, file_size gives the largest value of its type, so that note is
    // removed as too long.
    if (!fs::is_regular_file(notePath, ec) || fs::file_size(notePath, ec) > longestNote) {
      fs::remove(notePath, ec);
      return {};
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::error_code ec;
  // Removed before its text is judged, so that a stale note is not met again at the next start.
  fs::remove(notePath, ec);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  if (text.empty() || text.find('\n') != std::string::npos || !fs::is_regular_file(text, ec)) return {};
  const fs::path file(text);
  // Compares the folders themselves, not their spelling; an error counts as elsewhere and gives
  // the full path.
  const bool here = fs::equivalent(file.parent_path(), runFolder, ec);
  return (here ? file.filename().string() : text) + " holds the figure of the last run";
}

}  // namespace zorv::sdl
