#include "main/program_flow.h"

#include <chrono>
#include <thread>

#include "config/config.h"
#include "main/catalogue.h"
#include "main/console.h"
#include "main/startup.h"
#include "main/std_streams.h"

namespace pinwright {

namespace {

// How long the double-click hint stays on screen before the window closes.
constexpr auto kFileManagerHintTime = std::chrono::seconds(5);

Result<void> discovery_run(const Cli&) {
  return make_error("the discovery run is not available in this version yet");
}

Result<void> configuration_only_run(const Cli& cli) {
  const Result<ConfigInfo> config = load_config(*cli.config);
  if (!config) {
    Console::print(Level::Error, Catalogue::text("config.parse_failed"));
    return make_error("Configuration file parsing failed");
  }
  return make_error("creating shortcuts from a configuration file is not available in this version yet");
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
