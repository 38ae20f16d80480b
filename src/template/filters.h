// The filters of the template language: value | upper | truncate:8 ...
#pragma once

#include <string>
#include <vector>

namespace pinwright {

// Passes `value` through `filters` from left to right. Each filter text is a
// name, optionally followed by ":" and an argument; names are compared
// without regard to the case of A-Z. A filter that cannot do its work
// (unknown name, missing or unusable argument, a date pattern with an
// unknown conversion) passes its input through unchanged, so this never
// fails. Lengths and positions count characters, not bytes.
std::string apply_filters(std::string value, const std::vector<std::string>& filters);

}  // namespace pinwright
