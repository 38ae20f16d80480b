// The final component and the parent of a Windows path, read from its text
// the way Windows reads it on every platform: "\" and "/" both separate,
// and a path may begin with a drive (C:), a UNC share (\\server\share), a
// device (\\.\COM1) or a verbatim prefix (\\?\C:, \\?\UNC\server\share),
// where only "\" separates and "." is not skipped. Works on UTF-16 so that
// names that are not valid Unicode keep their exact units.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "utils/text.h"

namespace pinwright {

// Whether `path` begins with a drive: an ASCII letter and a colon ("C:").
template <typename Char>
constexpr bool starts_with_drive(std::basic_string_view<Char> path) {
  return path.size() >= 2 && is_ascii_letter(static_cast<char32_t>(path[0])) && path[1] == Char{':'};
}

// `path` with "D:" alone made the drive's root "D:\": alone, D: names the
// drive's current folder in Windows, and a user who types it means the
// root. Any other text is kept.
inline std::string with_drive_root(std::string_view path) {
  std::string fixed(path);
  if (fixed.size() == 2 && starts_with_drive(path)) fixed += '\\';
  return fixed;
}

// Whether Windows takes the file name `name` for a device: its part before
// the first dot, trailing spaces removed and ASCII letters in any case, is
// CON, PRN, AUX, NUL, COM1-COM9 or LPT1-LPT9 (also with the digits ¹ ² ³).
// Such a name in a path opens the device (a serial port can block for ever),
// not a file.
bool is_device_name(std::string_view name);

// The final component of `path` when it is a name: nothing when the path is
// empty, ends in its prefix or root, or ends in "." or "..". Separators at
// the end and "." components (outside verbatim paths) are skipped, so
// C:\a\b\ and C:\a\b\. both end in b.
std::optional<std::u16string_view> path_file_name(std::u16string_view path);

// `path` without its final component and the separators before it, keeping
// the prefix and root: C:\a\b gives C:\a, C:\a gives C:\, a gives the empty
// text. Nothing when the path has no component (empty, C:, C:\, \\s\share).
std::optional<std::u16string_view> path_parent(std::u16string_view path);

}  // namespace pinwright
