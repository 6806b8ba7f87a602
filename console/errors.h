#pragma once
// The error table and the exceptions that end a run. A failure is thrown where it happens and
// caught once, in the run lifecycle; nothing in between tests for it.

#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>

namespace zorv {

namespace ErrorCode {
inline constexpr int illegalFunctionCall = 5;
inline constexpr int overflow = 6;
inline constexpr int divisionByZero = 11;
inline constexpr int deviceTimeout = 24;
inline constexpr int deviceFault = 25;
inline constexpr int outOfPaper = 27;
inline constexpr int badFileNumber = 52;
inline constexpr int fileNotFound = 53;
inline constexpr int badFileMode = 54;
inline constexpr int deviceIoError = 57;
inline constexpr int diskFull = 61;
inline constexpr int inputPastEnd = 62;
inline constexpr int tooManyFiles = 67;
inline constexpr int deviceUnavailable = 68;
inline constexpr int diskWriteProtect = 70;
inline constexpr int diskNotReady = 71;
inline constexpr int diskMediaError = 72;
}  // namespace ErrorCode

// "Unprintable error" for a code without an entry.
std::string_view errorMessage(int code);

// Where a failure happened, shown as "XXXX:XXXX". Derived from the failing call site so that
// different operations give different locations, and the same one the same location every run.
struct FailureLocation {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
  static FailureLocation of(const std::source_location& where);
  std::string text() const;  // "1A2B:03C4"
};

// Thrown by fatalErrorStop; caught only by the run lifecycle.
struct FatalError {
  int code;
  FailureLocation location;
};

// Thrown by the break stop (Ctrl+Break or Ctrl+C while a line is typed).
struct BreakStop {};

// Thrown by endProgram: the orderly end of "!".
struct OrderlyEnd {};

// Thrown by a host whose key source is used up (the script host): the run is left as it stands.
struct KeySourceExhausted {};

[[noreturn]] void fatalErrorStop(int code, const std::source_location& where = std::source_location::current());

}  // namespace zorv
