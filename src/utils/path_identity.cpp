#include "utils/path_identity.h"

#include <algorithm>

#include "utils/path_text.h"
#include "utils/text.h"
#include "utils/unicode.h"

namespace pinwright {

namespace {

constexpr char16_t kSeparator = u'\\';

bool starts_with(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

// Whether `text` begins with a drive: an ASCII letter and a colon ("C:").
bool starts_with_drive(std::u16string_view text) {
  return text.size() >= 2 && is_ascii_letter(text[0]) && text[1] == u':';
}

// One UTF-16 unit raised to its simple upper case, then A-Z lowered again
// (see PathIdentity::key). Surrogates, and the few units whose upper case
// lies beyond the first plane, stay as they are: Windows folds case unit by
// unit, within the first plane.
char16_t fold(char16_t unit) {
  if (unit >= 0xD800 && unit <= 0xDFFF) return unit;
  const char32_t upper = simple_upper(unit);
  if (upper > 0xFFFF) return unit;
  if (is_ascii_upper(upper)) return static_cast<char16_t>(upper - u'A' + u'a');
  return static_cast<char16_t>(upper);
}

void append_folded(std::u16string& out, std::u16string_view text) {
  for (const char16_t unit : text) out += fold(unit);
}

// `name` without the dots and spaces that Windows strips from the end of the
// last name of a path.
std::u16string_view without_trailing_dots_and_spaces(std::u16string_view name) {
  const auto end = name.find_last_not_of(u". ");
  return end == std::u16string_view::npos ? std::u16string_view() : name.substr(0, end + 1);
}

std::u16string utf16_of(const std::filesystem::path& path) {
  if constexpr (sizeof(std::filesystem::path::value_type) == sizeof(char16_t)) {
    return {reinterpret_cast<const char16_t*>(path.native().data()), path.native().size()};
  } else {
    return utf8_to_utf16(path_text(path));
  }
}

}  // namespace

PathIdentity::PathIdentity(const std::filesystem::path& path) : PathIdentity(Utf16{}, utf16_of(path)) {}

PathIdentity PathIdentity::of_utf16(std::u16string_view text) { return {Utf16{}, text}; }

PathIdentity::PathIdentity(Utf16 /*tag*/, std::u16string_view text) {
  bool verbatim = false;
  bool unc = false;
  if (starts_with(text, u"\\\\?\\") || starts_with(text, u"\\??\\")) {
    verbatim = true;
    text.remove_prefix(4);
    if (text.size() >= 4 && fold(text[0]) == u'u' && fold(text[1]) == u'n' && fold(text[2]) == u'c' &&
        text[3] == kSeparator) {
      unc = true;
      text.remove_prefix(4);
    }
  }
  const auto is_separator = [&](char16_t unit) { return unit == kSeparator || (!verbatim && unit == u'/'); };
  const auto next_name = [&]() {
    while (!text.empty() && is_separator(text.front())) text.remove_prefix(1);
    std::size_t length = 0;
    while (length < text.size() && !is_separator(text[length])) ++length;
    const std::u16string_view name = text.substr(0, length);
    text.remove_prefix(length);
    return name;
  };

  // The root: a share, a drive (with or without its root folder), or the
  // root folder of the current drive.
  bool needs_separator = false;  // before the next name
  if (!unc && !verbatim && text.size() >= 2 && is_separator(text[0]) && is_separator(text[1])) unc = true;
  if (unc) {
    key_ = u"\\\\";
    append_folded(key_, next_name());
    key_ += kSeparator;
    append_folded(key_, next_name());
    needs_separator = true;
  } else if (starts_with_drive(text)) {
    append_folded(key_, text.substr(0, 2));
    text.remove_prefix(2);
    if (!text.empty() && is_separator(text.front())) key_ += kSeparator;
  } else if (!text.empty() && is_separator(text.front())) {
    key_ = std::u16string(1, kSeparator);
  }
  const bool rooted = !key_.empty();
  if (rooted) ends_.push_back(key_.size());

  std::vector<std::u16string_view> names;
  while (!text.empty()) {
    std::u16string_view name = next_name();
    if (name.empty()) break;  // only separators were left
    if (!verbatim) {
      if (text.empty()) name = name == u"." || name == u".." ? name : without_trailing_dots_and_spaces(name);
      if (name.empty() || name == u".") continue;
      if (name == u"..") {
        if (!names.empty() && names.back() != u"..") {
          names.pop_back();
        } else if (!rooted) {
          names.push_back(name);  // a relative path may climb out of where it starts
        }
        continue;
      }
    }
    names.push_back(name);
  }
  for (const std::u16string_view name : names) {
    if (needs_separator) key_ += kSeparator;
    append_folded(key_, name);
    ends_.push_back(key_.size());
    needs_separator = true;
  }
}

std::u16string_view PathIdentity::prefix(std::size_t count) const {
  if (count == 0) return {};
  return std::u16string_view(key_).substr(0, ends_[count - 1]);
}

bool PathIdentity::is_within(const PathIdentity& folder) const {
  return folder.depth() <= depth() && prefix(folder.depth()) == folder.key();
}

bool same_path(const std::filesystem::path& a, const std::filesystem::path& b) {
  return PathIdentity(a) == PathIdentity(b);
}

bool lies_below(const std::filesystem::path& folder, const std::filesystem::path& path) {
  const PathIdentity outer(folder);
  const PathIdentity inner(path);
  return outer.depth() > 0 && inner.depth() > outer.depth() && inner.is_within(outer);
}

int compare_path_texts(std::string_view a, std::string_view b) {
  const PathIdentity x = PathIdentity::of_utf16(utf8_to_utf16(a));
  const PathIdentity y = PathIdentity::of_utf16(utf8_to_utf16(b));
  return x.key().compare(y.key());
}

}  // namespace pinwright
