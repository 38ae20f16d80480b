// The TOML layer of the configuration file, kept apart so that only one
// source file sees the TOML library.
#pragma once

#include <string_view>

#include "config/config.h"
#include "utils/result.h"

namespace pinwright {

// Decodes TOML 1.0 `text` (UTF-8, without a byte-order mark) into the
// record, with defaults for absent keys, unknown keys ignored and every type
// checked. The per-program tables are not merged and nothing is expanded.
// A fault is placed in `text` as the TOML reader counts: line and column
// from 1, the column in code points.
Result<ConfigInfo, ConfigFault> parse_config_toml(std::string_view text);

}  // namespace pinwright
