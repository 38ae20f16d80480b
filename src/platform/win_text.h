// Conversions between the program's UTF-8 text and the UTF-16 of Windows
// (wchar_t is 16 bits there) and std::filesystem paths.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "utils/path_text.h"
#include "utils/text.h"

namespace pinwright {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows-only header");

inline std::wstring to_wide(std::string_view text) {
  const std::u16string wide = utf8_to_utf16(text);
  return std::wstring(wide.begin(), wide.end());
}

inline std::u16string_view as_utf16(std::wstring_view text) {
  return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

inline std::string from_wide(std::wstring_view text) { return utf16_to_utf8_lossy(as_utf16(text)); }

inline std::optional<std::string> from_wide_strict(std::wstring_view text) {
  return utf16_to_utf8_strict(as_utf16(text));
}

}  // namespace pinwright
