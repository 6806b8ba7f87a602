#include "host/shape/from_obj.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>

#include "console/errors.h"
#include "host/shape/number_texts.h"

namespace zorv::shape {

namespace {

using Position = std::array<double, 3>;

// Past these many distinct positions or edges the entries are no longer counted.
constexpr std::size_t countLimit = std::size_t{1} << 18;

std::optional<Single> singleOf(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  try {
    return Single::fromDouble(v);
  } catch (const FatalError&) {
    return std::nullopt;  // above the range once rounded
  }
}

Single toSingle(double v) {
  // The reader holds every coordinate to the single range, and a fit brings it nearer zero.
  const std::optional<Single> s = singleOf(v);
  return s ? *s : Single();
}

// Where a model's positions go in the figure: with a fit, centred on their box and scaled so
// that its longest side is fit units; then the model's y and z negated.
class Placement {
public:
  template <typename PositionAt>
  Placement(std::optional<double> fit, std::size_t count, PositionAt positionAt) : fitted_(fit.has_value()) {
    if (!fit || count == 0) return;
    Position low = positionAt(0), high = low;
    for (std::size_t i = 0; i < count; ++i)
      for (std::size_t a = 0; a < 3; ++a) {
        low[a] = std::min(low[a], positionAt(i)[a]);
        high[a] = std::max(high[a], positionAt(i)[a]);
      }
    double extent = 0;
    for (std::size_t a = 0; a < 3; ++a) {
      centre_[a] = low[a] / 2 + high[a] / 2;
      extent = std::max(extent, high[a] - low[a]);
    }
    if (extent > 0 && std::isfinite(extent)) scale_ = *fit / extent;
  }
  PointSlot slot(Single code, const Position& v) const {
    double c[3];
    for (std::size_t a = 0; a < 3; ++a) c[a] = fitted_ ? (v[a] - centre_[a]) * scale_ : v[a];
    return {code, toSingle(c[0]), toSingle(-c[1]), toSingle(-c[2])};
  }

private:
  bool fitted_;
  Position centre_{0, 0, 0};
  double scale_ = 1;
};

std::uint64_t mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return h;
}

// The same position by value: one zero, whatever its sign.
Position plain(Position p) {
  for (double& c : p)
    if (c == 0) c = 0;
  return p;
}

std::uint64_t hashOf(const Position& p) {
  std::uint64_t h = 0;
  for (double c : p) h = mix(h ^ std::bit_cast<std::uint64_t>(c));
  return h;
}

// Ids of values in an open-addressing table; the caller keeps the values.
class IdTable {
public:
  // The id whose value equals, among those hashed alike; none: 0xFFFFFFFF.
  template <typename Same>
  std::uint32_t find(std::uint64_t hash, Same same) const {
    if (slots_.empty()) return none;
    for (std::size_t i = hash & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i] == 0) return none;
      if (same(slots_[i] - 1)) return slots_[i] - 1;
    }
  }
  template <typename HashOf>
  void insert(std::uint64_t hash, std::uint32_t id, HashOf hashOfId) {
    if ((count_ + 1) * 2 > slots_.size()) grow(hashOfId);
    place(hash, id);
    ++count_;
  }
  static constexpr std::uint32_t none = 0xFFFFFFFFu;

private:
  void place(std::uint64_t hash, std::uint32_t id) {
    std::size_t i = hash & (slots_.size() - 1);
    while (slots_[i] != 0) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = id + 1;
  }
  template <typename HashOf>
  void grow(HashOf hashOfId) {
    std::vector<std::uint32_t> old(std::max<std::size_t>(64, slots_.size() * 2), 0);
    old.swap(slots_);
    for (std::uint32_t slot : old)
      if (slot != 0) place(hashOfId(slot - 1), slot - 1);
  }
  std::vector<std::uint32_t> slots_;
  std::size_t count_ = 0;
};

// The positions the model's elements use, each once.
class Positions {
public:
  explicit Positions(std::optional<double> weld) : weld_(weld) {}

