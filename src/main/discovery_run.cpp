#include "discovery/scan.h"
#include "executable/file_system.h"
#include "main/runs.h"

namespace pinwright {

Result<RunFailures> discovery_run(const Cli& cli) {
  Result<std::optional<ConfigInfo>> config = load_named_config(cli);
  if (!config) return config.error();
  return scan(windows_file_system(), {*cli.targetPath, cli.lnkPath, cli.config, cli.switches, cli.score_ratio},
              std::move(*config));
}

}  // namespace pinwright
