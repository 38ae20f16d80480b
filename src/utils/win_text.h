// Conversions between the program's UTF-8 text and the UTF-16 of Windows
// (wchar_t is 16 bits there) and std::filesystem paths.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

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

// A path as text; characters that UTF-8 cannot carry become U+FFFD.
inline std::string path_text(const std::filesystem::path& path) { return from_wide(path.native()); }

inline std::filesystem::path to_path(std::string_view text) { return std::filesystem::path(to_wide(text)); }

// Whether `path` holds a NUL. Windows reads such a path only up to the NUL,
// where it names another file, so it must never reach a Windows call.
inline bool has_embedded_nul(const std::filesystem::path& path) {
  return path.native().find(L'\0') != std::wstring::npos;
}

}  // namespace pinwright
