#include "main/runs.h"
#include "report/reporter.h"

namespace pinwright {

Result<ConfigInfo> load_config_for_run(const std::string& path) {
  ConfigDecoding loaded = load_config(path);
  if (loaded.escape_mode) report_debug("config.enable_escape");
  if (!loaded.config) {
    report(Level::Error, "config.parse_failed");
    return make_error("Configuration file parsing failed");
  }
  return std::move(loaded.config);
}

}  // namespace pinwright
