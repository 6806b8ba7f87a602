#include "host/shape/shape_bytes.h"

// readShapeBytes, apart from the rest of shape_bytes.h: the page takes it alone, without the
// number texts of other tools.

#include <cstdio>

#include "host/files/memory_file_system.h"
#include "host/shape/tool_error.h"
#include "shapefile/shape_file.h"

namespace zorv::shape {

namespace {

bool numberTextByte(int c) {
  if (c >= '0' && c <= '9') return true;
  switch (c) {
    case 0:
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case ',':
    case '.':
    case '+':
    case '-':
    case 'E':
    case 'e':
    case 'D':
    case 'd': return true;
    default: return false;
  }
}

// Passes the reader's bytes through and refuses the first one that belongs to no number text.
class CheckedSource : public CharacterSource {
public:
  CheckedSource(CharacterSource& inner, const std::string& name) : inner_(inner), name_(name) {}
  int next() override {
    const int c = inner_.next();
    if (givenBack_) {
      givenBack_ = false;
    } else if (c != end) {
      if (!numberTextByte(c)) {
        char text[64];
        std::snprintf(text, sizeof text, "byte 0x%02X at offset %zu", static_cast<unsigned>(c), offset_);
        badInput(name_ + ": not a shape file (" + text + ")");
      }
      ++offset_;
    }
    return c;
  }
  void giveBack() override {
    inner_.giveBack();
    givenBack_ = true;
  }

private:
  CharacterSource& inner_;
  const std::string& name_;
  std::size_t offset_ = 0;
  bool givenBack_ = false;
};

}  // namespace

void readShapeBytes(const std::vector<std::uint8_t>& bytes, const std::string& name, const VariantProfile& profile,
                    DrawingState& state) {
  MemoryInputFile file(bytes);
  ShapeFileSource source(file);
  CheckedSource checked(source, name);
  readShapeFile(checked, state, profile);
}

}  // namespace zorv::shape
