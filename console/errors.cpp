/*
 * Turns an error code and the place of its failure into the exception that ends a run.
 * fatalErrorStop hashes the caller's source position into a FailureLocation and throws it with the
 * code; errorMessage and FailureLocation::text give the wording for the two. No state is kept
 * here, so calls need no order.
 */
#include "console/errors.h"

#include <array>
#include <cstdio>
#include <utility>

namespace zorv {

namespace {
constexpr std::array<std::pair<int, std::string_view>, 17> errorTable{{
    {ErrorCode::illegalFunctionCall, "Illegal function call"},
    {ErrorCode::overflow, "Overflow"},
    {ErrorCode::divisionByZero, "Division by zero"},
    {ErrorCode::deviceTimeout, "Device Timeout"},
    {ErrorCode::deviceFault, "Device Fault"},
    {ErrorCode::outOfPaper, "Out of Paper"},
    {ErrorCode::badFileNumber, "Bad file number"},
    {ErrorCode::fileNotFound, "File not found"},
    {ErrorCode::badFileMode, "Bad file mode"},
    {ErrorCode::deviceIoError, "Device I/O Error"},
    {ErrorCode::diskFull, "Disk full"},
    {ErrorCode::inputPastEnd, "Input past end"},
    {ErrorCode::tooManyFiles, "Too many files"},
    {ErrorCode::deviceUnavailable, "Device Unavailable"},
    {ErrorCode::diskWriteProtect, "Disk Write Protect"},
    {ErrorCode::diskNotReady, "Disk not Ready"},
    {ErrorCode::diskMediaError, "Disk Media Error"},
}};

// FNV-1a over the file's base name, the line and the column: stable from run to run and across
// machines, and different for two operations on one line.
std::uint32_t hashCallSite(const std::source_location& where) {
  // Only the base name counts, so the directory the sources are built in does not change the hash.
  std::string_view file = where.file_name();
  if (auto slash = file.find_last_of("/\\"); slash != std::string_view::npos) file.remove_prefix(slash + 1);
  std::uint32_t h = 2166136261u;
  auto mix = [&h](unsigned char c) { h = (h ^ c) * 16777619u; };
  for (char c : file) mix(static_cast<unsigned char>(c));
  for (std::uint32_t line = where.line(); line != 0; line >>= 8) mix(static_cast<unsigned char>(line & 0xFF));
  mix(0);
  for (std::uint32_t column = where.column(); column != 0; column >>= 8) mix(static_cast<unsigned char>(column & 0xFF));
  return h;
}
}  // namespace

std::string_view errorMessage(int code) {
  for (const auto& [c, message] : errorTable)
    if (c == code) return message;
  return "Unprintable error";
}

FailureLocation FailureLocation::of(const std::source_location& where) {
  const std::uint32_t h = hashCallSite(where);
  return {static_cast<std::uint16_t>(h >> 16), static_cast<std::uint16_t>(h & 0xFFFF)};
}

std::string FailureLocation::text() const {
  // Four digits, the colon, four digits and the closing NUL fill it exactly.
  char buffer[10];
  std::snprintf(buffer, sizeof buffer, "%04X:%04X", static_cast<unsigned>(segment), static_cast<unsigned>(offset));
  return buffer;
}

// The default argument is evaluated at the call, so it names the caller's position; a helper that
// wraps this without passing one on gives all its callers the same location.
void fatalErrorStop(int code, const std::source_location& where) { throw FatalError{code, FailureLocation::of(where)}; }

}  // namespace zorv