  // The id of the position, or of the first one within the tolerance; none past the count limit.
  std::optional<std::uint32_t> intern(Position p) {
    p = plain(p);
    if (weld_) {
      if (const std::uint32_t near = nearby(p); near != IdTable::none) return near;
    } else if (const std::uint32_t same = table_.find(hashOf(p), [&](std::uint32_t id) { return positions_[id] == p; });
               same != IdTable::none) {
      return same;
    }
    if (positions_.size() == countLimit) return std::nullopt;
    const auto id = static_cast<std::uint32_t>(positions_.size());
    positions_.push_back(p);
    table_.insert(keyOf(p), id, [&](std::uint32_t i) { return keyOf(positions_[i]); });
    return id;
  }
  const Position& operator[](std::uint32_t id) const { return positions_[id]; }
  std::size_t size() const { return positions_.size(); }

private:
  // With a tolerance the table holds cells of its size: a position's neighbours lie in its cell
  // or the 26 around it.
  Position cellOf(const Position& p) const {
    Position cell{};
    for (std::size_t a = 0; a < 3; ++a) cell[a] = std::floor(p[a] / *weld_);
    return cell;
  }
  std::uint64_t keyOf(const Position& p) const { return hashOf(weld_ ? plain(cellOf(p)) : p); }

  std::uint32_t nearby(const Position& p) const {
    const Position cell = cellOf(p);
    std::uint32_t best = IdTable::none;
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dz = -1; dz <= 1; ++dz) {
          const Position around = plain({cell[0] + dx, cell[1] + dy, cell[2] + dz});
          table_.find(hashOf(around), [&](std::uint32_t id) {
            if (plain(cellOf(positions_[id])) == around && id < best && within(positions_[id], p)) best = id;
            return false;  // every id of the cell is looked at
          });
        }
    return best;
  }
  bool within(const Position& a, const Position& b) const {
    double sum = 0;
    for (std::size_t i = 0; i < 3; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(sum) <= *weld_;
  }

  std::optional<double> weld_;
  std::vector<Position> positions_;
  IdTable table_;
};

struct Edge {
  std::uint32_t from, to;  // as the model gives it
  Single code;
};

// What a model brings, counted for the message when it makes no figure.
struct Found {
  std::size_t vertices = 0;
  std::size_t elements = 0;
  std::size_t freeForm = 0;
};

