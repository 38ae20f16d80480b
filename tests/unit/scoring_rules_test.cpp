#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "main/scoring.h"

namespace pinwright {
namespace {

TEST(ScoreThreshold, RoundsInSinglePrecision) {
  EXPECT_EQ(score_threshold(0.3f), 119);  // 118.5 rounds away from zero
  EXPECT_EQ(score_threshold(0.0f), 0);
  EXPECT_EQ(score_threshold(1.0f), 395);
  EXPECT_EQ(score_threshold(0.5f), 198);  // 197.5
  EXPECT_EQ(score_threshold(-0.5f), -198);
  EXPECT_EQ(score_threshold(2.0f), 790);
  EXPECT_EQ(score_threshold(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(score_threshold(std::numeric_limits<float>::infinity()), std::numeric_limits<int>::max());
  EXPECT_EQ(score_threshold(-std::numeric_limits<float>::infinity()), std::numeric_limits<int>::min());
  EXPECT_EQ(score_threshold(1e30f), std::numeric_limits<int>::max());
}

TEST(NameSimilarity, Normalisation) {
  EXPECT_EQ(normalise_exe_name("MyApp_x64"), "myapp");
  EXPECT_EQ(normalise_exe_name("my-app"), "myapp");
  EXPECT_EQ(normalise_exe_name("Game-Win64-Shipping.exe"), "game");
  EXPECT_EQ(normalise_exe_name("Ab_X86 C"), "abc");
  EXPECT_EQ(normalise_exe_name("__"), "");
  EXPECT_TRUE(names_match("MyApp_x64", "my-app"));
  EXPECT_TRUE(names_match("app", "App"));
  EXPECT_TRUE(names_match("editor", "Text Editor"));
  EXPECT_TRUE(names_match("TextEditorPro", "Text Editor"));
  EXPECT_TRUE(names_match("_", "Tool"));  // an empty stem is in any name
  EXPECT_FALSE(names_match("tool", "---"));
  EXPECT_FALSE(names_match("viewer", "Editor"));
}

TEST(Architecture, OnlyTheMachinesOwn) {
  EXPECT_TRUE(machine_matches(0x8664, 9));
  EXPECT_TRUE(machine_matches(0x014C, 0));
  EXPECT_TRUE(machine_matches(0xAA64, 12));
  EXPECT_FALSE(machine_matches(0x014C, 9));  // x86 program on x64 Windows
  EXPECT_FALSE(machine_matches(0x8664, 12));
  EXPECT_FALSE(machine_matches(0x01C4, 9));
}

TEST(ScoreDetails, Format) {
  EXPECT_EQ(format_score_details({}), "");
  EXPECT_EQ(format_score_details({{"gui_penalty", -30}}), "gui_penalty-30");
  EXPECT_EQ(format_score_details({{"name_parent_match", 40}, {"gui", 50}, {"size", 2}}),
            "name_parent_match+40, gui+50, size+2");
}

}  // namespace
}  // namespace pinwright
