/*
 * Checks shortcut names and rewrites System32 paths, working on UTF-8 text alone.
 */
#include "shortcut/file_name.h"

#include <array>

#include "platform/windows_path.h"
#include "utils/text.h"
#include "utils/unicode.h"

namespace pinwright {

bool is_valid_file_name(std::string_view name) {
  if (trim_white_space(name).empty()) return false;
  std::size_t pos = 0;
  while (pos < name.size()) {
    if (is_control(next_code_point(name, pos))) return false;
  }
  if (name.find_first_of("<>:\"/\\|?*") != std::string_view::npos) return false;
  // The blank test above has already refused an empty name, which back() requires.
  if (name.back() == ' ' || name.back() == '.') return false;
  return !is_device_name(name);
}

std::string to_sysnative_path(std::string_view path) {
  constexpr std::string_view kSystem32 = "\\system32";
  // Searched in lower case but copied from the original, so offsets must agree in both:
  // C:\Windows\System32\a.exe matches at 10 and becomes C:\Windows\SysNative\a.exe.
  const std::string lower = ascii_lower(path);
  std::string out;
  std::size_t copied = 0;
  for (std::size_t found = lower.find(kSystem32); found != std::string::npos;
       found = lower.find(kSystem32, found + kSystem32.size())) {
    out.append(path, copied, found - copied).append("\\SysNative");
    copied = found + kSystem32.size();
  }
  out.append(path, copied);
  return out;
}

}  // namespace pinwright
