// A small reader of .lnk files of the tests' own, independent of the shell's
// ShellLink object, for checking what the writer saved.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "utils/text.h"

namespace pinwright {

struct LnkFile {
  std::uint32_t flags = 0;
  std::uint32_t show_command = 0;
  std::int32_t icon_index = 0;
  std::optional<std::string> description;
  std::optional<std::string> relative_path;
  std::optional<std::string> working_directory;
  std::optional<std::string> arguments;
  std::optional<std::string> icon_location;
};

// Parses the header and the string data of a shell link; nothing when the
// file is not one.
inline std::optional<LnkFile> read_lnk_file(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t pos = 0;
  const auto u16 = [&](std::size_t at) -> std::uint32_t { return bytes[at] | (bytes[at + 1] << 8); };
  const auto u32 = [&](std::size_t at) -> std::uint32_t { return u16(at) | (u16(at + 2) << 16); };
  if (bytes.size() < 0x4C || u32(0) != 0x4C) return std::nullopt;

  LnkFile lnk;
  lnk.flags = u32(0x14);
  lnk.icon_index = static_cast<std::int32_t>(u32(0x38));
  lnk.show_command = u32(0x3C);
  pos = 0x4C;
  if (lnk.flags & 0x1) pos += 2 + u16(pos);  // HasLinkTargetIDList
  if (pos + 4 > bytes.size()) return std::nullopt;
  if (lnk.flags & 0x2) pos += u32(pos);  // HasLinkInfo
  const bool unicode = (lnk.flags & 0x80) != 0;
  const auto read_string = [&](std::uint32_t flag, std::optional<std::string>& field) {
    if (!(lnk.flags & flag) || pos + 2 > bytes.size()) return;
    const std::size_t count = u16(pos);
    pos += 2;
    const std::size_t size = unicode ? count * 2 : count;
    if (pos + size > bytes.size()) return;
    if (unicode) {
      std::u16string text(count, u'\0');
      for (std::size_t i = 0; i < count; ++i) text[i] = static_cast<char16_t>(u16(pos + 2 * i));
      field = utf16_to_utf8_lossy(text);
    } else {
      field = std::string(reinterpret_cast<const char*>(&bytes[pos]), count);
    }
    pos += size;
    // Wine counts the terminating NUL in the length; Windows does not.
    if (!field->empty() && field->back() == '\0') field->pop_back();
  };
  read_string(0x4, lnk.description);
  read_string(0x8, lnk.relative_path);
  read_string(0x10, lnk.working_directory);
  read_string(0x20, lnk.arguments);
  read_string(0x40, lnk.icon_location);
  return lnk;
}

}  // namespace pinwright
