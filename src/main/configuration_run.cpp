#include <filesystem>

#include "discovery/program_action.h"
#include "discovery/program_facts.h"
#include "main/runs.h"
#include "platform/directory_walk.h"
#include "report/reporter.h"
#include "shortcut/shortcut.h"
#include "shortcut/sweep.h"
#include "utils/path_text.h"
#include "utils/text.h"

namespace pinwright {

namespace {

// The install scripts that the configuration lists, in its order.
void run_configured_scripts(const ConfigInfo& config, const RunSwitches& switches, RunFailures& failures) {
  // A missing script is reported, counted and skipped; the ones after it still run.
  for (const auto& script : config.scripts) {
    const std::filesystem::path path = to_path(script);
    if (followed_kind(path) == FollowedKind::Missing) {
      report(Level::Warning, "file.not_found", {{"path", script}});
      ++failures.scripts;
      continue;
    }
    if (!run_install_script(path, path.parent_path(), switches.install_parallel, switches.dry_run)) ++failures.scripts;
  }
}

}  // namespace

// The plan gives this run the command line's switches alone: the
// configuration file's own switches steer discovery, not this run.
RunFailures configuration_only_run(const RunPlan& plan) {
  const ConfigInfo& config = *plan.config;
  const RunSwitches& switches = plan.switches;
  RunFailures failures;
  ShortcutBook shortcut_files(switches.dry_run);
  std::error_code error;
  const std::string config_file =
      path_text(std::filesystem::absolute(to_path(*plan.config_path), error).lexically_normal());
  if (switches.install) run_configured_scripts(config, switches, failures);
  for (const auto& entry : config.shortcut) {
    if (reporter().wants_facts()) reporter().program_found(read_program_facts(to_path(entry.exec)));
    // Unlike discovery's start, this one prints no line of its own.
    if (switches.start && !start_quietly(to_path(entry.exec), switches.dry_run)) ++failures.starts;
    const Result<CreatedShortcut> created = create_shortcut({.executable = entry.exec,
                                                             .destination = plan.destination,
                                                             .entry = entry,
                                                             .settings = config.template_,
                                                             .use_filename = switches.use_filename,
                                                             .create_dir = false,
                                                             .dry_run = switches.dry_run,
                                                             .source = ConfigSource{config_file, entry.exec},
                                                             .hints = {}},
                                                            shortcut_files);
    if (!report_shortcut_outcome(created, entry.exec, switches.dry_run)) {
      ++failures.shortcuts;
      shortcut_files.unsettled.add(to_path(entry.exec), created.error().message);
    }
  }
  if (switches.prune) {
    const RunScope scope = RunScope::of_config(to_path(*plan.config_path));
    const auto belongs = [&](const LedgerEntry& entry) { return scope.owns(entry); };
    std::vector<std::filesystem::path> folders = shortcut_files.ledgers.folders();
    if (plan.destination) folders.push_back(to_path(*plan.destination));
    failures.shortcuts += sweep_folders(shortcut_files, folders, SweepMode::Prune, belongs);
  }
  // A ledger that cannot be written leaves the run's shortcuts unrecorded.
  failures.shortcuts += shortcut_files.ledgers.close();
  return failures;
}

}  // namespace pinwright
