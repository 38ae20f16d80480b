// Paths as the program's UTF-8 text and back. Windows keeps paths in UTF-16,
// other systems in bytes; these helpers are the one place that knows, so
// that code which only handles paths builds everywhere.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "utils/text.h"

namespace pinwright {

namespace path_text_detail {

inline constexpr bool kUtf16Paths = sizeof(std::filesystem::path::value_type) == sizeof(char16_t);

inline std::u16string_view utf16_of(const std::filesystem::path::string_type& native) {
  return {reinterpret_cast<const char16_t*>(native.data()), native.size()};
}

}  // namespace path_text_detail

// A path as text; characters that UTF-8 cannot carry become U+FFFD.
inline std::string path_text(const std::filesystem::path& path) {
  if constexpr (path_text_detail::kUtf16Paths) {
    return utf16_to_utf8_lossy(path_text_detail::utf16_of(path.native()));
  } else {
    return std::string(path.native().begin(), path.native().end());
  }
}

// A path as text, or nothing when it is not valid Unicode.
inline std::optional<std::string> strict_path_text(const std::filesystem::path& path) {
  if constexpr (path_text_detail::kUtf16Paths) {
    return utf16_to_utf8_strict(path_text_detail::utf16_of(path.native()));
  } else {
    std::string text(path.native().begin(), path.native().end());
    if (!is_valid_utf8(text)) return std::nullopt;
    return text;
  }
}

// A path as text that keeps it exactly, even when it is not valid Unicode
// (see utf16_to_escaped_utf8; elsewhere than on Windows, a byte that is not
// UTF-8 becomes \xXX). Two different paths never give the same text.
inline std::string exact_path_text(const std::filesystem::path& path) {
  if constexpr (path_text_detail::kUtf16Paths) {
    return utf16_to_escaped_utf8(path_text_detail::utf16_of(path.native()));
  } else {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    const std::string bytes(path.native().begin(), path.native().end());
    std::string out;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
      const std::size_t start = pos;
      const char32_t c = next_code_point(bytes, pos);
      if (c == U'\\') {
        out += "\\\\";
      } else if (c == kReplacementCharacter && bytes.compare(start, pos - start, "\xEF\xBF\xBD") != 0) {
        for (std::size_t i = start; i < pos; ++i) {
          const auto byte = static_cast<unsigned char>(bytes[i]);
          out.append("\\x").append(1, kDigits[byte >> 4]).append(1, kDigits[byte & 0xF]);
        }
      } else {
        out.append(bytes, start, pos - start);
      }
    }
    return out;
  }
}

inline std::filesystem::path to_path(std::string_view text) {
  if constexpr (path_text_detail::kUtf16Paths) {
    const std::u16string wide = utf8_to_utf16(text);
    return std::filesystem::path(std::filesystem::path::string_type(wide.begin(), wide.end()));
  } else {
    return std::filesystem::path(std::filesystem::path::string_type(text.begin(), text.end()));
  }
}

// Whether `path` holds a NUL. Windows reads such a path only up to the NUL,
// where it names another file, so it must never reach a system call.
inline bool has_embedded_nul(const std::filesystem::path& path) {
  return path.native().find(std::filesystem::path::value_type{0}) != std::filesystem::path::string_type::npos;
}

}  // namespace pinwright
