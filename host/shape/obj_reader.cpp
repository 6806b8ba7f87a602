#include "host/shape/obj_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "console/errors.h"
#include "console/single.h"

namespace zorv::shape {

namespace {

// Statements of the format that carry nothing a wireframe uses.
constexpr std::string_view passedOver[] = {
    "vt",       "vn",     "vp",     "s",          "mtllib",    "cstype", "deg",   "bmat", "step",  "parm",
    "trim",     "hole",   "scrv",   "sp",         "end",       "con",    "mg",    "lod",  "bevel", "c_interp",
    "d_interp", "usemap", "maplib", "shadow_obj", "trace_obj", "ctech",  "stech", "call"};
constexpr std::string_view freeFormElements[] = {"curv", "curv2", "surf"};

constexpr std::size_t longestWord = 4096;
constexpr std::uint32_t resolved = 0x80000000u;

bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string shown(std::string_view word) {
  constexpr std::size_t longest = 40;
  std::string text(word.substr(0, longest));
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
  if (word.size() > longest) text += "...";
  return text;
}

struct Number {
  double value = 0;
  bool ok = false;
  bool outOfRange = false;  // a number, but beyond what a double holds
};

Number number(std::string_view word) {
  // from_chars takes no plus sign; one before the digits is fine, one before another sign is not.
  if (word.size() > 1 && word.front() == '+' && word[1] != '-' && word[1] != '+') word.remove_prefix(1);
  Number n;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), n.value);
  if (end != word.data() + word.size() || word.empty()) return n;
  if (error == std::errc::result_out_of_range) {
    n.outOfRange = true;
    return n;
  }
  n.ok = error == std::errc() && std::isfinite(n.value);
  n.outOfRange = error == std::errc() && !n.ok && !std::isnan(n.value);
  return n;
}

bool inSingleRange(double v) {
  try {
    Single::fromDouble(v);
    return true;
  } catch (const FatalError&) { return false; }
}

// The text as a stream of bytes with the line continuations taken out: a backslash at the end of
// a line stands for a blank, and the statement goes on on the next line.
class Scanner {
public:
  Scanner(ObjSource& source, std::uint64_t offset, std::size_t bufferSize)
      : source_(source), offset_(offset), buffer_(bufferSize) {}

  static constexpr int end = -1;

  int peek() {
    if (!fill(1)) return end;
    return static_cast<unsigned char>(buffer_[at_]);
  }
  // The next byte; a line continuation is one blank.
  int get() {
    if (!fill(1)) return end;
    const char c = buffer_[at_];
    advance(1);
    if (c == '\n') ++line_;
    if (c != '\\') return static_cast<unsigned char>(c);
    if (!fill(1)) return ' ';
    if (buffer_[at_] == '\n') {
      advance(1);
      ++line_;
      return ' ';
    }
    if (buffer_[at_] == '\r' && fill(2) && buffer_[at_ + 1] == '\n') {
      advance(2);
      ++line_;
      return ' ';
    }
    return '\\';
  }
  // The offset of the next byte in the source.
  std::uint64_t offset() const { return offset_ + at_; }
  int line() const { return line_; }

private:
  bool fill(std::size_t n) {
    if (at_ + n <= size_) return true;
    if (at_ > 0) {
      std::memmove(buffer_.data(), buffer_.data() + at_, size_ - at_);
      offset_ += at_;
      size_ -= at_;
      at_ = 0;
    }
    while (size_ < n && !ended_) {
      const std::size_t got = source_.readAt(offset_ + size_, buffer_.data() + size_, buffer_.size() - size_);
      if (got == 0) ended_ = true;
      size_ += got;
    }
    return at_ + n <= size_;
  }
  void advance(std::size_t n) { at_ += n; }

  ObjSource& source_;
  std::uint64_t offset_;
  std::vector<char> buffer_;
  std::size_t at_ = 0, size_ = 0;
  bool ended_ = false;
  int line_ = 1;
};

// One statement's words, read one at a time.
class Statement {
public:
  explicit Statement(Scanner& scanner) : scanner_(scanner) {}

