// The filters of the template language: value | upper | truncate:8 ...
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pinwright {

// Passes `value` through `filters` from left to right. Each filter text is a
// name, optionally followed by ":" and an argument; names are compared
// without regard to the case of A-Z. A filter that cannot do its work
// (unknown name, missing or unusable argument, a date pattern with an
// unknown conversion) passes its input through unchanged, so this never
// fails. Lengths and positions count characters, not bytes. No filter makes
// a value longer than kMaxValueSize bytes, unless it already was: one that
// would leaves it unchanged.
std::string apply_filters(std::string value, const std::vector<std::string>& filters);

// The longest value the template language makes. A shortcut name has at most
// 255 characters and a path 32,767; a value grown past this bound (by
// replace, by joins) could only make a name or path Windows refuses, and
// would let one template cost seconds per executable.
inline constexpr std::size_t kMaxValueSize = 32767;

}  // namespace pinwright
