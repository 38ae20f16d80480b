// The one rule for cutting a file name into stem and extension, for names
// in UTF-8, in UTF-16 and in the system's own path form.
#pragma once

#include <string_view>

namespace pinwright {

// A file name cut at its last "." into stem and extension. A name with no
// "." after its first character (tool, .config) is all stem; "name." gives
// the stem "name" and an empty extension.
template <typename Char>
struct StemAndExtension {
  std::basic_string_view<Char> stem;
  std::basic_string_view<Char> extension;
};

template <typename Char>
constexpr StemAndExtension<Char> split_extension(std::basic_string_view<Char> name) {
  const std::size_t dot = name.rfind(Char{'.'});
  if (dot == std::basic_string_view<Char>::npos || dot == 0) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

// The stem of the file name `name`.
constexpr std::string_view file_stem(std::string_view name) { return split_extension(name).stem; }

}  // namespace pinwright
