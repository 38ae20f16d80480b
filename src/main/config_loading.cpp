#include <string>

#include "main/runs.h"
#include "report/reporter.h"

namespace pinwright {

Result<std::optional<ConfigInfo>> load_named_config(const Cli& cli) {
  if (!cli.config) return std::optional<ConfigInfo>();
  ConfigDecoding loaded = load_config(*cli.config);
  if (loaded.escape_mode) report_debug("config.enable_escape");
  if (!loaded.config) {
    report(Level::Error, "config.parse_failed");
    // Where the file is wrong, so that the user can find it; the reason
    // comes from the decoder and is in English.
    if (const auto& fault = loaded.fault) {
      report(Level::Error, "config.fault_at",
             {{"line", std::to_string(fault->line)},
              {"column", std::to_string(fault->column)},
              {"reason", fault->reason}});
    }
    return make_error("Configuration file parsing failed");
  }
  return std::optional<ConfigInfo>(std::move(*loaded.config));
}

}  // namespace pinwright
