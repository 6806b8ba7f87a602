/*
 * Checks that the in-memory file system behaves as a disk would for the code that uses it. Faults
 * are set as plain fields before the operation they are to stop, and the files are a map by name
 * that the tests fill and read directly. A save goes through createOutput, write and commit, and
 * the map must hold the old bytes if any of these fails. The reading side is checked for keeping
 * what it opened and for its behaviour at the end.
 */
#include "host/files/memory_file_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/errors.h"
#include "host/files/posix_file_system.h"
#include "support/file_checks.h"

namespace zorv::test {
namespace {

TEST(MemoryFileSystem, FaultsEndTheRunWhereTheDiskWouldAndKeepTheOldFile) {
  struct Case {
    const char* name;
    void (*arrange)(MemoryFileSystem&);
    int writesThatWork;  // of the three a save makes
    // What failureOf returns: the error's code, or 0 when the action goes through.
    int code;
  };
  // openFault concerns reading alone, so the save in the "open" row goes through; the check after
  // the loop covers its reading side.
  const Case cases[] = {
      {"open", [](MemoryFileSystem& m) { m.openFault = ErrorCode::diskMediaError; }, 3, 0},
      {"create", [](MemoryFileSystem& m) { m.createFault = ErrorCode::diskWriteProtect; }, 0,
       ErrorCode::diskWriteProtect},
      {"first write", [](MemoryFileSystem& m) { m.writeFault = ErrorCode::deviceIoError; }, 0,
       ErrorCode::deviceIoError},
      {"third write",
       [](MemoryFileSystem& m) {
         m.writeFault = ErrorCode::diskFull;
         m.writesBeforeFault = 2;
       },
       2, ErrorCode::diskFull},
      {"commit", [](MemoryFileSystem& m) { m.commitFault = ErrorCode::diskFull; }, 3, ErrorCode::diskFull},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files;
    files.files["OLD.SHP"] = bytesOf("old");
    c.arrange(files);
    int written = 0;
    const int code = failureOf([&] {
      auto out = files.createOutput("OLD.SHP", ExistingFile::replace);
      // The count goes up only after write returns. With two writes let through, the third throws
      // and written stays at 2.
      for (int block = 0; block < 3; ++block, ++written) out->write(bytesOf("new"));
      out->commit();
    });
    EXPECT_EQ(code, c.code) << c.name;
    EXPECT_EQ(written, c.writesThatWork) << c.name;
    EXPECT_EQ(files.writes, c.writesThatWork) << c.name;
    if (c.code != 0) { EXPECT_EQ(files.files.at("OLD.SHP"), bytesOf("old")) << c.name; }
  }
  MemoryFileSystem unreadable;
  unreadable.files["OLD.SHP"] = bytesOf("old");
  unreadable.openFault = ErrorCode::diskMediaError;
  EXPECT_EQ(failureOf([&] { unreadable.openInput("OLD.SHP"); }), ErrorCode::diskMediaError);
}

TEST(MemoryFileSystem, AnOpenFileReadsWhatItOpenedWhileTheFileIsReplaced) {
  MemoryFileSystem files;
  files.files["FIG"] = bytesOf("old");
  auto in = files.openInput("FIG");
  EXPECT_EQ(in->readByte(), 'o');
  // The new text is longer and shares no letter with the old, so a reader that followed the
  // replacement would not give 'l' and 'd' next.
  writeWhole(files, "FIG", ExistingFile::replace, std::string(4096, 'n'));
  EXPECT_EQ(in->readByte(), 'l');
  EXPECT_EQ(in->readByte(), 'd');
  EXPECT_EQ(in->readByte(), -1);
}

TEST(MemoryInputFile, ReadsToThePhysicalEndAndCountsWhatItRead) {
  const Bytes bytes = bytesOf("AB");
  MemoryInputFile view(bytes);
  // The temporary is gone once this line ends, so own has to hold its bytes itself, while bytes
  // outlives view.
  MemoryInputFile own(bytesOf("C"));
  EXPECT_EQ(view.readByte(), 'A');
  EXPECT_EQ(view.readByte(), 'B');
  EXPECT_EQ(view.readByte(), -1);
  EXPECT_EQ(view.readByte(), -1);
  // Reads at the end give -1 again and again and do not move the position.
  EXPECT_EQ(view.position(), 2u);
  EXPECT_EQ(own.readByte(), 'C');
  EXPECT_EQ(own.readByte(), -1);
}

}  // namespace
}  // namespace zorv::test
