#include "main/run_planning.h"

#include <algorithm>
#include <utility>

#include "discovery/folder_vocabulary.h"
#include "discovery/ignore_list.h"
#include "discovery/scoring.h"
#include "utils/unicode.h"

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

// The destination, then every entry's own, each once, in that order.
std::vector<std::string> shortcut_folders_of(const RunPlan& plan) {
  std::vector<std::string> folders;
  const auto add = [&](const std::optional<std::string>& folder) {
    if (folder && std::find(folders.begin(), folders.end(), *folder) == folders.end()) folders.push_back(*folder);
  };
  add(plan.destination);
  if (plan.config) {
    for (const Lnk& entry : plan.config->shortcut) add(entry.dest);
  }
  return folders;
}

std::vector<std::string> system_folders_of(const RunPlan& plan) {
  std::vector<std::string> folders(kSystemFolders.begin(), kSystemFolders.end());
  if (plan.config_path) folders.push_back(*plan.config_path);
  return folders;
}

}  // namespace

RunPlan plan_run(const Cli& cli, std::optional<ConfigInfo> config, const SystemFacts& system) {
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
  plan.shortcut_folders = shortcut_folders_of(plan);
  plan.score_threshold = score_threshold(plan.score_ratio);
  plan.processor_architecture = system.processor_architecture;
  plan.system_folders = system_folders_of(plan);
  // Only discovery walks; the paths are resolved once, for the whole walk.
  if (plan.config && plan.mode == RunMode::Discovery) {
    if (system.fs != nullptr) {
      plan.ignore = resolve_ignore_entries(*system.fs, plan.config->ignore);
    } else {
      for (const std::string& entry : plan.config->ignore) plan.ignore.push_back({std::nullopt, unicode_lower(entry)});
    }
  }
  plan.walk_lines = !plan.switches.list;
  return plan;
}

}  // namespace pinwright
