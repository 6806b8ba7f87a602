#include "host/shape/from_obj.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "console/errors.h"
#include "host/shape/number_texts.h"

namespace zorv::shape {

namespace {

std::optional<Single> singleOf(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  try {
    return Single::fromDouble(v);
  } catch (const FatalError&) {
    return std::nullopt;  // above the range once rounded
  }
}

Single toSingle(double v, int line) {
  const std::optional<Single> s = singleOf(v);
  if (!s) throw ObjError(line, "the value " + shortestText(v) + " is outside the single range");
  return *s;
}

struct Placement {
  double centre[3] = {0, 0, 0};
  double scale = 1;
};

Placement placementFor(const ObjModel& model, double fit) {
  std::vector<bool> used(model.vertices.size(), false);
  for (const ObjElement& e : model.elements)
    for (std::size_t v : e.vertices) used[v] = true;
  double low[3], high[3];
  bool any = false;
  for (std::size_t i = 0; i < model.vertices.size(); ++i) {
    if (!used[i]) continue;
    const ObjVertex& v = model.vertices[i];
    const double c[3] = {v.x, v.y, v.z};
    for (int a = 0; a < 3; ++a) {
      if (!any || c[a] < low[a]) low[a] = c[a];
      if (!any || c[a] > high[a]) high[a] = c[a];
    }
    any = true;
  }
  Placement p;
  if (!any) return p;
  double extent = 0;
  for (int a = 0; a < 3; ++a) {
    p.centre[a] = low[a] / 2 + high[a] / 2;
    extent = std::max(extent, high[a] - low[a]);
  }
  if (extent > 0 && std::isfinite(extent)) p.scale = fit / extent;
  return p;
}

class Builder {
public:
  Builder(const ObjModel& model, std::optional<double> fit) : model_(model) {
    if (fit) placement_ = placementFor(model, *fit);
    fitted_ = fit.has_value();
    previousEnd_ = model.centreVertex;
  }

  void element(const ObjElement& e) {
    line_ = e.line;
    switch (e.kind) {
      case ObjElement::Kind::point:
        for (std::size_t v : e.vertices) point(v);
        break;
      case ObjElement::Kind::line:
        for (std::size_t i = 0; i + 1 < e.vertices.size(); ++i) edge(e.vertices[i], e.vertices[i + 1], e.material);
        break;
      case ObjElement::Kind::face:
        for (std::size_t i = 0; i < e.vertices.size(); ++i) {
          const std::size_t a = e.vertices[i];
          const std::size_t b = e.vertices[(i + 1) % e.vertices.size()];
          if (a == b) continue;
          if (!faceEdges_.insert(std::minmax(a, b)).second) continue;
          edge(a, b, e.material);
        }
        break;
    }
  }

  Figure take() { return std::move(figure_); }

private:
  PointSlot slotAt(std::size_t index, Single code) const {
    const ObjVertex& v = model_.vertices[index];
    double c[3] = {v.x, v.y, v.z};
    if (fitted_)
      for (int a = 0; a < 3; ++a) c[a] = (c[a] - placement_.centre[a]) * placement_.scale;
    // The model's y points up and its z toward the viewer; the figure's y down and z away.
    return {code, toSingle(c[0], v.line), toSingle(-c[1], v.line), toSingle(-c[2], v.line)};
  }

  void add(PointSlot slot) {
    if (figure_.entries.size() == maxEntries)
      throw ObjError(line_,
                     "more than " + std::to_string(maxEntries) + " entries: the figure does not fit the point list");
    figure_.entries.push_back(slot);
  }

  void point(std::size_t v) {
    add(slotAt(v, Single()));
    previousEnd_ = v;
  }

  void edge(std::size_t a, std::size_t b, const std::string& material) {
    if (previousEnd_ != a) point(a);
    add(slotAt(b, materialStroke(material).value_or(Single(1))));
    previousEnd_ = b;
  }

  const ObjModel& model_;
  Placement placement_;
  bool fitted_ = false;
  Figure figure_;
  std::optional<std::size_t> previousEnd_;
  std::set<std::pair<std::size_t, std::size_t>> faceEdges_;
  int line_ = 0;
};

}  // namespace

std::string strokeMaterial(Single code) { return "stroke" + shortestText(code); }

std::optional<Single> materialStroke(std::string_view material) {
  constexpr std::string_view prefix = "stroke";
  if (!material.starts_with(prefix)) return std::nullopt;
  material.remove_prefix(prefix.size());
  float value = 0;
  const auto [end, error] = std::from_chars(material.data(), material.data() + material.size(), value);
  if (material.empty() || error != std::errc() || end != material.data() + material.size()) return std::nullopt;
  const std::optional<Single> code = singleOf(value);
  if (!code || code->isZero()) return std::nullopt;
  return code;
}

Figure figureFromObj(const ObjModel& model, std::optional<double> fit) {
  Builder builder(model, fit);
  for (const ObjElement& e : model.elements) builder.element(e);
  Figure figure = builder.take();
  if (model.spare) {
    const ObjSpareSlot& s = *model.spare;
    figure.spare = {toSingle(s.code, s.line), toSingle(s.x, s.line), toSingle(s.y, s.line), toSingle(s.z, s.line)};
  }
  // Every vertex must be a value the figure can hold, whether an element uses it or not.
  for (const ObjVertex& v : model.vertices) {
    double c[3] = {v.x, v.y, v.z};
    for (double x : c) toSingle(x, v.line);
  }
  return figure;
}

}  // namespace zorv::shape