std::string counted(std::size_t n, const std::string& one, const std::string& many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A model from anywhere: distinct edges and points, chained at the end.
class WeldedModel {
public:
  WeldedModel(ObjReader& reader, const FromObjOptions& options) : reader_(reader), positions_(options.weld) {}

  void beginElement(ObjElementKind kind, const ObjNames& names, int line) {
    kind_ = kind;
    line_ = line;
    first_.reset();
    last_.reset();
    code_ = Single(
        namedStroke(names.material).value_or(namedStroke(names.group).value_or(namedStroke(names.object).value_or(1))));
  }
  void reference(std::size_t vertex) {
    if (stopped_) return;
    const std::optional<std::uint32_t> id = idOf(vertex);
    if (!id) return;
    if (kind_ == ObjElementKind::point) {
      point(*id);
      return;
    }
    if (last_) edge(*last_, *id);
    if (!first_) first_ = id;
    last_ = id;
  }
  void endElement() {
    // A face closes on its first vertex.
    if (!stopped_ && kind_ == ObjElementKind::face && first_ && last_) edge(*last_, *first_);
  }

  // Past the count limit nothing more is taken in: the count is a lower bound from then on.
  bool stopped() const { return stopped_; }
  int stoppedAt() const { return stoppedAt_; }

  // The entries: each chain a point and its lines, then the points no line ends at.
  std::vector<std::pair<std::uint32_t, Single>> entries() const {
    std::vector<std::pair<std::uint32_t, Single>> out;
    // Each position's edges in the file's order, and how many of them are taken.
    std::vector<std::uint32_t> start(positions_.size() + 1, 0), at(edges_.size() * 2);
    for (const Edge& e : edges_) {
      ++start[e.from + 1];
      ++start[e.to + 1];
    }
    for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
    for (std::uint32_t i = 0; i < edges_.size(); ++i) {
      at[fill[edges_[i].from]++] = i;
      at[fill[edges_[i].to]++] = i;
    }
    std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
    std::vector<bool> taken(edges_.size(), false);
    // The first edge left at a position, taken; none when all are.
    auto takeAt = [&](std::uint32_t p) -> std::optional<std::uint32_t> {
      while (next[p] < start[p + 1] && taken[at[next[p]]]) ++next[p];
      if (next[p] == start[p + 1]) return std::nullopt;
      const std::uint32_t e = at[next[p]];
      taken[e] = true;
      return e;
    };
    for (std::uint32_t first = 0; first < edges_.size(); ++first) {
      if (taken[first]) continue;
      taken[first] = true;
      // The positions of the chain, each after the first with the code of the line to it.
      std::deque<std::pair<std::uint32_t, Single>> chain = {{edges_[first].from, Single()},
                                                            {edges_[first].to, edges_[first].code}};
      while (const auto e = takeAt(chain.back().first)) {
        const Edge& edge = edges_[*e];
        chain.push_back({edge.from == chain.back().first ? edge.to : edge.from, edge.code});
      }
      while (const auto e = takeAt(chain.front().first)) {
        const Edge& edge = edges_[*e];
        chain.front().second = edge.code;
        chain.push_front({edge.from == chain.front().first ? edge.to : edge.from, Single()});
      }
      out.insert(out.end(), chain.begin(), chain.end());
    }
    for (std::uint32_t p : points_)
      if (start[p] == start[p + 1]) out.push_back({p, Single()});
    return out;
  }
  std::size_t lowestCount() const { return edges_.size() + (edges_.empty() ? points_.size() : 1); }

  Figure figure(std::optional<double> fit) const {
    const auto list = entries();
    const Placement placement(fit, list.size(),
                              [&](std::size_t i) -> const Position& { return positions_[list[i].first]; });
    Figure figure;
    for (const auto& [p, code] : list) figure.entries.push_back(placement.slot(code, positions_[p]));
    return figure;
  }

  std::size_t lines() const { return edges_.size(); }

private:
  std::optional<std::uint32_t> idOf(std::size_t vertex) {
    bool full = false;
    const std::uint32_t id = reader_.vertexId(vertex, [&](const Position& p) {
      const std::optional<std::uint32_t> found = positions_.intern(p);
      full = !found;
      return found.value_or(0);
    });
    if (full) {
      // The reading ends here: the vertex's id is never asked for again.
      stop();
      return std::nullopt;
    }
    return id;
  }
  void stop() {
    stopped_ = true;
    stoppedAt_ = line_;
  }
  void point(std::uint32_t p) {
    if (p >= isPoint_.size()) isPoint_.resize(p + 1, false);
    if (isPoint_[p]) return;
    isPoint_[p] = true;
    points_.push_back(p);
  }
  void edge(std::uint32_t a, std::uint32_t b) {
    if (a == b) {
      point(a);
      return;
    }
    const std::uint64_t key = std::uint64_t{std::min(a, b)} << 32 | std::max(a, b);
    const auto same = [&](std::uint32_t id) {
      const Edge& e = edges_[id];
      return (std::uint64_t{std::min(e.from, e.to)} << 32 | std::max(e.from, e.to)) == key;
    };
    if (edgeTable_.find(mix(key), same) != IdTable::none) return;
    if (edges_.size() == countLimit) {
      stop();
      return;
    }
    const auto id = static_cast<std::uint32_t>(edges_.size());
    edges_.push_back({a, b, code_});
    edgeTable_.insert(mix(key), id, [&](std::uint32_t i) {
      const Edge& e = edges_[i];
      return mix(std::uint64_t{std::min(e.from, e.to)} << 32 | std::max(e.from, e.to));
    });
  }

  ObjReader& reader_;
  Positions positions_;
  std::vector<Edge> edges_;
  IdTable edgeTable_;
  std::vector<std::uint32_t> points_;
  std::vector<bool> isPoint_;
  ObjElementKind kind_ = ObjElementKind::line;
  Single code_;
  std::optional<std::uint32_t> first_, last_;
  int line_ = 0;
  bool stopped_ = false;
  int stoppedAt_ = 0;
};

// A file as figureToObj writes it: one vertex per entry (and the screen centre after them), each
// line "l" from the entry before (or the centre) to its own, under the material of its code.
class WrittenFigure {
public:
  void entriesMarker(std::string_view count) {
    std::size_t n = 0;
    const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), n);
    if (entries_ || error != std::errc() || end != count.data() + count.size() || n > maxEntries) {
      valid_ = false;
      return;
    }
    entries_ = n;
    codes_.assign(n, std::nullopt);
  }
  void vertex(std::size_t index, const Position& p) {
    if (index > maxEntries) {
      valid_ = false;
      return;
    }
    positions_.push_back(p);
  }
  void beginElement(ObjElementKind kind, const ObjNames& names) {
    kind_ = kind;
    refs_.clear();
    code_ = materialStroke(names.material);
    if (kind == ObjElementKind::face || (kind == ObjElementKind::line && !code_)) valid_ = false;
  }
  void reference(std::size_t vertex) {
    if (refs_.size() == 2 || vertex > maxEntries) {
      valid_ = false;
      return;
    }
    refs_.push_back(vertex);
  }
  void endElement() {
    if (!valid_ || !entries_) {
      valid_ = false;
      return;
    }
    if (kind_ == ObjElementKind::point) {
      for (std::size_t v : refs_) points_.push_back(v);
      return;
    }
    if (refs_.size() != 2) {
      valid_ = false;
      return;
    }
    const std::size_t from = refs_[0], to = refs_[1];
    // The centre's comment may come after the line: it is checked at the end.
    if (to == 0) firstFrom_ = from;
    if (to >= *entries_ || (to != from + 1 && to != 0) || codes_[to]) {
      valid_ = false;
      return;
    }
    codes_[to] = *code_;
  }
  void centreMarker(std::size_t vertex) { centre_ = vertex; }
  void spareMarker(const ObjSpareSlot& spare) { spare_ = spare; }

  // The figure, if the file is one figureToObj wrote.
  std::optional<Figure> figure(std::optional<double> fit) const {
    if (!valid_ || !entries_) return std::nullopt;
    const std::size_t n = *entries_;
    // The entries, then the centre where the first entry is a line (and only then).
    const bool firstFromCentre = n > 0 && codes_[0];
    if (positions_.size() != n + (firstFromCentre ? 1 : 0)) return std::nullopt;
    if (firstFromCentre && (centre_ != n || firstFrom_ != n)) return std::nullopt;
    for (std::size_t p : points_)
      if (p >= n || codes_[p]) return std::nullopt;
    const Placement placement(fit, n, [&](std::size_t i) -> const Position& { return positions_[i]; });
    Figure figure;
    for (std::size_t i = 0; i < n; ++i)
      figure.entries.push_back(placement.slot(codes_[i].value_or(Single()), positions_[i]));
    if (spare_) {
      const std::optional<Single> code = singleOf(spare_->code), x = singleOf(spare_->x), y = singleOf(spare_->y),
                                  z = singleOf(spare_->z);
      if (!code || !x || !y || !z) return std::nullopt;
      figure.spare = {*code, *x, *y, *z};
    }
    return figure;
  }

