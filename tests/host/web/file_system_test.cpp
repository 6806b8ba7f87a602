// The page's file system over the browser's storage: what the storage answers becomes the
// program's messages, names cross as the program's code page, and every call asks afresh.
// (The promises every directory keeps are in memory_file_system_test.cpp, on the page's too.)

#include "host/web/web_file_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/errors.h"
#include "page_folder.h"
#include "support/file_checks.h"

namespace zorv::test {
namespace {

using Answer = web::StoredFolder::Answer;

TEST(WebFileSystem, StorageFailuresEndTheRunAndKeepTheOldFile) {
  struct Case {
    const char* name;
    std::optional<Answer> StoredMap::*fault;
    Answer answer;
    int code;
  };
  const Case cases[] = {
      {"store: full", &StoredMap::storeFault, Answer::full, ErrorCode::diskFull},
      {"store: aborted, closed, no answer", &StoredMap::storeFault, Answer::failed, ErrorCode::diskMediaError},
      {"listing fails", &StoredMap::listFault, Answer::failed, ErrorCode::diskMediaError},
  };
  for (const Case& c : cases) {
    PageFolder f;
    f.put("OLD.SHP", "old");
    f.stored.*c.fault = c.answer;
    EXPECT_EQ(failureOf([&] { writeWhole(f.files, "OLD.SHP", ExistingFile::replace, "new"); }), c.code) << c.name;
    EXPECT_EQ(failureOf([&] { writeWhole(f.files, "RESCUE00.SHP", ExistingFile::keep, "new"); }), c.code) << c.name;
    f.stored.*c.fault = std::nullopt;
    EXPECT_EQ(readAll(f.files, "OLD.SHP"), bytesOf("old")) << c.name;
    EXPECT_EQ(f.names(), std::vector<std::string>{"OLD.SHP"}) << c.name;
  }
  PageFolder f;
  f.put("OLD.SHP", "old");
  f.stored.readFault = Answer::failed;
  EXPECT_EQ(failureOf([&] { f.files.openInput("OLD.SHP"); }), ErrorCode::diskMediaError);
  f.stored.listFault = Answer::failed;
  EXPECT_EQ(failureOf([&] { f.files.listFiles(); }), ErrorCode::diskMediaError);
}

// The storage may hold something other than a file under a name (a folder an earlier page made):
// never listed or read, never replaced, and a name that a rescue must not take.
TEST(WebFileSystem, SomethingElseUnderANameIsNeitherReadNorReplaced) {
  PageFolder f;
  f.stored.records["RESCUE00.SHP"] = {{}, false};
  EXPECT_TRUE(f.files.listFiles().empty());
  EXPECT_EQ(failureOf([&] { f.files.openInput("RESCUE00.SHP"); }), ErrorCode::badFileMode);
  EXPECT_EQ(failureOf([&] { writeWhole(f.files, "RESCUE00.SHP", ExistingFile::replace, "x"); }),
            ErrorCode::tooManyFiles);
  EXPECT_TRUE(nameTaken([&] { f.files.createOutput("rescue00.shp", ExistingFile::keep); }));
  // Put there by another page between the listing and the store.
  auto out = f.files.createOutput("FIG.SHP", ExistingFile::replace);
  f.stored.records["FIG.SHP"] = {{}, false};
  EXPECT_EQ(failureOf([&] { out->commit(); }), ErrorCode::tooManyFiles);
  EXPECT_EQ(f.stored.stores, 0);
}

TEST(WebFileSystem, NamesAreStoredAsTheTextOfTheProgramsCodePage) {
  PageFolder f;
  writeWhole(f.files, "\x82T\x94.SHP", ExistingFile::replace, "summer");
  EXPECT_EQ(f.names(), std::vector<std::string>{"\xC3\xA9T\xC3\xB6.SHP"}) << "éTö.SHP";
  f.put("\xC3\x89T\xC3\x89.SHP", "summer too");  // ÉTÉ.SHP, from another page
  f.put("\xE2\x82\xAC.SHP", "euro");             // € has no code
  f.put("\xE2\x98\xBA.SHP", "smile");            // ☺ is a control code's picture
  f.put("\xFF.SHP", "not UTF-8");
  EXPECT_EQ(f.files.listFiles(), (std::vector<std::string>{"\x82T\x94.SHP", "\x90T\x90.SHP"}));
  EXPECT_EQ(readAll(f.files, "\x90T\x90.SHP"), bytesOf("summer too"));
  for (const std::string& name : std::vector<std::string>{"", ".", "..", "A/B", "A\\B", std::string("A\0B", 3)})
    EXPECT_EQ(failureOf([&] { f.files.openInput(name); }), ErrorCode::badFileNumber) << name;
}

}  // namespace
}  // namespace zorv::test
