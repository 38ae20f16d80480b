/*
 * Decodes the bytes of an INI text to UTF-8, splits it into sections with key and value pairs, and
 * answers lookups in the result. parse_ini runs decoded first and passes on its fault, so the line
 * loop sees only valid UTF-8. Only the size and the encoding can make parsing fail; lines that
 * don't fit the format are skipped. Empty input gives a document without sections.
 */
#include "utils/ini.h"

#include <algorithm>

#include "utils/text.h"
#include "utils/unicode.h"

namespace pinwright {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

// `bytes` as valid UTF-8, each byte that is not part of a well-formed
// sequence read as U+FFFD.
std::string repaired_utf8(std::string_view bytes) {
  if (is_valid_utf8(bytes)) return std::string(bytes);
  std::string text;
  text.reserve(bytes.size());
  // The loop has no step of its own: next_code_point moves pos forward.
  for (std::size_t pos = 0; pos < bytes.size();) append_utf8(text, next_code_point(bytes, pos));
  return text;
}

Result<std::string, IniFault> decoded(std::string_view bytes) {
  // The limit applies to the raw bytes. The decoded text can be longer, since a single bad byte
  // becomes the three bytes of U+FFFD.
  if (bytes.size() > kMaxIniBytes) return IniFault::TooLarge;
  if (bytes.starts_with(kUtf8Bom)) return repaired_utf8(bytes.substr(kUtf8Bom.size()));
  if (bytes.starts_with(kUtf16BeBom)) return IniFault::NotUtf16Le;
  if (bytes.starts_with(kUtf16LeBom)) {
    bytes.remove_prefix(kUtf16LeBom.size());
    if (bytes.size() % 2 != 0) return IniFault::NotUtf16Le;
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
      // The low byte comes first: 0x41 0x00 is U+0041. The casts keep bytes from 0x80 up from
      // being sign-extended where char is signed.
      units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }
    return utf16_to_utf8_lossy(units);
  }
  return repaired_utf8(bytes);
}

// `value` trimmed, without the double quotes that enclose all of it.
std::string unquoted(std::string_view value) {
  value = trim_white_space(value);
  // One pair of quotes goes, and white space inside it stays. The length test keeps a lone quote
  // from counting as both ends.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return std::string(value);
}

}  // namespace

Result<IniDocument, IniFault> parse_ini(std::string_view bytes) {
  Result<std::string, IniFault> text = decoded(bytes);
  if (!text) return text.error();
  IniDocument document;
  std::vector<IniDocument::Section>& sections = document.sections_;
  // The section that pairs go to: an index into `sections`, or kNoSection
  // before the first header and after a header that is not closed.
  constexpr std::size_t kNoSection = std::string_view::npos;
  std::size_t current = kNoSection;
  std::string_view rest = *text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    line = trim_white_space(line);  // also a carriage return before the line feed
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      // Reset before the check for "]", so that pairs after an unclosed header are dropped instead
      // of joining the previous section.
      current = kNoSection;
      if (close == std::string_view::npos) continue;
      const std::string_view name = trim_white_space(line.substr(1, close - 1));
      const auto same = std::find_if(sections.begin(), sections.end(), [&](const IniDocument::Section& section) {
        return ascii_iequals(section.name, name);
      });
      // For a new name this is the old size, which is the index the push_back below fills. An
      // index stays valid when the vector reallocates; a pointer would not.
      current = static_cast<std::size_t>(same - sections.begin());
      if (same == sections.end()) sections.push_back({std::string(name), {}});
      continue;
    }
    const std::size_t equals = line.find('=');
    if (current == kNoSection || equals == std::string_view::npos) continue;
    const std::string_view key = trim_white_space(line.substr(0, equals));
    if (key.empty()) continue;
    // Only the first "=" splits the line: "a=b=c" gives key "a" and value "b=c".
    sections[current].entries.push_back({std::string(key), unquoted(line.substr(equals + 1))});
  }
  return document;
}

std::optional<std::string> IniDocument::value(std::string_view section, std::string_view key) const {
  for (const Section& candidate : sections_) {
    if (!ascii_iequals(candidate.name, section)) continue;
    for (const Entry& entry : candidate.entries) {
      if (ascii_iequals(entry.key, key)) return entry.value;
    }
    // No later section can match, because parse_ini merges headers whose names differ only in
    // ASCII case.
    return std::nullopt;
  }
  return std::nullopt;
}

bool IniDocument::has_section(std::string_view section) const {
  return std::any_of(sections_.begin(), sections_.end(),
                     [&](const Section& candidate) { return ascii_iequals(candidate.name, section); });
}

}  // namespace pinwright
