/*
 * Decides whether a file name counts as an install script. The lowercased name is tried against
 * built-in endings, then built-in name parts, then the caller's patterns, and the first hit wins.
 * Patterns may hold a star at either end, or name a whole path.
 */
#include "main/script_match.h"

#include <array>

#include "utils/text.h"
#include "utils/unicode.h"

namespace pinwright {

namespace {

constexpr std::array<std::string_view, 4> kScriptEndings = {"setup.cmd", "setup.bat", "install.cmd", "install.bat"};
constexpr std::array<std::string_view, 2> kScriptNameParts = {"绿化.cmd", "绿化.bat"};

bool ends_with(std::string_view text, std::string_view end) {
  // The size test comes first, as the subtraction would wrap around for a shorter text.
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool starts_with(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

bool matches_pattern(std::string_view name, std::string_view path, std::string_view pattern) {
  // A backslash makes the pattern a whole path: stars in it are literal, and only ASCII case is
  // ignored.
  if (contains(pattern, "\\")) return ascii_lower(path) == ascii_lower(pattern);
  std::string_view p;
  const std::string lowered = unicode_lower(pattern);
  p = lowered;
  const bool leading = starts_with(p, "*");
  const bool trailing = ends_with(p, "*");
  // "*.cmd" tests the end of the name, and "setup*" below its start.
  if (leading && !trailing) return ends_with(name, p.substr(1));
  if (trailing && !leading) return starts_with(name, p.substr(0, p.size() - 1));
  while (starts_with(p, "*")) p.remove_prefix(1);
  while (ends_with(p, "*")) p.remove_suffix(1);
  // Reached with stars at both ends or at neither, so "green" and "*green*" mean the same.
  return contains(name, p);
}

}  // namespace

bool is_install_script(std::string_view name, std::string_view path, const std::vector<std::string>& patterns) {
  const std::string lowered = unicode_lower(name);
  for (const auto ending : kScriptEndings) {
    // "uninstall.cmd" ends in "install.cmd" too, but is the opposite of
    // what the user asked for.
    const bool uninstall = ending.substr(0, 7) == "install" && ends_with(lowered, "un" + std::string(ending));
    if (ends_with(lowered, ending) && !uninstall) return true;
  }
  for (const auto part : kScriptNameParts) {
    if (contains(lowered, part)) return true;
  }
  // The uninstall exception does not reach here: a pattern "*.cmd" still accepts "uninstall.cmd".
  for (const auto& pattern : patterns) {
    if (matches_pattern(lowered, path, pattern)) return true;
  }
  return false;
}

}  // namespace pinwright
