// The one likeness of a program and its folder.
#include "discovery/named_like.h"

#include <gtest/gtest.h>

namespace pinwright {
namespace {

TEST(NamedLike, OneNameHoldsTheOtherAndTheShorterIsAWord) {
  struct Case {
    const char* executable;
    bool named_like;
  };
  const Case cases[] = {
      {"/T/Tool/tool.exe", true},
      {"/T/jq/jq.exe", true},      // the same short name
      {"/T/Apps/a.exe", false},    // a letter is no name
      {"/T/Go/gofmt.exe", false},  // nor are two
      {"/T/Notepad++/notepad++.exe", true},
      {"/T/Editor_x64/editor.exe", true},  // architecture tags dropped
      {"/T/Suite/bin/suite.exe", true},    // a folder of binaries is looked past
      {"/T/Suite/x64/other.exe", false},
      {"/bin/bin.exe", true},  // at the top nothing lies past it
  };
  for (const Case& c : cases) EXPECT_EQ(named_like_its_folder(c.executable), c.named_like) << c.executable;
}

}  // namespace
}  // namespace pinwright