  // The next word of the statement into word; false at its end (a line end, the end of the text
  // or a comment, which is passed over to its line end).
  bool next(std::string& word) {
    word.clear();
    tooLong_ = false;
    if (ended_) return false;
    int c = 0;
    for (;;) {
      c = scanner_.peek();
      if (c == Scanner::end || c == '\n' || c == '#') {
        finish(c);
        return false;
      }
      c = scanner_.get();
      if (!isBlank(c)) break;
    }
    for (;;) {
      if (word.size() < longestWord)
        word.push_back(static_cast<char>(c));
      else
        tooLong_ = true;
      c = scanner_.peek();
      if (c == Scanner::end || c == '\n' || c == '#') return true;
      c = scanner_.get();
      if (isBlank(c)) return true;
    }
  }
  bool tooLong() const { return tooLong_; }
  // Passes over what is left of the statement.
  void skip() {
    std::string word;
    while (next(word)) {}
  }

private:
  // At the end of the statement: the line end taken, a comment passed over.
  void finish(int c) {
    ended_ = true;
    if (c == '#')
      while ((c = scanner_.peek()) != Scanner::end && c != '\n') scanner_.get();
    if (scanner_.peek() == '\n') scanner_.get();
  }

  Scanner& scanner_;
  bool ended_ = false;
  bool tooLong_ = false;
};

class Parser {
public:
  Parser(Scanner& scanner, ObjStatements& to, std::vector<std::uint32_t>& vertices)
      : scanner_(scanner), to_(to), vertices_(vertices) {}

  // One statement; false at the end of the text.
  bool statement() {
    skipBlanks();
    if (scanner_.peek() == Scanner::end) return false;
    line_ = scanner_.line();
    const std::uint64_t start = scanner_.offset();
    if (scanner_.peek() == '#') {
      comment();
      return true;
    }
    Statement words(scanner_);
    std::string keyword;
    if (!words.next(keyword)) return true;
    checkLength(words, keyword);
    if (keyword == "v") {
      vertex(words, start);
    } else if (keyword == "l") {
      element(words, ObjElementKind::line, 2, "l");
    } else if (keyword == "f" || keyword == "fo") {
      element(words, ObjElementKind::face, 3, "f");
    } else if (keyword == "p") {
      element(words, ObjElementKind::point, 1, "p");
    } else if (keyword == "usemtl") {
      names_.material = firstName(words);
    } else if (keyword == "g") {
      names_.group = firstName(words);
    } else if (keyword == "o") {
      names_.object = firstName(words);
    } else {
      for (std::string_view known : freeFormElements)
        if (keyword == known) {
          to_.freeForm(known);
          words.skip();
          return true;
        }
      for (std::string_view known : passedOver)
        if (keyword == known) {
          words.skip();
          return true;
        }
      fail("unknown statement \"" + shown(keyword) + "\"");
    }
    return true;
  }

  // The centre names a vertex that may come after the comment.
  void finish() {
    if (!centre_) return;
    line_ = centreLine_;
    to_.centreMarker(reference(*centre_));
  }

private:
  [[noreturn]] void fail(const std::string& message) const { throw ObjError(line_, message); }

  void skipBlanks() {
    for (int c = scanner_.peek(); c != Scanner::end && (isBlank(c) || c == '\n'); c = scanner_.peek()) scanner_.get();
  }

  void checkLength(const Statement& words, const std::string& word) const {
    if (words.tooLong()) fail("\"" + shown(word) + "\" is longer than " + std::to_string(longestWord) + " characters");
  }

  std::string firstName(Statement& words) {
    std::string name;
    if (words.next(name)) checkLength(words, name);
    words.skip();
    return name;
  }

  double coordinate(const std::string& word, bool single) const {
    const Number n = number(word);
    if (n.outOfRange || (n.ok && single && !inSingleRange(n.value)))
      fail("the value " + shown(word) + " is outside the single range");
    if (!n.ok) fail("\"" + shown(word) + "\" is not a number");
    return n.value;
  }

  void vertex(Statement& words, std::uint64_t start) {
    // x y z, then an optional weight or a colour as some programs write it.
    std::array<double, 3> position{};
    std::string word;
    std::size_t count = 0;
    while (words.next(word)) {
      checkLength(words, word);
      if (count == 7) fail("v needs three coordinates");
      const double value = coordinate(word, count < 3);
      if (count < 3) position[count] = value;
      ++count;
    }
    if (count < 3) fail("v needs three coordinates");
    if (start >= resolved) fail("the model is too large to read");
    to_.vertex(vertices_.size(), position, line_);
    vertices_.push_back(static_cast<std::uint32_t>(start));
  }