private:
  bool valid_ = true;
  std::optional<std::size_t> entries_;
  std::vector<Position> positions_;
  std::vector<std::optional<Single>> codes_;
  std::vector<std::size_t> points_;
  std::optional<std::size_t> centre_;
  std::optional<std::size_t> firstFrom_;  // where the line to the first entry starts
  std::optional<ObjSpareSlot> spare_;
  ObjElementKind kind_ = ObjElementKind::line;
  std::optional<Single> code_;
  std::vector<std::size_t> refs_;
};

class Statements : public ObjStatements {
public:
  Statements(ObjReader& reader, const FromObjOptions& options) : welded_(reader, options), weld_(options.weld) {}

  void vertex(std::size_t index, const Position& position, int) override {
    ++found_.vertices;
    if (!weld_) written_.vertex(index, position);
  }
  void beginElement(ObjElementKind kind, const ObjNames& names, int line) override {
    ++found_.elements;
    welded_.beginElement(kind, names, line);
    written_.beginElement(kind, names);
  }
  void reference(std::size_t vertex) override {
    welded_.reference(vertex);
    written_.reference(vertex);
  }
  void endElement() override {
    welded_.endElement();
    written_.endElement();
  }
  void freeForm(std::string_view) override { ++found_.freeForm; }
  void entriesMarker(std::string_view count) override { written_.entriesMarker(count); }
  void centreMarker(std::size_t vertex) override { written_.centreMarker(vertex); }
  void spareMarker(const ObjSpareSlot& spare) override { written_.spareMarker(spare); }

