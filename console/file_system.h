#pragma once
// The current directory, as the file commands need it. Every failure ends the run through
// fatalErrorStop with the message of its code; nothing is returned to the caller.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace zorv {

class InputFile {
public:
  virtual ~InputFile() = default;
  // The next byte of the file, or -1 at its physical end.
  virtual int readByte() = 0;
};

// Written under a temporary name next to the target; only commit() puts it in place of the old
// file. Destroyed without commit, it is removed and the old file stays as it was.
class OutputFile {
public:
  virtual ~OutputFile() = default;
  virtual void write(std::span<const std::uint8_t> bytes) = 0;
  virtual void commit() = 0;  // flush, close and rename over the target
};

// What committing a new file does to a file of the same name.
enum class ExistingFile { replace, keep };

class FileSystem {
public:
  virtual ~FileSystem() = default;
  // The ordinary files of the current directory whose names fit the 8.3 form, sorted by name.
  virtual std::vector<std::string> listFiles() = 0;
  // "File not found" when there is no such file; a name that differs only in case matches.
  virtual std::unique_ptr<InputFile> openInput(const std::string& name) = 0;
  // With ExistingFile::keep (the rescue file) nothing of that name is ever replaced: when the
  // name is in use in any way, in any case and of any kind, or is taken by someone else before
  // commit() puts the file in place, createOutput() or commit() throws NameTaken.
  virtual std::unique_ptr<OutputFile> createOutput(const std::string& name, ExistingFile existing) = 0;
};

// The name asked for without replacing is in use: the caller may try another one.
struct NameTaken {};

}  // namespace zorv
