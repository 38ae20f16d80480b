#include "discovery/scan.h"
#include "main/runs.h"

namespace pinwright {

Result<RunFailures> discovery_run(const Cli& cli) {
  std::optional<ConfigInfo> config;
  if (cli.config) {
    auto loaded = load_config_for_run(*cli.config);
    if (!loaded) return loaded.error();
    config = std::move(*loaded);
  }
  return scan({*cli.targetPath, cli.lnkPath, cli.config, cli.switches, cli.score_ratio}, std::move(config));
}

}  // namespace pinwright
