// parseNumberField over arbitrary bytes: every field is a number in range, "Input past end" or
// "Overflow", and the reader always moves on.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "console/errors.h"
#include "fuzz_check.h"
#include "shapefile/number_field.h"

namespace {

// The bytes up to the first 26, as the shape-file source gives them.
class ByteSource : public zorv::CharacterSource {
public:
  ByteSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  int next() override {
    if (givenBack_) {
      givenBack_ = false;
      return last_;
    }
    if (position_ >= size_ || data_[position_] == 26) return last_ = end;
    return last_ = data_[position_++];
  }
  void giveBack() override { givenBack_ = true; }

private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
  int last_ = end;
  bool givenBack_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ByteSource source(data, size);
  // Each field takes at least one byte, so more fields than bytes means the reader is stuck.
  for (std::size_t fields = 0;; ++fields) {
    ZORV_FUZZ_CHECK(fields <= size + 1);
    try {
      const zorv::Single v = zorv::parseNumberField(source);
      const double f = v.value();
      ZORV_FUZZ_CHECK(std::isfinite(f));
      ZORV_FUZZ_CHECK(std::fabs(f) <= zorv::Single::largest);
      ZORV_FUZZ_CHECK(f == 0.0 || std::fabs(f) >= zorv::Single::smallest);
      ZORV_FUZZ_CHECK(!std::signbit(f) || f != 0.0);
      int exponent = 0;
      const double mantissa = std::ldexp(std::frexp(f, &exponent), 24);
      ZORV_FUZZ_CHECK(std::trunc(mantissa) == mantissa);  // 24 bits at most, whatever the exponent
    } catch (const zorv::FatalError& e) {
      ZORV_FUZZ_CHECK(e.code == zorv::ErrorCode::inputPastEnd || e.code == zorv::ErrorCode::overflow);
      // Either stops the run: the reader is not asked again.
      return 0;
    }
  }
}
