#pragma once
// A memory file system that fails where a test tells it to, with the code a disk would give.

#include <optional>

#include "console/errors.h"
#include "support/test_host.h"

namespace zorv::test {

class FaultyFileSystem : public MemoryFileSystem {
public:
  std::optional<int> openFault;    // opening for reading
  std::optional<int> createFault;  // creating the new file
  std::optional<int> writeFault;   // a block write, after writesBeforeFault good ones
  int writesBeforeFault = 0;
  std::optional<int> commitFault;  // flushing and putting the new file in place
  int writes = 0;

  std::unique_ptr<InputFile> openInput(const std::string& name) override {
    if (openFault) fatalErrorStop(*openFault);
    return MemoryFileSystem::openInput(name);
  }

  std::unique_ptr<OutputFile> createOutput(const std::string& name, ExistingFile existing) override {
    if (createFault) fatalErrorStop(*createFault);
    return std::make_unique<Output>(*this, MemoryFileSystem::createOutput(name, existing));
  }

private:
  class Output : public OutputFile {
  public:
    Output(FaultyFileSystem& fs, std::unique_ptr<OutputFile> inner) : fs_(fs), inner_(std::move(inner)) {}
    void write(std::span<const std::uint8_t> bytes) override {
      if (fs_.writeFault && fs_.writes >= fs_.writesBeforeFault) fatalErrorStop(*fs_.writeFault);
      ++fs_.writes;
      inner_->write(bytes);
    }
    void commit() override {
      if (fs_.commitFault) fatalErrorStop(*fs_.commitFault);
      inner_->commit();
    }

  private:
    FaultyFileSystem& fs_;
    std::unique_ptr<OutputFile> inner_;
  };
};

}  // namespace zorv::test
