// The rules that tell builds of one program for several processors, and
// which of them a computer runs natively.
#include "discovery/twin_builds.h"

#include <gtest/gtest.h>

#include <vector>

#include "executable/pe_image.h"

namespace pinwright {
namespace {

constexpr std::uint16_t kMachineArm32 = 0x01C4;

// arch_free_name lowers the letters, drops architecture tags and joins what is left without its
// separators, so that names of sibling builds compare equal.
TEST(TwinBuilds, NamesWithoutArchitectureTags) {
  struct Case {
    const char* stem;
    const char* name;
  };
  // Where several tags fit, the longer one has to win: cutting just 64 from "My_Tool.Win64" would
  // leave "mytoolwin". Cutting also repeats: "setup32_64" loses 64, then 32. A tag counts at the
  // end of the name or where separators set it off, which is why "x64dbg" keeps its own.
  const std::vector<Case> cases = {
      {"tool", "tool"},
      {"tool64", "tool"},
      {"name-x64", "name"},
      {"name-x86", "name"},
      {"clipboard_x86_64", "clipboard"},
      {"clipboard_i686", "clipboard"},
      {"snoretoast-x64", "snoretoast"},
      {"notifu64", "notifu"},
      {"rcedit-x64", "rcedit"},
      {"App x86 Setup", "appsetup"},  // a tag in the middle, set off
      {"My_Tool.Win64", "mytool"},    // any letter case, dots too
      {"tool64bit", "tool"},          // the longest tag at the end
      {"putty (arm64)", "putty"},     // in brackets
      {"7za", "7za"},                 // a digit that is no tag
      {"x64dbg", "x64dbg"},           // a tag that begins a word stays
      {"amd64", ""},                  // nothing but a tag
      {"setup32_64", "setup"},        // several tags
  };
  for (const Case& c : cases) EXPECT_EQ(arch_free_name(c.stem), c.name) << c.stem;
}

// Rank 0 is the processor's own machine type, and higher ranks are less native: an ARM64 computer
// prefers x64 (1) to x86 (2). No rank means that the build is not to be chosen there at all, as
// with ARM64 code on an x64 computer.
TEST(TwinBuilds, WhatAComputerRunsNatively) {
  struct Case {
    std::uint16_t processor;
    std::uint16_t machine;
    std::optional<int> rank;
  };
  const std::vector<Case> cases = {
      {kProcessorAmd64, kMachineX64, 0},    {kProcessorAmd64, kMachineX86, 1},
      {kProcessorAmd64, kMachineArm64, {}}, {kProcessorArm64, kMachineArm64, 0},
      {kProcessorArm64, kMachineX64, 1},    {kProcessorArm64, kMachineX86, 2},
      {kProcessorIntel, kMachineX86, 0},    {kProcessorIntel, kMachineX64, {}},
      {kProcessorAmd64, kMachineArm32, {}}, {5, kMachineX86, {}},  // a 32-bit ARM computer
  };
  // native_rank takes the machine first, while the table lists the processor first. Both are
  // 16-bit integers, so swapped arguments would still compile.
  for (const Case& c : cases) EXPECT_EQ(native_rank(c.machine, c.processor), c.rank) << c.processor << " " << c.machine;
}

// A null product or description leaves that member as the empty braces made it, so a row can give
// just a stem and a machine. An empty string is assigned like other text, which the "empty
// product" row relies on.
BuildFacts build(const char* stem, std::optional<std::uint16_t> machine, const char* product = nullptr,
                 const char* description = nullptr) {
  BuildFacts facts{stem, machine, {}, {}};
  if (product) facts.product = product;
  if (description) facts.description = description;
  return facts;
}

TEST(TwinBuilds, TwinsAreBuildsOfOneProgramForDifferentProcessors) {
  struct Case {
    const char* what;
    BuildFacts a;
    BuildFacts b;
    bool twins;
  };
  // Twins need two known, different machines, and then either the same name without tags or the
  // same product and description. An empty match proves nothing: "x86" and "x64" both reduce to
  // "", and would otherwise pair unrelated programs. The same holds for an empty product, and for
  // a product without a description.
  const std::vector<Case> cases = {
      {"tags side by side", build("tool", kMachineX86), build("tool64", kMachineX64), true},
      {"both tagged", build("name-x86", kMachineX86), build("name-x64", kMachineX64), true},
      {"one processor: not twins", build("tool", kMachineX64), build("tool64", kMachineX64), false},
      {"a machine unknown", build("tool", std::nullopt), build("tool64", kMachineX64), false},
      {"other names", build("tool", kMachineX86), build("helper", kMachineX64), false},
      {"names of tags alone", build("x86", kMachineX86), build("x64", kMachineX64), false},
      {"same product and description", build("fv", kMachineX86, "Suite", "Viewer"),
       build("viewer", kMachineX64, "Suite", "Viewer"), true},
      {"same product, other description", build("fv", kMachineX86, "Suite", "Viewer"),
       build("viewer", kMachineX64, "Suite", "Editor"), false},
      {"empty product", build("fv", kMachineX86, "", "Viewer"), build("viewer", kMachineX64, "", "Viewer"), false},
      {"no description", build("fv", kMachineX86, "Suite"), build("viewer", kMachineX64, "Suite"), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(are_twins(c.a, c.b), c.twins) << c.what;
    // The relation has to be symmetric, so each pair is also asked the other way round.
    EXPECT_EQ(are_twins(c.b, c.a), c.twins) << c.what;
  }
}

// preferred_twin returns the index of the twin that a build should yield to, or nothing if the
// build itself should stay. Indices refer to positions in `builds`, so reordering that list
// changes the expected values below.
TEST(TwinBuilds, EachBuildGivesWayToItsMostNativeTwin) {
  const std::vector<BuildFacts> builds = {
      build("tool", kMachineX86),          // 0
      build("tool-arm64", kMachineArm64),  // 1
      build("tool64", kMachineX64),        // 2
      build("helper", kMachineX86),        // 3: no twin
      build("tool-x64", kMachineX64),      // 4: a second x64 build, no twin of 2
  };
  struct Case {
    std::uint16_t processor;
    std::vector<std::optional<std::size_t>> giving_way;
  };
  // On an x64 processor builds 2 and 4 have rank 0, build 0 has rank 1 and build 1 has none, so 0
  // and 1 yield to 2, the earlier of the two best. Build 4 stays, because 2 is for the same
  // machine and so no twin of it. On a 32-bit Intel processor only x86 code has a rank, so 1, 2
  // and 4 yield to 0.
  const std::vector<Case> cases = {
      // The first of equally native twins is taken.
      {kProcessorAmd64, {2, 2, std::nullopt, std::nullopt, std::nullopt}},
      {kProcessorArm64, {1, std::nullopt, 1, std::nullopt, 1}},
      {kProcessorIntel, {std::nullopt, 0, 0, std::nullopt, 0}},
  };
  for (const Case& c : cases) {
    std::vector<std::optional<std::size_t>> giving_way;
    for (std::size_t i = 0; i < builds.size(); ++i) giving_way.push_back(preferred_twin(builds, i, c.processor));
    EXPECT_EQ(giving_way, c.giving_way) << c.processor;
  }
}

// A folder counts only when its whole name is an architecture name, in any letter case; "x64-old"
// has something left over and gives no machine.
TEST(TwinBuilds, FoldersNamedForProcessors) {
  EXPECT_EQ(arch_folder_machine("x86"), kMachineX86);
  EXPECT_EQ(arch_folder_machine("Win32"), kMachineX86);
  EXPECT_EQ(arch_folder_machine("ia32"), kMachineX86);
  EXPECT_EQ(arch_folder_machine("BIN64"), kMachineX64);
  EXPECT_EQ(arch_folder_machine("amd64"), kMachineX64);
  EXPECT_EQ(arch_folder_machine("arm64"), kMachineArm64);
  EXPECT_EQ(arch_folder_machine("bin"), std::nullopt);
  EXPECT_EQ(arch_folder_machine("x64-old"), std::nullopt);

  // most_native returns a position in the list, not a machine, and passes over entries without
  // one. On an x64 processor position 0 has rank 1 and position 3 has rank 0, so the answer is 3.
  const std::vector<std::optional<std::uint16_t>> machines = {kMachineX86, std::nullopt, kMachineArm64, kMachineX64};
  EXPECT_EQ(most_native(machines, kProcessorAmd64), 3u);
  EXPECT_EQ(most_native(machines, kProcessorArm64), 2u);
  EXPECT_EQ(most_native(machines, kProcessorIntel), 0u);
  // Neither entry has a rank on an x64 processor, so there is no position to return.
  const std::vector<std::optional<std::uint16_t>> foreign = {kMachineArm64, std::nullopt};
  EXPECT_EQ(most_native(foreign, kProcessorAmd64), std::nullopt);
}

}  // namespace
}  // namespace pinwright
