#include "discovery/scan.h"
#include "main/runs.h"

namespace pinwright {

Result<void> discovery_run(const Cli& cli) {
  std::optional<ConfigInfo> config;
  if (cli.config) {
    auto loaded = load_config_for_run(*cli.config);
    if (!loaded) return loaded.error();
    config = std::move(*loaded);
  }
  scan({*cli.targetPath, cli.lnkPath, cli.config, cli.switches, cli.score_ratio}, std::move(config));
  return {};
}

}  // namespace pinwright
