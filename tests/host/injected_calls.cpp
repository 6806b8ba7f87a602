#include "injected_calls.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace zorv::test {
std::function<int()> beforeFsync;
int renameatError = 0;
}  // namespace zorv::test

namespace {
template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" int fsync(int fd) {
  if (zorv::test::beforeFsync) {
    if (const int error = zorv::test::beforeFsync(); error != 0) {
      errno = error;
      return -1;
    }
  }
  static const auto real = next<int (*)(int)>("fsync");
  return real(fd);
}

extern "C" int renameat(int oldDirectory, const char* oldName, int newDirectory, const char* newName) __THROW {
  if (zorv::test::renameatError != 0) {
    errno = zorv::test::renameatError;
    return -1;
  }
  static const auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
  return real(oldDirectory, oldName, newDirectory, newName);
}
