// Which files in a program's root folder are install scripts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pinwright {

// Whether the file `name` (full path `path`) is an install script: its
// lowercased name ends in setup.cmd, setup.bat, install.cmd or install.bat
// (but not uninstall.cmd or uninstall.bat), or holds 绿化.cmd or 绿化.bat; or one of the configured `patterns`
// matches. A pattern with a backslash is a full path; otherwise "*x" means
// the name ends with x, "x*" that it begins with x, and anything else that
// it contains the pattern without its asterisks.
bool is_install_script(std::string_view name, std::string_view path, const std::vector<std::string>& patterns);

}  // namespace pinwright
