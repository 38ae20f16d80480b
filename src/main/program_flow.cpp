#include "main/program_flow.h"

#include <chrono>
#include <thread>

#include "config/config.h"
#include "discovery/program_action.h"
#include "discovery/scan.h"
#include "main/catalogue.h"
#include "main/console.h"
#include "main/startup.h"
#include "main/std_streams.h"
#include "platform/directory_walk.h"
#include "platform/process.h"
#include "shortcut/shortcut.h"
#include "utils/path_text.h"

namespace pinwright {

namespace {

// How long the double-click hint stays on screen before the window closes.
constexpr auto kFileManagerHintTime = std::chrono::seconds(5);

Result<void> discovery_run(const Cli& cli) {
  ScanOptions options;
  options.target = *cli.targetPath;
  options.shortcut_folder = cli.lnkPath;
  options.config_path = cli.config;
  options.flags.only_match = cli.only_match;
  options.flags.create_dir = cli.create_dir;
  options.flags.install = cli.install;
  options.flags.install_parallel = cli.install_parallel;
  options.flags.start = cli.start;
  options.flags.list = cli.list;
  options.flags.use_filename = cli.use_filename;
  options.score_ratio = cli.score_ratio;
  return scan(options);
}

// The install scripts that the configuration lists, in its order.
void run_configured_scripts(const ConfigInfo& config, bool parallel) {
  for (const auto& script : config.scripts) {
    const std::filesystem::path path = to_path(script);
    if (followed_kind(path) == FollowedKind::Missing) {
      report(Level::Warning, "file.not_found", {{"path", script}});
      continue;
    }
    run_install_script(path, path.parent_path(), parallel);
  }
}

// Makes the shortcuts that the configuration describes, without walking
// any folder. Single shortcuts may fail; the run itself does not.
Result<void> configuration_only_run(const Cli& cli) {
  const Result<ConfigInfo> config = load_config_for_run(*cli.config);
  if (!config) return config.error();
  if (cli.install) run_configured_scripts(*config, cli.install_parallel);
  for (const auto& entry : config->shortcut) {
    if (cli.start) {
      // Unlike discovery's start, this one prints no line of its own.
      const std::filesystem::path program = to_path(entry.exec);
      (void)start_process(program, program.parent_path(), ProcessMode::Detached);
    }
    report_shortcut_outcome(
        create_shortcut(entry.exec, std::nullopt, &entry, &config->template_, cli.use_filename, false), entry.exec);
  }
  return {};
}

}  // namespace

Result<void> dispatch(const Cli& cli) {
  if (cli.targetPath) return discovery_run(cli);
  return configuration_only_run(cli);
}

int run_program(const std::vector<Argument>& args) {
  Catalogue::set_locale(locale_for_language(preferred_ui_language()));

  if (const auto parent = parent_process_name(); parent && is_file_manager(*parent)) {
    Console::write_plain(Catalogue::text("cmdline_tool_tips") + "\n");
    std::this_thread::sleep_for(kFileManagerHintTime);
    return 0;
  }

  const ParsedCommandLine parsed = parse_command_line(args);
  if (!parsed.cli) return parsed.exit_code;
  if (parsed.cli->debug) enable_debug();

  const Result<void> outcome = dispatch(*parsed.cli);
  if (!outcome) {
    write_stream(StdStream::Err, "Error: " + outcome.error().message + "\n");
    return 1;
  }
  return 0;
}

}  // namespace pinwright
