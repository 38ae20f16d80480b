#include "discovery/handled_directories.h"

#include <gtest/gtest.h>

namespace pinwright {
namespace {

namespace fs = std::filesystem;

TEST(HandledDirectories, CoversMembersAndWhatLiesInside) {
  HandledDirectories handled;
  EXPECT_TRUE(handled.insert(fs::path("green") / "Suite"));
  EXPECT_FALSE(handled.insert(fs::path("green") / "Suite"));
  EXPECT_FALSE(handled.insert(fs::path("green") / "Suite" / ""));  // trailing separator: same folder

  EXPECT_TRUE(handled.covers(fs::path("green") / "Suite"));
  EXPECT_TRUE(handled.covers(fs::path("green") / "Suite" / "x64" / "app.exe"));
  // Components, not text: a sibling whose name starts the same is not inside.
  EXPECT_FALSE(handled.covers(fs::path("green") / "Suite2"));
  EXPECT_FALSE(handled.covers(fs::path("green")));
  EXPECT_TRUE(handled.covers(fs::path("green") / "SUITE" / "app.exe"));  // one folder, as Windows sees it
  EXPECT_FALSE(handled.covers(fs::path("other") / "Suite"));
}

}  // namespace
}  // namespace pinwright
