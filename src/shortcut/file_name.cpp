#include "shortcut/file_name.h"

#include <array>

#include "utils/text.h"
#include "utils/unicode.h"

namespace pinwright {

namespace {

constexpr std::array<std::string_view, 22> kReservedDeviceNames = {
    "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
    "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9",
};

}  // namespace

bool is_valid_file_name(std::string_view name) {
  if (trim_white_space(name).empty()) return false;
  std::size_t pos = 0;
  while (pos < name.size()) {
    if (is_control(next_code_point(name, pos))) return false;
  }
  if (name.find_first_of("<>:\"/\\|?*") != std::string_view::npos) return false;
  if (name.back() == ' ' || name.back() == '.') return false;
  const std::string base = ascii_upper(name.substr(0, name.find('.')));
  for (const auto reserved : kReservedDeviceNames) {
    if (base == reserved) return false;
  }
  return true;
}

std::string to_sysnative_path(std::string_view path) {
  constexpr std::string_view kSystem32 = "\\system32";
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
