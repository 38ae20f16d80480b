/*
 * Converts text between UTF-8 and UTF-16 and changes or compares the case of ASCII letters. One
 * strict decoder reads all UTF-8 here, and its callers decide what a malformed sequence means: a
 * replacement character or a failed check. The way back from UTF-16 is likewise one loop, whose
 * mode says whether an unpaired surrogate fails, is replaced or is escaped.
 */
#include "utils/text.h"

#include <algorithm>

namespace pinwright {

namespace {

bool is_high_surrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Decodes one UTF-8 sequence at `pos`; returns nothing for a malformed one
// (leaving `pos` untouched) so that callers choose how to treat it.
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& pos) {
  // char may be signed, so bytes are made unsigned before they are compared and shifted. The
  // caller ensures that `pos` is inside the text.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  std::size_t length = 0;
  char32_t c = 0;
  // The smallest value that needs this length. C0 80 would decode to 0, below 0x80, and is refused
  // as overlong.
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, c = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, c = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, c = lead & 0x07, minimum = 0x10000;
  } else {
    // A continuation byte cannot lead a sequence, nor can F8 and above.
    return std::nullopt;
  }
  if (pos + length > text.size()) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(pos + i);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    c = (c << 6) | (next & 0x3F);
  }
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  pos += length;
  return c;
}

}  // namespace

// `c` must be a code point up to 0x10FFFF and no surrogate; this is not checked here.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

char32_t next_code_point(std::string_view text, std::size_t& pos) {
  if (auto c = decode_utf8(text, pos)) return *c;
  // Stepping a single byte ensures progress and lets decoding resume at the next good character:
  // E2 82 41 gives two U+FFFD, then "A".
  ++pos;
  return kReplacementCharacter;
}

bool is_valid_utf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (!decode_utf8(text, pos)) return false;
  }
  return true;
}

std::u16string utf8_to_utf16(std::string_view text) {
  std::u16string out;
  // Enough for any input, since no UTF-8 sequence yields more units than it has bytes.
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t c = next_code_point(text, pos);
    if (c >= 0x10000) {
      // U+1F600 leaves 0xF600 after the subtraction: the upper ten bits give D83D, the lower ten
      // DE00.
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

namespace {

// How a conversion from UTF-16 treats an unpaired surrogate.
enum class Unpaired { Fail, Replace, Escape };

// UTF-16 as UTF-8; nothing when `unpaired` is Fail and the text holds an
// unpaired surrogate. Escaping also doubles every backslash, so that the
// escapes cannot be mistaken for text.
std::optional<std::string> convert_utf16(std::u16string_view text, Unpaired unpaired) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    // A high surrogate at the very end has no partner and falls through to the unpaired case.
    if (is_high_surrogate(unit) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
      append_utf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
      ++i;
    } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
      if (unpaired == Unpaired::Fail) return std::nullopt;
      if (unpaired == Unpaired::Replace) {
        append_utf8(out, kReplacementCharacter);
      } else {
        out += "\\u";
        // Four hex digits, highest first: the unit 0xD83D is written as D, 8, 3, D.
        for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(unit >> shift) & 0xF];
      }
    } else if (unit == u'\\' && unpaired == Unpaired::Escape) {
      // A backslash followed by "uD83D" in the text thus comes out with two backslashes, a lone
      // surrogate D83D with one.
      out += "\\\\";
    } else {
      append_utf8(out, unit);
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> utf16_to_utf8_strict(std::u16string_view text) {
  return convert_utf16(text, Unpaired::Fail);
}

// Only the Fail mode returns nothing, so the dereference here and in the escaping variant has a
// value.
std::string utf16_to_utf8_lossy(std::u16string_view text) { return *convert_utf16(text, Unpaired::Replace); }

std::string utf16_to_escaped_utf8(std::u16string_view text) { return *convert_utf16(text, Unpaired::Escape); }

// Bytes of multi-byte characters are outside A-Z and pass through, so valid UTF-8 stays valid.
std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_to_lower(c);
  return out;
}

std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_to_upper(c);
  return out;
}

// Letters beyond ASCII must match exactly: "É" and "é" differ here. Unequal lengths are settled
// before any copy is made.
bool ascii_iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ascii_lower(a) == ascii_lower(b);
}

// An empty `part` is found in every text, even an empty one.
bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace pinwright
