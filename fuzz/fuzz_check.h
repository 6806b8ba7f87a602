#pragma once
// What every fuzz target shares: a broken promise ends the process, so that libFuzzer keeps the
// input that broke it.

#include <cstdio>
#include <cstdlib>

namespace zorv::fuzz {

[[noreturn]] inline void broken(const char* what, const char* file, int line) {
  std::fprintf(stderr, "broken promise at %s:%d: %s\n", file, line, what);
  std::abort();
}

}  // namespace zorv::fuzz

#define ZORV_FUZZ_CHECK(condition) ((condition) ? (void)0 : ::zorv::fuzz::broken(#condition, __FILE__, __LINE__))
// A place the input must never reach.
#define ZORV_FUZZ_BROKEN(what) ::zorv::fuzz::broken(what, __FILE__, __LINE__)
