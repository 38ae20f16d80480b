#include "main/program_flow.h"

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "main/console.h"
#include "main/json_reporter.h"
#include "main/runs.h"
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

// The run the command line asks for, and its name in reports.
struct ChosenRun {
  std::string_view mode;
  Result<RunFailures> (*run)(const Cli&);
};

ChosenRun chosen_run(const Cli& cli) {
  if (cli.switches.remove) return {"remove", remove_run};
  if (cli.targetPath) return {"discovery", discovery_run};
  return {"configuration", configuration_only_run};
}

// What the command line asks of the run.
RunSettings settings_of(const Cli& cli) {
  RunSettings settings;
  settings.mode = chosen_run(cli).mode;
  if (cli.targetPath) settings.tree = to_path(*cli.targetPath);
  if (cli.lnkPath) settings.shortcut_folder = to_path(*cli.lnkPath);
  if (cli.config) settings.config = to_path(*cli.config);
  settings.list = cli.switches.list;
  settings.dry_run = cli.switches.dry_run;
  settings.prune = cli.switches.prune;
  settings.install = cli.switches.install;
  settings.start = cli.switches.start;
  return settings;
}

bool write_out(std::string_view text) { return write_stream(StdStream::Out, text); }
bool write_err(std::string_view text) { return write_stream(StdStream::Err, text); }

}  // namespace

Result<RunFailures> dispatch(const Cli& cli) { return chosen_run(cli).run(cli); }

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

  // The run's output: console lines, or one of the forms that replace them.
  std::optional<JsonReporter> json;
  std::optional<TreeReporter> tree;
  if (parsed.cli->json) set_reporter(json.emplace(write_out, kVersion));
  if (parsed.cli->tree) set_reporter(tree.emplace(write_out, write_err, stdout_wants_colour, stdout_width()));

  reporter().run_settings(settings_of(*parsed.cli));
  const int exit_code = exit_code_of(dispatch(*parsed.cli));
  reporter().finished(exit_code);
  set_reporter(console);
  return exit_code;
}

}  // namespace pinwright
