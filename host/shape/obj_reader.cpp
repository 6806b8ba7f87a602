#include "host/shape/obj_reader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>

namespace zorv::shape {

namespace {

// Statements of the format that carry nothing a wireframe uses.
constexpr std::string_view passedOver[] = {
    "vt",   "vn",    "vp",       "g",        "o",      "s",      "mtllib",     "cstype",    "deg",   "bmat",  "step",
    "curv", "curv2", "surf",     "parm",     "trim",   "hole",   "scrv",       "sp",        "end",   "con",   "mg",
    "lod",  "bevel", "c_interp", "d_interp", "usemap", "maplib", "shadow_obj", "trace_obj", "ctech", "stech", "call"};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isBlank(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !isBlank(text[i])) ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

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

class Parser {
public:
  explicit Parser(ObjModel& model) : model_(model) {}

  void statement(std::string_view text, int line) {
    line_ = line;
    if (text.starts_with("#")) {
      marker(text);
      return;
    }
    if (const std::size_t hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
    const std::vector<std::string_view> w = words(text);
    if (w.empty()) return;
    const std::string_view keyword = w.front();
    const std::span<const std::string_view> rest(w.data() + 1, w.size() - 1);
    if (keyword == "v") {
      vertex(rest);
    } else if (keyword == "l") {
      element(ObjElement::Kind::line, rest, 2);
    } else if (keyword == "f" || keyword == "fo") {
      element(ObjElement::Kind::face, rest, 3);
    } else if (keyword == "p") {
      for (std::string_view ref : rest) element(ObjElement::Kind::point, std::span(&ref, 1), 1);
      if (rest.empty()) fail("p needs at least one vertex");
    } else if (keyword == "usemtl") {
      material_ = rest.empty() ? std::string() : std::string(rest.front());
    } else {
      for (std::string_view known : passedOver)
        if (keyword == known) return;
      fail("unknown statement \"" + shown(keyword) + "\"");
    }
  }

private:
  [[noreturn]] void fail(const std::string& message) const { throw ObjError(line_, message); }

  double coordinate(std::string_view word) const {
    const Number n = number(word);
    if (n.outOfRange) fail("the value " + shown(word) + " is outside the single range");
    if (!n.ok) fail("\"" + shown(word) + "\" is not a number");
    return n.value;
  }

  void vertex(std::span<const std::string_view> rest) {
    // x y z, then an optional weight or a colour as some programs write it.
    if (rest.size() < 3 || rest.size() > 7) fail("v needs three coordinates");
    ObjVertex v{coordinate(rest[0]), coordinate(rest[1]), coordinate(rest[2]), line_};
    for (std::size_t i = 3; i < rest.size(); ++i) coordinate(rest[i]);
    model_.vertices.push_back(v);
  }

  std::size_t reference(std::string_view word) const {
    const std::string_view index = word.substr(0, word.find('/'));
    long long n = 0;
    const auto [end, error] = std::from_chars(index.data(), index.data() + index.size(), n);
    if (index.empty() || error != std::errc() || end != index.data() + index.size())
      fail("\"" + shown(word) + "\" is not a vertex reference");
    const auto count = static_cast<long long>(model_.vertices.size());
    // Negative references count back from the last vertex defined so far.
    const long long resolved = n < 0 ? count + n : n - 1;
    if (n == 0 || resolved < 0 || resolved >= count)
      fail("vertex " + std::string(index) + " is not defined before this line");
    return static_cast<std::size_t>(resolved);
  }

  void element(ObjElement::Kind kind, std::span<const std::string_view> refs, std::size_t least) {
    if (refs.size() < least)
      fail(std::string(kind == ObjElement::Kind::face ? "f" : "l") + " needs at least " + std::to_string(least) +
           " vertices");
    ObjElement e{kind, {}, material_, line_};
    e.vertices.reserve(refs.size());
    for (std::string_view ref : refs) e.vertices.push_back(reference(ref));
    model_.elements.push_back(std::move(e));
  }

  // "#zorv spare CODE X Y Z" and "#zorv centre N"; any other comment is just a comment.
  void marker(std::string_view text) {
    const std::vector<std::string_view> w = words(text);
    if (w.size() < 2 || w[0] != "#zorv") return;
    if (w[1] == "spare" && w.size() == 6) {
      model_.spare = ObjSpareSlot{coordinate(w[2]), coordinate(w[3]), coordinate(w[4]), coordinate(w[5]), line_};
    } else if (w[1] == "centre" && w.size() == 3) {
      centre_ = std::string(w[2]);
      centreLine_ = line_;
    }
  }

public:
  // The centre names a vertex that may come after the comment.
  void finish() {
    if (!centre_) return;
    line_ = centreLine_;
    model_.centreVertex = reference(*centre_);
  }

private:
  ObjModel& model_;
  std::string material_;
  int line_ = 0;
  std::optional<std::string> centre_;
  int centreLine_ = 0;
};

}  // namespace

ObjModel parseObj(std::string_view text) {
  // Some programs begin their text files with a UTF-8 byte-order mark.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  ObjModel model;
  Parser parser(model);
  std::string joined;
  int line = 0;
  int statementLine = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view piece = text.substr(pos, end - pos);
    pos = end + 1;
    ++line;
    if (joined.empty()) statementLine = line;
    if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    if (!piece.empty() && piece.back() == '\\') {
      piece.remove_suffix(1);
      joined.append(piece);
      joined.push_back(' ');
      continue;
    }
    if (joined.empty()) {
      parser.statement(piece, statementLine);
    } else {
      joined.append(piece);
      parser.statement(joined, statementLine);
      joined.clear();
    }
  }
  if (!joined.empty()) parser.statement(joined, statementLine);
  parser.finish();
  return model;
}

}  // namespace zorv::shape
