/*
 * Checks a record of paths with a reason each: a recorded program gives its own reason, and
 * whatever lies below a recorded folder gives the folder's.
 */
#include "shortcut/unsettled_programs.h"

#include <gtest/gtest.h>

namespace pinwright {
namespace {

namespace fs = std::filesystem;

TEST(UnsettledPrograms, NamesAProgramOrWhatLiesInAFolderWithTheFirstReason) {
  UnsettledPrograms unsettled;
  EXPECT_EQ(unsettled.reason_for(fs::path("green") / "alpha" / "alpha.exe"), nullptr);
  unsettled.add(fs::path("green") / "alpha" / "alpha.exe", "disk full");
  unsettled.add(fs::path("green") / "alpha" / "alpha.exe", "a later reason");
  unsettled.add(fs::path("green") / "locked", "");

  // Made absolute, compared as Windows compares paths.
  const std::string* reason = unsettled.reason_for(fs::absolute(fs::path("green") / "ALPHA" / "alpha.exe"));
  ASSERT_NE(reason, nullptr);
  EXPECT_EQ(*reason, "disk full");
  const std::string* inside = unsettled.reason_for(fs::path("green") / "locked" / "bin" / "tool.exe");
  ASSERT_NE(inside, nullptr);
  // An empty reason still counts as recorded; only a null pointer means that the path is settled.
  EXPECT_EQ(*inside, "");
  // A sibling, and the folder above, are settled.
  EXPECT_EQ(unsettled.reason_for(fs::path("green") / "alpha" / "beta.exe"), nullptr);
  // As text, "locked2" starts with "locked", so this fails if folders are matched by plain prefix
  // instead of whole path components.
  EXPECT_EQ(unsettled.reason_for(fs::path("green") / "locked2" / "tool.exe"), nullptr);
  EXPECT_EQ(unsettled.reason_for(fs::path("green")), nullptr);
}

}  // namespace
}  // namespace pinwright
