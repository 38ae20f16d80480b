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
  EXPECT_FALSE(handled.covers(fs::path("green") / "suite"));
  EXPECT_FALSE(handled.covers(fs::path("other") / "Suite"));
}

TEST(SamePathComponents, IgnoresRepeatedAndTrailingSeparatorsAndInnerDots) {
  EXPECT_TRUE(same_path_components(fs::path("a") / "b" / "", fs::path("a") / "b"));
  EXPECT_TRUE(same_path_components("a//b", "a/b"));
  EXPECT_TRUE(same_path_components("a/./b/.", "a/b"));
  EXPECT_FALSE(same_path_components("./a", "a"));  // a leading "." is a part of its own
  EXPECT_FALSE(same_path_components("a/../b", "b"));
  EXPECT_FALSE(same_path_components("a/b", "a/B"));
  EXPECT_FALSE(same_path_components("a/b", "a/b/c"));
}

}  // namespace
}  // namespace pinwright
