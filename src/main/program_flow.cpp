#include "main/program_flow.h"

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "executable/file_system.h"
#include "executable/pe_probe.h"
#include "main/console.h"
#include "main/json_reporter.h"
#include "main/run_log.h"
#include "main/run_planning.h"
#include "main/runs.h"
#include "main/schedule_command.h"
#include "main/startup.h"
#include "main/tree_reporter.h"
#include "report/catalogue.h"
#include "utils/path_text.h"

namespace pinwright {

namespace {

constexpr int kExitRunFailed = 1;
constexpr int kExitItemsFailed = 3;

// How long the double-click hint stays on screen before the window closes.
constexpr auto kFileManagerHintTime = std::chrono::seconds(5);

// The exit code for a run's outcome; a run that failed, or whose items
// failed, says so before it ends.
int exit_code_of(const Result<RunFailures>& outcome) {
  if (!outcome) {
    reporter().run_failed(outcome.error().message);
    return kExitRunFailed;
  }
  if (outcome->any()) {
    // A run whose items failed must not read as a success to a script.
    reporter().run_failed(Catalogue::text("run.items_failed", {{"shortcuts", std::to_string(outcome->shortcuts)},
                                                               {"scripts", std::to_string(outcome->scripts)},
                                                               {"starts", std::to_string(outcome->starts)}}));
    return kExitItemsFailed;
  }
  return 0;
}

RunFailures make_run(const RunPlan& plan) {
  switch (plan.mode) {
    case RunMode::Discovery:
      return discovery_run(plan);
    case RunMode::ConfigurationOnly:
      return configuration_only_run(plan);
    case RunMode::Remove:
      return remove_run(plan);
  }
  return {};
}

// What the command line asks of the run, as reporters show it.
RunSettings settings_of(const RunPlan& plan) {
  RunSettings settings;
  settings.mode = run_mode_name(plan.mode);
  if (plan.tree) settings.tree = to_path(*plan.tree);
  if (plan.shortcut_folder) settings.shortcut_folder = to_path(*plan.shortcut_folder);
  if (plan.config_path) settings.config = to_path(*plan.config_path);
  settings.list = plan.asked.list;
  settings.dry_run = plan.asked.dry_run;
  settings.prune = plan.asked.prune;
  settings.install = plan.asked.install;
  settings.start = plan.asked.start;
  return settings;
}

bool write_out(std::string_view text) { return write_stream(StdStream::Out, text); }
bool write_err(std::string_view text) { return write_stream(StdStream::Err, text); }

// The final error line of a run whose log cannot be written.
int log_failure(const std::string& path, const Error& error) {
  write_err("Error: " + Catalogue::text("log.write_failed", {{"path", path}, {"error", error.message}}) + "\n");
  return kExitRunFailed;
}

// Adds the run's one-line document to the log; a log that cannot be written
// fails the run, which has no other output to say how it went.
int write_log(const std::string& path, std::string_view document, int exit_code) {
  while (document.ends_with('\n')) document.remove_suffix(1);
  const Result<void> written = append_to_log(to_path(path), document);
  return written ? exit_code : log_failure(path, written.error());
}

}  // namespace

Result<RunFailures> dispatch(const Cli& cli) {
  Result<std::optional<ConfigInfo>> loaded = load_named_config(cli);
  // What the command line asked is reported even when its configuration
  // file cannot be loaded and nothing runs.
  const RunPlan plan = plan_run(cli, loaded ? std::move(*loaded) : std::nullopt,
                                {&windows_file_system(), native_processor_architecture()});
  reporter().run_settings(settings_of(plan));
  if (!loaded) return loaded.error();
  return make_run(plan);
}

int run_program(const std::vector<Argument>& args) {
  Catalogue::set_locale(locale_for_language(preferred_ui_language()));
  ConsoleReporter console(write_stream, stdout_wants_colour);
  set_reporter(console);

  if (const auto parent = parent_process_name(); parent && is_file_manager(*parent)) {
    reporter().file_manager_hint();
    std::this_thread::sleep_for(kFileManagerHintTime);
    return 0;
  }

  const ParsedCommandLine parsed = parse_command_line(args);
  if (!parsed.cli) return parsed.exit_code;
  if (parsed.cli->debug) enable_debug();

  if (parsed.cli->schedule != ScheduleAction::None) {
    const Result<void> outcome = schedule_command(*parsed.cli);
    return exit_code_of(outcome ? Result<RunFailures>(RunFailures{}) : Result<RunFailures>(outcome.error()));
  }

  // The run's output: console lines, or one of the forms that replace them.
  std::optional<JsonReporter> json;
  std::optional<TreeReporter> tree;
  std::string log_document;
  if (parsed.cli->json) set_reporter(json.emplace(write_out, kVersion));
  if (parsed.cli->tree) set_reporter(tree.emplace(write_out, write_err, stdout_wants_colour, stdout_width()));
  if (parsed.cli->log) {
    // A file that is not a log is refused before anything is done.
    if (const Result<void> usable = check_log(to_path(*parsed.cli->log)); !usable) {
      return log_failure(*parsed.cli->log, usable.error());
    }
    // A run for the log shows nothing, not even a window.
    leave_lone_console();
    const auto keep = [&log_document](std::string_view text) {
      log_document.append(text);
      return true;
    };
    set_reporter(json.emplace(keep, kVersion, JsonReporter::Layout::OneLine));
  }

  int exit_code = exit_code_of(dispatch(*parsed.cli));
  reporter().finished(exit_code);
  set_reporter(console);
  if (parsed.cli->log) exit_code = write_log(*parsed.cli->log, log_document, exit_code);
  return exit_code;
}

}  // namespace pinwright
