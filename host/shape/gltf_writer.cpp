/*
 * Turns a figure into one glTF model in memory, either JSON text or a binary container. Entries
 * become vertices one for one, so an entry's index is also its vertex index, and lines are index
 * pairs grouped by stroke code. A single byte buffer takes the positions first and then the index
 * lists, while the JSON fragments for accessors, materials and primitives grow beside it. Those
 * fragments refer to one another by position in their lists, so the order of appending matters.
 */
#include "host/shape/gltf_writer.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "host/shape/from_obj.h"
#include "host/shape/number_texts.h"

#ifndef ZORV_VERSION
// Has to be a string literal: it is joined to the generator text at compile time and goes into the
// JSON without passing through quoted().
#define ZORV_VERSION "unknown"
#endif

namespace zorv::shape {

namespace {

// JSON's string: quotes, backslashes and control characters escaped.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 32) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string number(double v) { return shortestText(v); }

// glTF's colours are linear; the screen's shades are sRGB.
double linear(std::uint32_t channel) {
  // Maps 0 to 0 and 255 to 1. Channel 10 (0.0392) still takes the straight segment, 11 (0.0431)
  // the power curve.
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

std::string colourFactor(std::uint32_t rgb) {
  return "[" + number(linear((rgb >> 16) & 0xFF)) + "," + number(linear((rgb >> 8) & 0xFF)) + "," +
         number(linear(rgb & 0xFF)) + ",1]";
}

void append(std::vector<std::uint8_t>& bytes, const void* data, std::size_t size) {
  // Copies memory as it lies, so floats and indices keep the host's byte order, which glTF expects
  // to be little-endian.
  const auto* p = static_cast<const std::uint8_t*>(data);
  bytes.insert(bytes.end(), p, p + size);
}

void appendWord(std::vector<std::uint8_t>& bytes, std::uint32_t v) {
  // Low byte first whatever the host, as the binary container requires.
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(v >> shift));
}

std::string base64(const std::vector<std::uint8_t>& bytes) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // Missing bytes of the last group count as zero and their digits become '='. The single byte 1
    // gives "AQ==".
    const std::uint32_t n = std::uint32_t{bytes[i]} << 16 |
                            (i + 1 < bytes.size() ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                            (i + 2 < bytes.size() ? bytes[i + 2] : 0);
    out += digits[n >> 18 & 63];
    out += digits[n >> 12 & 63];
    out += i + 1 < bytes.size() ? digits[n >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? digits[n & 63] : '=';
  }
  return out;
}

}  // namespace

std::vector<std::uint8_t> figureToGltf(const Figure& figure, const std::string& name, const ObjLook& look,
                                       bool binary) {
  const std::vector<PointSlot>& e = figure.entries;
  const std::size_t n = e.size();
  // A first entry that is a line has no entry before it to start from, so it needs the extra
  // vertex, which gets index n.
  const bool fromCentre = n > 0 && !e[0].code.isZero();
  // The vertices as in the OBJ: one per entry, then the screen centre where the first line
  // starts there.
  std::vector<float> positions;
  for (const PointSlot& s : e)
    for (const Single c : {s.x, -s.y, -s.z}) positions.push_back(static_cast<float>(c.value()));
  if (fromCentre) positions.insert(positions.end(), {0.0f, 0.0f, 0.0f});
  const std::size_t vertices = positions.size() / 3;

  // The lines of each code, and the points that start no line.
  std::map<Single, std::vector<std::uint16_t>> lines;
  // Indices are 16-bit, and glTF keeps 65535 out of use as an index, so there may be at most
  // 65,535 vertices, the centre included.
  std::vector<std::uint16_t> points;
  for (std::size_t i = 0; i < n; ++i) {
    if (e[i].code.isZero()) {
      if (isLonePoint(e, i)) points.push_back(static_cast<std::uint16_t>(i));
      continue;
    }
    auto& pairs = lines[e[i].code];
    // A line runs from the entry before it, be that a point or another line, to its own. Codes 0,
    // 1, 1, 2 give code 1 the pairs 0-1 and 1-2, and code 2 the pair 2-3.
    pairs.push_back(static_cast<std::uint16_t>(i == 0 ? n : i - 1));
    pairs.push_back(static_cast<std::uint16_t>(i));
  }

  std::vector<std::uint8_t> buffer;
  append(buffer, positions.data(), positions.size() * sizeof(float));
  // Each vertex takes 12 bytes, so the index part starts on a multiple of 4.
  const std::size_t indexStart = buffer.size();

  std::string accessors, materials, primitives;
  auto list = [](std::string& to, const std::string& item) { to += (to.empty() ? "" : ",") + item; };
  int accessorCount = 0, materialCount = 0;
  if (vertices > 0) {
    // glTF requires the bounds on a position accessor. This accessor must be listed first, because
    // the primitives name it as 0 and their index accessors count on from 1.
    float low[3] = {positions[0], positions[1], positions[2]}, high[3] = {low[0], low[1], low[2]};
    for (std::size_t i = 0; i < positions.size(); ++i) {
      low[i % 3] = std::min(low[i % 3], positions[i]);
      high[i % 3] = std::max(high[i % 3], positions[i]);
    }
    list(accessors, "{\"bufferView\":0,\"componentType\":5126,\"count\":" + std::to_string(vertices) +
                        ",\"type\":\"VEC3\",\"min\":[" + number(low[0]) + "," + number(low[1]) + "," + number(low[2]) +
                        "],\"max\":[" + number(high[0]) + "," + number(high[1]) + "," + number(high[2]) + "]}");
    ++accessorCount;
  }
  auto primitive = [&](const std::vector<std::uint16_t>& indices, int mode, const std::string& material,
                       std::uint32_t rgb) {
    // Taken before the indices go in, and relative to the second buffer view, which begins at
    // indexStart.
    const std::size_t offset = buffer.size() - indexStart;
    // The padding keeps the next list aligned. Line pairs fill 4 bytes each, so it acts only on an
    // odd number of points.
    append(buffer, indices.data(), indices.size() * sizeof(std::uint16_t));
    while (buffer.size() % 4) buffer.push_back(0);
    list(accessors, "{\"bufferView\":1,\"byteOffset\":" + std::to_string(offset) +
                        ",\"componentType\":5123,\"count\":" + std::to_string(indices.size()) +
                        ",\"type\":\"SCALAR\"}");
    // A viewer without the unlit extension falls back to these values, a fully rough non-metal in
    // the same colour.
    list(materials, "{\"name\":" + quoted(material) +
                        ",\"pbrMetallicRoughness\":{\"baseColorFactor\":" + colourFactor(rgb) +
                        ",\"metallicFactor\":0,\"roughnessFactor\":1},\"extensions\":{\"KHR_materials_unlit\":{}}}");
    // Each counter is read and then advanced, giving the index of the accessor and material just
    // listed. Every call must therefore add exactly one of each.
    list(primitives, "{\"attributes\":{\"POSITION\":0},\"indices\":" + std::to_string(accessorCount++) +
                         ",\"material\":" + std::to_string(materialCount++) + ",\"mode\":" + std::to_string(mode) +
                         "}");
  };
  // The map is sorted, so primitives come in ascending order of stroke code, whatever the order of
  // the entries.
  for (const auto& [code, pairs] : lines) primitive(pairs, 1, strokeMaterial(code), strokeShade(code, look));
  // The redraw sets a point in colour 1.
  if (!points.empty()) primitive(points, 0, "point", strokeShade(Single(1), look));

  std::string views;
  if (vertices > 0) list(views, "{\"buffer\":0,\"byteLength\":" + std::to_string(indexStart) + ",\"target\":34962}");
  if (buffer.size() > indexStart)
    list(views, "{\"buffer\":0,\"byteOffset\":" + std::to_string(indexStart) +
                    ",\"byteLength\":" + std::to_string(buffer.size() - indexStart) + ",\"target\":34963}");

  std::string json = "{\"asset\":{\"version\":\"2.0\",\"generator\":\"zorv-shape " ZORV_VERSION "\"}";
  // Listed as used but not as required, so viewers that do not know the extension may still load
  // the model.
  if (!materials.empty()) json += ",\"extensionsUsed\":[\"KHR_materials_unlit\"]";
  json += ",\"scene\":0,\"scenes\":[{\"name\":" + quoted(name) + ",\"nodes\":[0]}]";
  json += ",\"nodes\":[{\"name\":" + quoted(name) + (primitives.empty() ? "" : ",\"mesh\":0") + "}]";
  // glTF allows no empty arrays, so an empty figure leaves these out and keeps just a named node
  // without a mesh.
  if (!primitives.empty()) {
    json += ",\"meshes\":[{\"name\":" + quoted(name) + ",\"primitives\":[" + primitives + "]}]";
    json += ",\"materials\":[" + materials + "],\"accessors\":[" + accessors + "],\"bufferViews\":[" + views + "]";
    json += ",\"buffers\":[{\"byteLength\":" + std::to_string(buffer.size());
    // In the binary form the missing uri is what marks this buffer as the one in the container's
    // second chunk.
    if (!binary) json += ",\"uri\":\"data:application/octet-stream;base64," + base64(buffer) + "\"";
    json += "}]";
  }
  json += "}";
  if (!binary) {
    json += "\n";
    return {json.begin(), json.end()};
  }
  // The binary container: the JSON chunk padded with blanks, the buffer padded with zeros.
  while (json.size() % 4) json += ' ';
  while (buffer.size() % 4) buffer.push_back(0);
  // Both chunks are padded by now, as the lengths below must include the padding. A JSON of 200
  // bytes with one line between two vertices (24 + 4 bytes) totals 12 + 8 + 200 + 8 + 28 = 256.
  const bool withBuffer = !primitives.empty();
  const std::size_t total = 12 + 8 + json.size() + (withBuffer ? 8 + buffer.size() : 0);
  std::vector<std::uint8_t> glb;
  appendWord(glb, 0x46546C67);  // "glTF"
  appendWord(glb, 2);
  appendWord(glb, static_cast<std::uint32_t>(total));
  appendWord(glb, static_cast<std::uint32_t>(json.size()));
  appendWord(glb, 0x4E4F534A);  // "JSON"
  append(glb, json.data(), json.size());
  if (withBuffer) {
    appendWord(glb, static_cast<std::uint32_t>(buffer.size()));
    appendWord(glb, 0x004E4942);  // "BIN"
    append(glb, buffer.data(), buffer.size());
  }
  return glb;
}

}  // namespace zorv::shape
