#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "discovery/scoring.h"

namespace pinwright {
namespace {

// The argument is a fraction of the maximum score, 395, so 0.5 gives 197.5 and then 198. Halves
// round away from zero on both sides, which makes -0.5 give -198. Nothing is clamped to the range
// 0 to 1: 2.0 gives 790. NaN becomes 0, and values too large for an int stop at its limits, since
// converting them directly would be undefined behaviour.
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

// Normalising lowers the case and drops the separators, the .exe ending and platform words, even
// from the middle: "Ab_X86 C" becomes "abc". Two names match when one normalised form contains the
// other, so "editor" is found in "texteditor", and "texteditorpro" contains "texteditor".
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
  // The rule for empty names is one-sided: an empty stem as first argument matches, but a second
  // name that normalises to nothing does not.
  EXPECT_FALSE(names_match("tool", "---"));
  EXPECT_FALSE(names_match("viewer", "Editor"));
}

// The third argument is the host's processor architecture, numbered as in the constants of the
// next test. An absent flags value stands for a program without .NET flags, which matches on its
// machine alone. What counts is being native to the host, not being able to run there.
TEST(Architecture, OnlyTheMachinesOwn) {
  EXPECT_TRUE(machine_matches(0x8664, std::nullopt, 9));
  EXPECT_TRUE(machine_matches(0x014C, std::nullopt, 0));
  EXPECT_TRUE(machine_matches(0xAA64, std::nullopt, 12));
  EXPECT_FALSE(machine_matches(0x014C, std::nullopt, 9));  // x86 program on x64 Windows
  EXPECT_FALSE(machine_matches(0x8664, std::nullopt, 12));
  EXPECT_FALSE(machine_matches(0x01C4, std::nullopt, 9));
}

// A .NET program for x86 that is IL only and neither requires nor prefers
// 32 bits runs as a 64-bit process on x64 and ARM64 Windows; any other
// combination of flags keeps it an x86 program.
TEST(Architecture, DotNetProgramsBuiltForAnyCpu) {
  constexpr std::uint32_t kIlOnly = 0x1, kRequired = 0x2, kPreferred = 0x20000, kSigned = 0x8;
  constexpr std::uint16_t kIntel = 0, kAmd64 = 9, kArm64 = 12, kArm = 5;
  struct Case {
    std::uint16_t machine;
    std::optional<std::uint32_t> flags;
    bool on_intel, on_amd64, on_arm64, on_arm;
  };
  // Among the 0x014C rows, the 64-bit hosts accept just those with kIlOnly set and both kRequired
  // and kPreferred clear; kSigned changes nothing. For the other machines the flags do not widen
  // the match. No row expects a match on the kArm host, not even 0x01C4.
  const Case cases[] = {
      {0x014C, kIlOnly, true, true, true, false},
      {0x014C, kIlOnly | kSigned, true, true, true, false},
      {0x014C, kIlOnly | kRequired, true, false, false, false},
      {0x014C, kIlOnly | kRequired | kPreferred, true, false, false, false},
      {0x014C, kIlOnly | kPreferred, true, false, false, false},
      {0x014C, 0u, true, false, false, false},  // mixed-mode: native x86 code inside
      {0x014C, kRequired, true, false, false, false},
      {0x014C, std::nullopt, true, false, false, false},
      {0x8664, kIlOnly, false, true, false, false},  // built for x64 alone
      {0xAA64, kIlOnly, false, false, true, false},
      {0x01C4, kIlOnly, false, false, false, false},
  };
  for (const Case& c : cases) {
    // Absent flags are printed as all ones, so that a failure in that row can be told from one in
    // the row whose flags are 0.
    SCOPED_TRACE(::testing::Message() << "machine " << std::hex << c.machine << " flags "
                                      << (c.flags ? *c.flags : 0xFFFFFFFFu));
    EXPECT_EQ(machine_matches(c.machine, c.flags, kIntel), c.on_intel);
    EXPECT_EQ(machine_matches(c.machine, c.flags, kAmd64), c.on_amd64);
    EXPECT_EQ(machine_matches(c.machine, c.flags, kArm64), c.on_arm64);
    EXPECT_EQ(machine_matches(c.machine, c.flags, kArm), c.on_arm);
  }
}

// Entries are joined with a comma and a space. A positive score gets an explicit plus sign, while
// a negative one brings its own minus.
TEST(ScoreDetails, Format) {
  EXPECT_EQ(format_score_details({}), "");
  EXPECT_EQ(format_score_details({{"gui_penalty", -30}}), "gui_penalty-30");
  EXPECT_EQ(format_score_details({{"name_parent_match", 40}, {"gui", 50}, {"size", 2}}),
            "name_parent_match+40, gui+50, size+2");
}

TEST(ScoreDetails, EvidenceInTableOrder) {
  ScoreEvidence all{true, true, true, true, true, true, true, 64ull << 20};
  EXPECT_EQ(format_score_details(score_details(all)),
            "config_match+100, name_parent_match+40, gui+50, icon+40, description+30, arch+45, signature+60, size+30");
  EXPECT_EQ(total_score(score_details(all)), kMaxScore);

  ScoreEvidence console;
  console.gui = false;
  console.size = (1ull << 20) - 1;  // below one MiB earns nothing
  EXPECT_EQ(format_score_details(score_details(console)), "gui_penalty-30");
  console.gui_links = true;  // a GUI program after all, by what it links
  EXPECT_EQ(format_score_details(score_details(console)), "gui_penalty-30, gui_links+80");
  EXPECT_TRUE(is_beyond_table("gui_links"));
  console.gui.reset();  // unreadable headers: neither points nor penalty
  console.size = 3ull << 20;
  EXPECT_EQ(format_score_details(score_details(console)), "size+3");
  console.gui = true;  // what a GUI program links adds nothing to its subsystem
  EXPECT_EQ(format_score_details(score_details(console)), "gui+50, size+3");
}

// One row: the candidates' bounds and exact scores in the order they were
// met, the floor, the winner, and which candidates had to be read whole.
struct ChoiceCase {
  const char* what;
  // Lowest and highest score the candidate can still reach before it is read whole.
  std::vector<ScoreBounds> bounds;
  std::vector<int> exact;
  // A winner's score must be strictly greater than this.
  int floor;
  std::optional<std::size_t> best;
  // Compared in order as well as content, so this also fixes the sequence in which candidates are
  // read.
  std::vector<std::size_t> completed;
};

TEST(BestCandidate, Table) {
  // A candidate drops out unread when its highest score cannot pass the floor or cannot beat
  // another's lowest. With {200, 270} met before {130, 200}, the second can at best tie at 200,
  // and a tie goes to the first met. If one contender remains and its lowest score is above the
  // floor, it wins without being read. A best value of 0 is the index of the first candidate;
  // std::nullopt means no winner.
  const ChoiceCase cases[] = {
      {"nothing to choose from", {}, {}, 119, std::nullopt, {}},
      {"a sole contender above the floor is never read", {{150, 220}}, {200}, 119, 0, {}},
      {"a sole contender that may miss the floor is read", {{100, 170}}, {140}, 119, 0, {0}},
      {"and fails when its exact score misses", {{100, 170}}, {110}, 119, std::nullopt, {0}},
      {"the exact score must be above the floor, not at it", {{100, 170}}, {119}, 119, std::nullopt, {0}},
      {"one that cannot reach the floor is not read", {{10, 80}, {150, 220}}, {80, 150}, 119, 1, {}},
      {"one below another's worst is not read", {{130, 200}, {210, 280}}, {200, 210}, 119, 1, {}},
      {"equal to an earlier one's worst is not read", {{200, 270}, {130, 200}}, {200, 200}, 119, 0, {}},
      {"contenders are read and the higher wins", {{150, 220}, {160, 230}}, {220, 160}, 119, 0, {0, 1}},
      {"of equal scores the first met wins", {{150, 220}, {150, 220}}, {180, 180}, 119, 0, {0, 1}},
      {"a later higher exact score wins", {{150, 220}, {150, 220}}, {160, 200}, 119, 1, {0, 1}},
      {"bounds already exact (every score shown)", {{120, 150}, {190, 190}}, {150, 190}, 119, 1, {}},
      {"a negative threshold counts from zero", {{-30, 40}}, {-30}, 0, std::nullopt, {0}},
  };
  for (const ChoiceCase& c : cases) {
    std::vector<std::size_t> completed;
    // The callback stands in for the costly full read: it logs the index and hands back the row's
    // exact score, so a needless read shows up in the log even when the winner is right.
    const auto best = choose_best(c.bounds, c.floor, [&](std::size_t i) {
      completed.push_back(i);
      return c.exact[i];
    });
    EXPECT_EQ(best, c.best) << c.what;
    EXPECT_EQ(completed, c.completed) << c.what;
  }
}

}  // namespace
}  // namespace pinwright
