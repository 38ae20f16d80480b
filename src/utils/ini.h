// A reader of INI text, the settings format of many Windows programs: pure,
// small, and safe on any bytes. It reads the text only; where it comes from
// is the caller's business.
//
// The text is UTF-8 (with or without its byte-order mark) or UTF-16LE with
// its byte-order mark, as Notepad saves "Unicode". Bytes that are not UTF-8
// read as U+FFFD, so a file saved in an ANSI code page still gives its ASCII
// keys and values. A line is a section header "[name]", a "key=value" pair,
// a comment (its first character, after white space, is ';' or '#'), or
// blank; any other line is passed over. Keys and values are trimmed, and a
// value wholly enclosed in double quotes loses them. Comments never follow
// a value on its line: "a=b ; c" has the value "b ; c".
//
// Names of sections and keys compare ASCII-case-insensitively. The first
// occurrence wins, as with Windows' own profile functions: a section named
// twice is one section, and a key given twice in it keeps its first value.
// Pairs before the first header belong to no section and are never found.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "utils/result.h"

namespace pinwright {

// Texts longer than this are refused: a settings file is a few kilobytes,
// and anything far beyond that is not one.
inline constexpr std::size_t kMaxIniBytes = std::size_t{64} * 1024;

class IniDocument;
enum class IniFault {
  TooLarge,    // longer than kMaxIniBytes
  NotUtf16Le,  // a UTF-16 byte-order mark, but big-endian or cut in half
};

// Reads `bytes`, the whole content of an INI file. All its texts are valid
// UTF-8.
Result<IniDocument, IniFault> parse_ini(std::string_view bytes);

class IniDocument {
 public:
  struct Entry {
    std::string key;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;  // in the order of the text, duplicates kept
  };

  // The value of `key` in `section`, or nothing.
  std::optional<std::string> value(std::string_view section, std::string_view key) const;

  // Whether the text has a header for `section`.
  bool has_section(std::string_view section) const;

  // The sections in the order their headers first appear.
  const std::vector<Section>& sections() const { return sections_; }

 private:
  friend Result<IniDocument, IniFault> parse_ini(std::string_view bytes);
  std::vector<Section> sections_;
};

}  // namespace pinwright