  std::size_t reference(std::string_view word) const {
    const std::string_view index = word.substr(0, word.find('/'));
    long long n = 0;
    const auto [end, error] = std::from_chars(index.data(), index.data() + index.size(), n);
    if (index.empty() || error != std::errc() || end != index.data() + index.size())
      fail("\"" + shown(word) + "\" is not a vertex reference");
    const auto count = static_cast<long long>(vertices_.size());
    // Negative references count back from the last vertex defined so far.
    const long long found = n < 0 ? count + n : n - 1;
    if (n == 0 || found < 0 || found >= count) fail("vertex " + shown(index) + " is not defined before this line");
    return static_cast<std::size_t>(found);
  }

  void element(Statement& words, ObjElementKind kind, std::size_t least, const char* keyword) {
    to_.beginElement(kind, names_, line_);
    std::string word;
    std::size_t count = 0;
    while (words.next(word)) {
      checkLength(words, word);
      to_.reference(reference(word));
      ++count;
    }
    if (count < least)
      fail(kind == ObjElementKind::point
               ? "p needs at least one vertex"
               : std::string(keyword) + " needs at least " + std::to_string(least) + " vertices");
    to_.endElement();
  }

  // "#zorv spare CODE X Y Z", "#zorv centre N" and "#zorv entries N"; any other comment is just a
  // comment.
  void comment() {
    scanner_.get();
    Statement words(scanner_);
    std::string w[6];
    std::size_t n = 0;
    std::string word;
    while (words.next(word)) {
      if (n < 6) w[n] = word;
      ++n;
    }
    if (n < 2 || w[0] != "zorv") return;
    if (w[1] == "spare" && n == 6) {
      to_.spareMarker(ObjSpareSlot{coordinate(w[2], false), coordinate(w[3], false), coordinate(w[4], false),
                                   coordinate(w[5], false)});
    } else if (w[1] == "centre" && n == 3) {
      centre_ = w[2];
      centreLine_ = line_;
    } else if (w[1] == "entries" && n == 3) {
      to_.entriesMarker(w[2]);
    }
  }

  Scanner& scanner_;
  ObjStatements& to_;
  std::vector<std::uint32_t>& vertices_;
  ObjNames names_;
  int line_ = 0;
  std::optional<std::string> centre_;
  int centreLine_ = 0;
};

}  // namespace

std::size_t TextObjSource::readAt(std::uint64_t offset, char* buffer, std::size_t size) {
  if (offset >= text_.size()) return 0;
  const std::size_t n = std::min<std::size_t>(size, text_.size() - static_cast<std::size_t>(offset));
  std::memcpy(buffer, text_.data() + offset, n);
  return n;
}

void ObjReader::read(ObjStatements& to, const std::function<bool()>& stop) {
  vertices_.clear();
  // Some programs begin their text files with a UTF-8 byte-order mark.
  char mark[3] = {};
  const bool marked = source_.readAt(0, mark, 3) == 3 && std::string_view(mark, 3) == "\xEF\xBB\xBF";
  Scanner scanner(source_, marked ? 3 : 0, 64 * 1024);
  Parser parser(scanner, to, vertices_);
  while (parser.statement())
    if (stop && stop()) return;
  parser.finish();
}

std::uint32_t ObjReader::vertexId(std::size_t vertex,
                                  const std::function<std::uint32_t(const std::array<double, 3>&)>& intern) {
  std::uint32_t& slot = vertices_.at(vertex);
  if (slot & resolved) return slot & ~resolved;
  // The statement read once more, as it was read the first time: "v", then three numbers.
  Scanner scanner(source_, slot, 256);
  Statement words(scanner);
  std::string word;
  words.next(word);
  std::array<double, 3> position{};
  for (double& c : position) {
    words.next(word);
    c = number(word).value;
  }
  const std::uint32_t id = intern(position);
  slot = id | resolved;
  return id;
}

void readObjText(std::string_view text, ObjStatements& to) {
  TextObjSource source(text);
  ObjReader(source).read(to);
}

}  // namespace zorv::shape