  WeldedModel welded_;
  WrittenFigure written_;
  Found found_;
  std::optional<double> weld_;
};

std::string nothingToDraw(const Found& found) {
  if (found.vertices == 0 && found.freeForm == 0) return "nothing to draw: the model is empty";
  std::string what = "nothing to draw: the model holds ";
  if (found.vertices) what += counted(found.vertices, "vertex", "vertices");
  if (found.vertices && found.freeForm) what += " and ";
  if (found.freeForm)
    what += counted(found.freeForm, "free-form curve or surface", "free-form curves or surfaces") +
            " (curv, curv2, surf), which a wireframe does not take,";
  return what + " but no line, face or point element";
}

}  // namespace

std::string strokeMaterial(Single code) { return "stroke" + shortestText(code); }

std::optional<Single> materialStroke(std::string_view material) {
  constexpr std::string_view prefix = "stroke";
  if (!material.starts_with(prefix)) return std::nullopt;
  material.remove_prefix(prefix.size());
  double value = 0;
  const auto [end, error] = std::from_chars(material.data(), material.data() + material.size(), value);
  if (material.empty() || error != std::errc() || end != material.data() + material.size()) return std::nullopt;
  const std::optional<Single> code = singleOf(value);
  if (!code || code->isZero()) return std::nullopt;
  return code;
}

std::optional<int> namedStroke(std::string_view name) {
  name = name.substr(0, name.find('.'));
  if (name.size() != 7) return std::nullopt;
  constexpr std::string_view prefix = "stroke";
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(name[i])) != prefix[i]) return std::nullopt;
  if (name[6] < '1' || name[6] > '3') return std::nullopt;
  return name[6] - '0';
}

Figure figureFromObj(ObjSource& source, const FromObjOptions& options) {
  ObjReader reader(source);
  Statements statements(reader, options);
  reader.read(statements, [&] { return statements.welded_.stopped(); });
  if (const std::optional<Figure> written = statements.written_.figure(options.fit)) return *written;
  const WeldedModel& model = statements.welded_;
  if (statements.found_.elements == 0) throw ModelRefused{nothingToDraw(statements.found_)};
  if (model.stopped())
    throw ModelRefused{"the model needs at least " + std::to_string(model.lowestCount()) + " entries, more than the " +
                       std::to_string(maxEntries) + " the point list holds (counted up to line " +
                       std::to_string(model.stoppedAt()) + ")"};
  Figure figure = model.figure(options.fit);
  if (figure.entries.size() > maxEntries)
    throw ModelRefused{"the model needs " + std::to_string(figure.entries.size()) + " entries (" +
                       counted(model.lines(), "line", "lines") + " and " +
                       counted(figure.entries.size() - model.lines(), "point", "points") + "), more than the " +
                       std::to_string(maxEntries) + " the point list holds"};
  return figure;
}

Figure figureFromObjText(std::string_view text, const FromObjOptions& options) {
  TextObjSource source(text);
  return figureFromObj(source, options);
}

}  // namespace zorv::shape
