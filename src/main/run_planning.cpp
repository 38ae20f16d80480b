#include "main/run_planning.h"

#include <utility>

namespace pinwright {

namespace {

constexpr float kDefaultScoreRatio = 0.3f;

RunMode mode_of(const Cli& cli) {
  if (cli.switches.remove) return RunMode::Remove;
  if (cli.targetPath) return RunMode::Discovery;
  return RunMode::ConfigurationOnly;
}

// `command_line` with the switches that `config` turns on as well. The
// configuration can only add: it never turns off what the user asked for.
RunSwitches merged_with(RunSwitches command_line, const ConfigInfo& config) {
  command_line.only_match |= config.only_match;
  command_line.install |= config.install;
  command_line.install_parallel |= config.install_parallel;
  command_line.use_filename |= config.use_filename;
  return command_line;
}

bool is_valid_ratio(float ratio) { return ratio >= 0.0f && ratio <= 1.0f; }

}  // namespace

RunPlan plan_run(const Cli& cli, std::optional<ConfigInfo> config) {
  RunPlan plan;
  plan.mode = mode_of(cli);
  plan.tree = cli.targetPath;
  plan.shortcut_folder = cli.lnkPath;
  plan.config_path = cli.config;
  plan.asked = cli.switches;
  // The configuration file's own switches steer discovery; a run over the
  // configuration's entries goes by the command line alone.
  plan.switches = config && plan.mode == RunMode::Discovery ? merged_with(cli.switches, *config) : cli.switches;
  plan.score_ratio = cli.score_ratio.value_or(kDefaultScoreRatio);
  if (config && config->score_ratio) {
    const float configured = *config->score_ratio;
    if (is_valid_ratio(configured)) {
      plan.score_ratio = configured;
    } else {
      plan.rejected_ratio = configured;
    }
  }
  plan.config = std::move(config);
  plan.destination =
      plan.shortcut_folder ? plan.shortcut_folder : (plan.config ? plan.config->template_.dest : std::nullopt);
  return plan;
}

}  // namespace pinwright
