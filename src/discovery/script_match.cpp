/*
 * Decides from a file's name, and from its full path where a pattern holds a backslash, whether it
 * is an install script. The name is lowercased once and tried against the built-in endings, then
 * the built-in name parts, then the configured patterns, and the first hit settles it. The pattern
 * matcher relies on that lowercased name and lowers only the pattern itself.
 */
#include "discovery/script_match.h"

#include <array>

#include "utils/text.h"
#include "utils/unicode.h"

namespace pinwright {

namespace {

constexpr std::array<std::string_view, 4> kScriptEndings = {"setup.cmd", "setup.bat", "install.cmd", "install.bat"};
constexpr std::array<std::string_view, 2> kScriptNameParts = {"绿化.cmd", "绿化.bat"};

bool matches_pattern(std::string_view name, std::string_view path, std::string_view pattern) {
  if (contains(pattern, "\\")) return ascii_lower(path) == ascii_lower(pattern);
  const std::string lowered = unicode_lower(pattern);
  std::string_view p = lowered;
  // A pattern of one "*" both starts and ends with an asterisk, so it misses both one-sided tests
  // and is stripped to nothing by the loops.
  const bool leading = p.starts_with('*');
  const bool trailing = p.ends_with('*');
  if (leading && !trailing) return name.ends_with(p.substr(1));
  if (trailing && !leading) return name.starts_with(p.substr(0, p.size() - 1));
  while (p.starts_with('*')) p.remove_prefix(1);
  while (p.ends_with('*')) p.remove_suffix(1);
  return contains(name, p);
}

}  // namespace

bool is_install_script(std::string_view name, std::string_view path, const std::vector<std::string>& patterns) {
  const std::string lowered = unicode_lower(name);
  for (const auto ending : kScriptEndings) {
    // "uninstall.cmd" ends in "install.cmd" too, but is the opposite of
    // what the user asked for.
    const bool uninstall = ending.starts_with("install") && lowered.ends_with("un" + std::string(ending));
    if (lowered.ends_with(ending) && !uninstall) return true;
  }
  for (const auto part : kScriptNameParts) {
    if (contains(lowered, part)) return true;
  }
  for (const auto& pattern : patterns) {
    if (matches_pattern(lowered, path, pattern)) return true;
  }
  return false;
}

}  // namespace pinwright
