#include "shortcut/own_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pinwright {
namespace {

// Only a plain file on a disk, with one name, opened as itself, can be one
// of the tool's own; everything else is told in words.
TEST(OwnFile, WhatIsInTheWay) {
  struct Case {
    void (*set)(OwnFileFacts& facts);
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {[](OwnFileFacts&) {}, std::nullopt},
      {[](OwnFileFacts& f) { f.folder = true; }, "a folder"},
      {[](OwnFileFacts& f) { f.reparse_point = true; }, "a link"},
      // A link to a folder is told as the link it is.
      {[](OwnFileFacts& f) { f.folder = f.reparse_point = true; }, "a link"},
      // Wine follows a link to a file and shows the file: its final path
      // gives it away.
      {[](OwnFileFacts& f) { f.leads_to = "Z:\\elsewhere\\notes.txt"; }, "a link to Z:\\elsewhere\\notes.txt"},
      {[](OwnFileFacts& f) { f.on_disk = false; }, "a device"},
      {[](OwnFileFacts& f) { f.names = 2; }, "a file with 2 names (hard links)"},
  };
  for (const Case& c : cases) {
    OwnFileFacts facts;
    c.set(facts);
    EXPECT_EQ(what_is_in_the_way(facts), c.expected) << c.expected.value_or("plain");
  }
  EXPECT_EQ(not_own_file_text("C:\\menu\\.pinwright.json", "a folder"),
            "C:\\menu\\.pinwright.json is a folder, not a file of Pinwright's own");
}

}  // namespace
}  // namespace pinwright
