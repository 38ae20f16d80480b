// The run plan: which run the command line asks for, and how the command
// line and the configuration file combine into the settings in force.
#include "main/run_planning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace pinwright {
namespace {

// A tree and no removal is what makes `plan_run` choose discovery, the mode in which the
// configuration's switches are merged in. The tests that start from here change just the fields
// they are about.
Cli discovery_cli() {
  Cli cli;
  cli.targetPath = "D:\\Green";
  cli.lnkPath = "D:\\Menu";
  return cli;
}

// A ratio set here counts as configured even when it is 0, unlike the absent ratio of a plain
// `ConfigInfo{}`.
ConfigInfo config_with_ratio(float ratio) {
  ConfigInfo config;
  config.score_ratio = ratio;
  return config;
}

// NaN is unequal to itself, so a plain == would fail the row whose rejected ratio is NaN.
bool same_ratio(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// A configured ratio counts from 0 to 1, both ends included. Any other falls back to the command
// line's, then to 0.3: 1.5 beside 0.6 gives 0.6, and -0.1 alone gives 0.3.
TEST(PlanRun, TheConfiguredRatioWinsOnlyWhenItIsValid) {
  constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::optional<ConfigInfo> config;
    std::optional<float> command_line;
    float ratio;
    // The configured value that was turned down, kept so that it can be reported. It stays empty
    // for the command line's 2.0, which is used and not rejected.
    std::optional<float> rejected;
  };
  const Case cases[] = {
      {"neither: the default", std::nullopt, std::nullopt, 0.3f, std::nullopt},
      {"command line alone", std::nullopt, 0.6f, 0.6f, std::nullopt},
      // The command line's ratio is used as given, even outside the range.
      {"command line out of range", std::nullopt, 2.0f, 2.0f, std::nullopt},
      {"configuration without a ratio", ConfigInfo{}, 0.6f, 0.6f, std::nullopt},
      {"configured over command line", config_with_ratio(0.0f), 0.6f, 0.0f, std::nullopt},
      {"configured alone", config_with_ratio(1.0f), std::nullopt, 1.0f, std::nullopt},
      {"configured above the range", config_with_ratio(1.5f), 0.6f, 0.6f, 1.5f},
      {"configured below the range", config_with_ratio(-0.1f), std::nullopt, 0.3f, -0.1f},
      {"configured not a number", config_with_ratio(kNan), 0.6f, 0.6f, kNan},
  };
  for (const Case& c : cases) {
    Cli cli = discovery_cli();
    cli.score_ratio = c.command_line;
    const RunPlan plan = plan_run(cli, c.config);
    // Exact comparison of floats holds because a ratio is passed on without arithmetic.
    EXPECT_EQ(plan.score_ratio, c.ratio) << c.what;
    // This must stop the test, since the next step dereferences the plan's optional.
    ASSERT_EQ(plan.rejected_ratio.has_value(), c.rejected.has_value()) << c.what;
    if (c.rejected) {
      EXPECT_TRUE(same_ratio(*plan.rejected_ratio, *c.rejected)) << c.what;
    }
  }
}

TEST(PlanRun, TheConfigurationAddsSwitchesInDiscoveryOnly) {
  ConfigInfo config;
  config.only_match = true;
  config.install = true;
  config.install_parallel = true;
  config.use_filename = true;
  config.enable_escape = true;  // not a switch of the run

  // These switches and the configuration's have none in common, so one that is lost or wrongly
  // added shows in the comparison.
  RunSwitches asked;
  asked.list = true;
  asked.create_dir = true;
  asked.dry_run = true;
  RunSwitches merged = asked;
  merged.only_match = merged.install = merged.install_parallel = merged.use_filename = true;

  struct Case {
    const char* what;
    std::optional<std::string> tree;
    bool remove;
    bool configuration_counts;
  };
  const Case cases[] = {
      {"discovery", "D:\\Green", false, true},
      {"configuration only", std::nullopt, false, false},
      {"removal of a tree", "D:\\Green", true, false},
  };
  for (const Case& c : cases) {
    Cli cli;
    cli.targetPath = c.tree;
    // Set in every row, so naming a configuration file cannot be what lets its switches in.
    cli.config = "D:\\pinwright.toml";
    cli.switches = asked;
    cli.switches.remove = c.remove;
    // `merged` and `asked` were both built without removal, so the row's own value is put in
    // afterwards.
    RunSwitches in_force = c.configuration_counts ? merged : asked;
    in_force.remove = c.remove;
    const RunPlan plan = plan_run(cli, config);
    EXPECT_EQ(plan.switches, in_force) << c.what;
    // Reports show what was asked, whatever the configuration adds.
    EXPECT_EQ(plan.asked, cli.switches) << c.what;
  }
}

// Merging has to be an "or": assigning the values of a configuration that sets no switch would
// clear the two asked for here.
TEST(PlanRun, TheConfigurationNeverTurnsASwitchOff) {
  Cli cli = discovery_cli();
  cli.switches.use_filename = true;
  cli.switches.install = true;
  const RunPlan plan = plan_run(cli, ConfigInfo{});
  EXPECT_TRUE(plan.switches.use_filename);
  EXPECT_TRUE(plan.switches.install);
}

// Removal is looked at first, then the tree. A configuration path decides only when neither is
// there, so a tree with a configuration is still discovery.
TEST(PlanRun, TheModeFollowsRemovalThenTheTree) {
  struct Case {
    const char* what;
    std::optional<std::string> tree;
    std::optional<std::string> config;
    bool remove;
    RunMode mode;
  };
  const Case cases[] = {
      {"tree", "D:\\Green", std::nullopt, false, RunMode::Discovery},
      {"tree and configuration", "D:\\Green", "D:\\p.toml", false, RunMode::Discovery},
      {"configuration alone", std::nullopt, "D:\\p.toml", false, RunMode::ConfigurationOnly},
      {"removal of a tree", "D:\\Green", std::nullopt, true, RunMode::Remove},
      {"removal for a configuration", std::nullopt, "D:\\p.toml", true, RunMode::Remove},
  };
  for (const Case& c : cases) {
    Cli cli;
    cli.targetPath = c.tree;
    cli.config = c.config;
    cli.switches.remove = c.remove;
    // No loaded configuration is passed even where a path names one: the mode comes from the
    // command line alone.
    EXPECT_EQ(plan_run(cli, std::nullopt).mode, c.mode) << c.what;
  }
}

TEST(PlanRun, KeepsThePathsAsGivenAndTheConfiguration) {
  Cli cli = discovery_cli();
  cli.config = "D:\\p.toml";
  ConfigInfo config;
  config.ignore = {"Temp"};
  const RunPlan plan = plan_run(cli, config);
  EXPECT_EQ(plan.tree, cli.targetPath);
  EXPECT_EQ(plan.shortcut_folder, cli.lnkPath);
  EXPECT_EQ(plan.config_path, cli.config);
  EXPECT_EQ(plan.config, config);
  // No configuration stays distinct from an empty one.
  EXPECT_FALSE(plan_run(cli, std::nullopt).config);
}

// The one rule for where a run's shortcuts go when an entry names no
// folder of its own, which the shortcut writer and pruning both read.
TEST(PlanRun, TheDestinationIsTheShortcutFolderElseTheTemplates) {
  // Both folders are given at first, then the command line's is taken away, then the configuration
  // too, so each step uncovers the next source.
  ConfigInfo config;
  config.template_.dest = "D:\\Start";
  Cli cli = discovery_cli();
  EXPECT_EQ(plan_run(cli, config).destination, "D:\\Menu");
  cli.lnkPath.reset();
  EXPECT_EQ(plan_run(cli, config).destination, "D:\\Start");
  EXPECT_EQ(plan_run(cli, std::nullopt).destination, std::nullopt);
}

}  // namespace
}  // namespace pinwright
