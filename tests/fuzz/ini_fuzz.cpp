// Fuzz target for the INI reader: the input is the whole content of a file.
// Beyond not crashing, a reading must keep its promises: only a text beyond
// the size limit or a UTF-16 text that is not UTF-16LE is refused; every
// name and value is UTF-8; a section appears once however often it is
// named; a lookup gives the first value of a key; and a UTF-8 byte-order
// mark changes nothing.
//
// With clang and -fsanitize=fuzzer this is a libFuzzer target; otherwise
// replay_main.cpp runs it once on each file named on its command line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "utils/ini.h"
#include "utils/text.h"

namespace {

using pinwright::IniDocument;
using pinwright::IniFault;
using pinwright::fuzz::check;

bool same_sections(const IniDocument& a, const IniDocument& b) {
  if (a.sections().size() != b.sections().size()) return false;
  for (std::size_t i = 0; i < a.sections().size(); ++i) {
    const IniDocument::Section& x = a.sections()[i];
    const IniDocument::Section& y = b.sections()[i];
    if (x.name != y.name || x.entries.size() != y.entries.size()) return false;
    for (std::size_t j = 0; j < x.entries.size(); ++j) {
      if (x.entries[j].key != y.entries[j].key || x.entries[j].value != y.entries[j].value) return false;
    }
  }
  return true;
}

void check_document(const IniDocument& document) {
  using pinwright::ascii_iequals;
  using pinwright::is_valid_utf8;
  const auto& sections = document.sections();
  for (std::size_t i = 0; i < sections.size(); ++i) {
    check(is_valid_utf8(sections[i].name), "a section name is not UTF-8");
    check(document.has_section(sections[i].name), "a section is not found by its name");
    for (std::size_t j = 0; j < i; ++j) {
      check(!ascii_iequals(sections[i].name, sections[j].name), "a section appears twice");
    }
    for (const IniDocument::Entry& entry : sections[i].entries) {
      check(is_valid_utf8(entry.key) && is_valid_utf8(entry.value), "a key or value is not UTF-8");
      check(!entry.key.empty(), "an empty key");
      check(entry.key.find('\n') == std::string::npos && entry.value.find('\n') == std::string::npos,
            "a key or value spans lines");
      const std::optional<std::string> found = document.value(sections[i].name, entry.key);
      check(found.has_value(), "a key is not found");
      for (const IniDocument::Entry& first : sections[i].entries) {
        if (ascii_iequals(first.key, entry.key)) {
          check(*found == first.value, "a lookup does not give the first value");
          break;
        }
      }
    }
  }
}

void run_one(std::string_view bytes) {
  const auto document = pinwright::parse_ini(bytes);
  if (bytes.size() > pinwright::kMaxIniBytes) {
    check(!document.ok() && document.error() == IniFault::TooLarge, "a text beyond the limit was read");
    return;
  }
  const bool utf16_be = bytes.starts_with("\xFE\xFF");
  const bool utf16_le_odd = bytes.starts_with("\xFF\xFE") && bytes.size() % 2 != 0;
  if (utf16_be || utf16_le_odd) {
    check(!document.ok() && document.error() == IniFault::NotUtf16Le, "UTF-16 that is not UTF-16LE was read");
    return;
  }
  check(document.ok(), "a text within the limit was refused");
  check_document(*document);

  // Valid UTF-8 never begins with the UTF-16 marks; one that begins with the
  // UTF-8 mark already would read the second one as a character.
  if (pinwright::is_valid_utf8(bytes) && !bytes.starts_with("\xEF\xBB\xBF") &&
      bytes.size() + 3 <= pinwright::kMaxIniBytes) {
    const auto with_bom = pinwright::parse_ini("\xEF\xBB\xBF" + std::string(bytes));
    check(with_bom.ok() && same_sections(*document, *with_bom), "a byte-order mark changed the reading");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  run_one(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
