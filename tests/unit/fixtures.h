// The test executables built by tests/fixtures (see its README.md).
#pragma once

#include <filesystem>
#include <string_view>

#include "fixture_dir.h"
#include "platform/win_text.h"

namespace pinwright {

inline std::filesystem::path fixture_path(std::string_view name) { return to_path(kFixtureDir) / to_path(name); }

}  // namespace pinwright
