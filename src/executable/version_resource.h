// Strings and the fixed file version from an executable's version resource.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "utils/result.h"

namespace pinwright {

// A file's version information as the system returns it.
struct VersionBlock {
  std::vector<std::byte> bytes;
};

// The version information of `path`. A file without a version resource, or
// one that cannot be read, is an error carrying the system's error text.
Result<VersionBlock> read_version_block(const std::filesystem::path& path);

// The string value `key` (for example "FileDescription") of the first
// language and code page that `block` declares in \VarFileInfo\Translation;
// no other translation is consulted. Absent (nullopt) when there is no
// translation entry, no such value, a value of length 0, or a value of
// white space alone (Unicode White_Space). The value ends at its first NUL
// character, so a value holding only NUL is the empty text (present). An
// error when the value is not valid UTF-16.
Result<std::optional<std::string>> query_version_string(const VersionBlock& block, std::string_view key);

// `read_version_block` then `query_version_string`.
Result<std::optional<std::string>> version_string(const std::filesystem::path& path, std::string_view key);

// The file version of the fixed part (VS_FIXEDFILEINFO) of `block`, most
// significant part first: 1.2.0.15 is {1, 2, 0, 15}. Errors when the block has
// no fixed part and "Returned data too small for VS_FIXEDFILEINFO" when it is
// shorter than 52 bytes.
Result<std::array<std::uint16_t, 4>> fixed_file_version(const VersionBlock& block);

}  // namespace pinwright
