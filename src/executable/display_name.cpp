#include "executable/display_name.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "platform/windows_path.h"
#include "utils/text.h"
#include "utils/unicode.h"

namespace pinwright {

namespace {

// Searches below run on an ASCII-lowercased copy, so every list entry is
// written in lower case; byte positions in the copy and the original agree.
constexpr std::array<std::string_view, 4> kArchiveMarkers = {"todo:", "7z setup sfx", "7-zip sfx", "7zs.sfx"};
constexpr std::array<std::string_view, 6> kRejectedBeginnings = {"http://",    "https://", "www.",
                                                                 "易语言程序", "@",        "qq："};
constexpr std::array<std::string_view, 3> kWebPrefixes = {"http://", "https://", "www."};
constexpr std::array<std::string_view, 9> kAuthorMarkers = {" by ", " by:",  "-by ",   "_by ", "—by ",
                                                            "–by ", " -by ", " - by ", "·by "};
constexpr std::array<std::string_view, 11> kArchitectureTokens = {
    "x64", "x86", "x32", "arm64", "arm", "arm32", "arm64ec", "64bit", "32bit", "64bitx", "32bitx"};
constexpr std::array<std::string_view, 2> kArchitectureEndings = {"bit", "位"};
// The platform's own product names, which the system's files carry and which
// name no program: Windows' own, and Wine's, whose programs say "Wine" as
// Windows' say "Microsoft Windows Operating System". Compared without
// trademark signs and with single spaces.
constexpr std::array<std::string_view, 2> kPlatformProductNames = {"microsoft windows operating system", "wine"};
// Architecture tags of file names that hold a separator of their own, or
// that name cleaning leaves alone.
constexpr std::array<std::string_view, 5> kFileNameArchitectureTags = {"x86_64", "x86-64", "amd64", "i386", "i686"};

// Punctuation removed from the end before a trailing token is examined.
constexpr std::u32string_view kTrailingPunctuation = U".:;、，。\\/([{_";
// Characters that separate the trailing token from the rest.
constexpr std::u32string_view kTokenSeparators = U" -_.–—";
// Punctuation removed from both ends of the final name.
constexpr std::u32string_view kEdgePunctuation = U".-–—:;、，。\\/([{_";

bool is_in(char32_t c, std::u32string_view set) { return set.find(c) != std::u32string_view::npos; }

template <std::size_t N>
bool contains_any(std::string_view text, const std::array<std::string_view, N>& parts) {
  return std::any_of(parts.begin(), parts.end(), [&](std::string_view part) { return contains(text, part); });
}

// Removes characters from the end of `text` while `remove` holds for them.
template <typename Predicate>
void drop_back_while(std::string& text, Predicate remove) {
  std::size_t end = text.size();
  while (end > 0) {
    std::size_t pos = end;
    if (!remove(previous_code_point(text, pos))) break;
    end = pos;
  }
  text.resize(end);
}

void trim_end(std::string& text) { drop_back_while(text, is_white_space); }

// Whether `lower` is the platform's product name, with or without its
// trademark signs ("Microsoft® Windows® Operating System").
bool is_platform_product_name(std::string_view lower) {
  std::string words;
  for (std::size_t pos = 0; pos < lower.size();) {
    const char32_t c = next_code_point(lower, pos);
    if (c == U'®' || c == U'™') continue;
    if (is_white_space(c)) {
      if (!words.empty() && words.back() != ' ') words += ' ';
    } else {
      append_utf8(words, c);
    }
  }
  return is_one_of(trim_white_space(words), kPlatformProductNames);
}

bool is_rejected(std::string_view lower) {
  if (lower.find_first_not_of('_') == std::string_view::npos) return true;
  if (is_platform_product_name(lower)) return true;
  if (contains_any(lower, kArchiveMarkers)) return true;
  return std::any_of(kRejectedBeginnings.begin(), kRejectedBeginnings.end(),
                     [&](std::string_view beginning) { return lower.starts_with(beginning); });
}

// Removes each web address up to the whitespace that follows it.
void remove_web_addresses(std::string& text) {
  std::string lower = ascii_lower(text);
  for (std::string_view prefix : kWebPrefixes) {
    for (std::size_t start = lower.find(prefix); start != std::string::npos; start = lower.find(prefix)) {
      std::size_t end = start;
      for (std::size_t pos = start; pos < text.size() && !is_white_space(next_code_point(text, pos));) end = pos;
      text.erase(start, end - start);
      lower.erase(start, end - start);
    }
  }
}

// Drops everything from the first author credit (" by ", "-by " and the like).
void cut_author_credit(std::string& text) {
  const std::string lower = ascii_lower(text);
  std::size_t cut = std::string::npos;
  for (std::string_view marker : kAuthorMarkers) cut = std::min(cut, lower.find(marker));
  if (cut == std::string::npos) return;
  text.resize(cut);
  trim_end(text);
}

// A build stamp: six or more digits, perhaps in brackets and after a "v".
bool is_build_stamp(std::string_view token) {
  constexpr std::string_view kBrackets = "()[],";
  const std::size_t first = token.find_first_not_of(kBrackets);
  if (first == std::string_view::npos) return false;
  token = token.substr(first, token.find_last_not_of(kBrackets) - first + 1);
  if (code_point_count(token) > 1 && (token.front() == 'v' || token.front() == 'V')) token.remove_prefix(1);
  return token.size() >= 6 && std::all_of(token.begin(), token.end(), is_ascii_digit);
}

// The letters and digits of `token`, ASCII-lowercased.
std::string letters_of(std::string_view token) {
  std::string letters;
  for (std::size_t pos = 0; pos < token.size();) {
    const char32_t c = next_code_point(token, pos);
    if (c < 0x80 ? is_ascii_alphanumeric(static_cast<char>(c)) : is_alphabetic(c) || is_numeric(c)) {
      append_utf8(letters, c);
    }
  }
  return ascii_lower(letters);
}

bool is_architecture_token(std::string_view letters) {
  return std::find(kArchitectureTokens.begin(), kArchitectureTokens.end(), letters) != kArchitectureTokens.end();
}

bool is_architecture_tag(std::string_view token) {
  const std::string letters = letters_of(token);
  return is_architecture_token(letters) ||
         std::any_of(kArchitectureEndings.begin(), kArchitectureEndings.end(),
                     [&](std::string_view ending) { return letters.ends_with(ending); });
}

// Where a tag of a number and the word "bit" begins when the token after
// `separator` is the bare word ("64-bit", "(32 bit)"): at the number's
// digits, or at the bracket that opens the tag. Nothing when the token is
// something else, no number comes before it, or nothing would be left
// before the tag.
std::optional<std::size_t> bit_tag_start(std::string_view text, std::size_t separator, std::string_view token) {
  const std::string letters = letters_of(token);
  if (std::find(kArchitectureEndings.begin(), kArchitectureEndings.end(), letters) == kArchitectureEndings.end()) {
    return std::nullopt;
  }
  std::size_t start = separator;
  while (start > 0 && is_ascii_digit(text[start - 1])) --start;
  if (start == separator) return std::nullopt;
  if (start > 0 && (text[start - 1] == '(' || text[start - 1] == '[')) --start;
  if (trim_white_space(text.substr(0, start)).empty()) return std::nullopt;
  return start;
}

// The position of the last token separator in `text` and the position just
// after it; nothing when there is none.
std::optional<std::pair<std::size_t, std::size_t>> last_separator(std::string_view text) {
  for (std::size_t pos = text.size(); pos > 0;) {
    const std::size_t end = pos;
    if (is_in(previous_code_point(text, pos), kTokenSeparators)) return std::pair{pos, end};
  }
  return std::nullopt;
}

bool is_date_or_build_number(std::string_view token) {
  const auto digits = std::count_if(token.begin(), token.end(), is_ascii_digit);
  return digits >= 6 && digits <= 8;
}

// Removes up to three trailing tokens that are build stamps, architecture
// tags or dates, with the separator before each.
void drop_trailing_tokens(std::string& text) {
  for (int pass = 0; pass < 3; ++pass) {
    drop_back_while(text, [](char32_t c) { return is_white_space(c) || is_in(c, kTrailingPunctuation); });
    if (text.empty()) return;

    const auto found = last_separator(text);
    if (!found) return;
    const auto [separator, after_separator] = *found;

    const std::string_view rest = trim_white_space(std::string_view(text).substr(after_separator));
    if (rest.empty()) {
      text.resize(separator);
      continue;
    }
    if (!is_build_stamp(rest) && !is_architecture_tag(rest) && !is_date_or_build_number(rest)) return;
    // "64-bit" goes whole, with its number and its brackets.
    text.resize(bit_tag_start(text, separator, rest).value_or(separator));
    trim_end(text);
  }
}

std::optional<std::string> shape(std::string_view text) {
  std::string replaced;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = next_code_point(text, pos);
    if (c == U'®' || c == U'™' || c == U'©') continue;
    if (is_in(c, U"\"*/:;<>?\\|")) {
      replaced += '-';
    } else if (c == U'&') {
      replaced += ' ';
    } else {
      append_utf8(replaced, c);
    }
  }

  std::string edged(trim_white_space(replaced));
  drop_back_while(edged, [](char32_t c) { return is_in(c, kEdgePunctuation); });
  std::size_t start = 0;
  while (start < edged.size()) {
    std::size_t pos = start;
    if (!is_in(next_code_point(edged, pos), kEdgePunctuation)) break;
    start = pos;
  }

  std::string name;
  bool in_word = false;
  for (std::size_t pos = start; pos < edged.size();) {
    const std::size_t char_start = pos;
    const char32_t c = next_code_point(edged, pos);
    if (is_white_space(c)) {
      in_word = false;
      continue;
    }
    if (!in_word && !name.empty()) name += ' ';
    in_word = true;
    name.append(edged, char_start, pos - char_start);
  }
  // The replacements above can leave punctuation or a space at an edge
  // again ("Foo. ?" gives "Foo. -"): trimmed last, a name never ends in "."
  // or a space, which Windows would refuse as a file name.
  const auto is_edge = [](char32_t c) { return is_white_space(c) || is_in(c, kEdgePunctuation); };
  drop_back_while(name, is_edge);
  std::size_t first = 0;
  while (first < name.size()) {
    std::size_t pos = first;
    if (!is_edge(next_code_point(name, pos))) break;
    first = pos;
  }
  name.erase(0, first);
  // A device's name (CON, COM1) is no file name at all.
  if (name.empty() || is_device_name(name)) return std::nullopt;
  return name;
}

}  // namespace

std::string drop_architecture_tag(std::string_view stem) {
  const std::string lower = ascii_lower(stem);
  for (const std::string_view tag : kFileNameArchitectureTags) {
    if (lower.size() <= tag.size() || !lower.ends_with(tag)) continue;
    std::string name(stem.substr(0, stem.size() - tag.size()));
    const std::size_t before = name.size();
    drop_back_while(name, [](char32_t c) { return is_white_space(c) || is_in(c, kTokenSeparators); });
    if (name.size() < before && !name.empty()) return name;  // set off by a separator
  }
  const auto found = last_separator(stem);
  if (!found) return std::string(stem);
  const auto [separator, after_separator] = *found;
  const std::string_view token = trim_white_space(stem.substr(after_separator));
  const std::string letters = letters_of(token);
  // Stricter than the trailing tokens of a display name: a tag, or a number
  // with "bit", never a word that merely ends like one ("rabbit").
  const bool number_and_ending =
      std::any_of(kArchitectureEndings.begin(), kArchitectureEndings.end(), [&](std::string_view ending) {
        if (!letters.ends_with(ending) || letters.size() == ending.size()) return false;
        const std::string_view number = std::string_view(letters).substr(0, letters.size() - ending.size());
        return std::all_of(number.begin(), number.end(), is_ascii_digit);
      });
  std::size_t cut = separator;
  if (const auto start = bit_tag_start(stem, separator, token)) {
    cut = *start;
  } else if (!is_architecture_token(letters) && !number_and_ending) {
    return std::string(stem);
  }
  std::string name(stem.substr(0, cut));
  drop_back_while(name, [](char32_t c) { return is_white_space(c) || is_in(c, kTokenSeparators); });
  return name.empty() ? std::string(stem) : name;
}

std::optional<std::string> clean_display_name(std::string_view text) {
  if (trim_white_space(text).empty()) return std::nullopt;

  std::string name;
  name.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = next_code_point(text, pos);
    if (!is_control(c)) append_utf8(name, c);
  }
  if (trim_white_space(name).empty() || is_rejected(ascii_lower(name))) return std::nullopt;

  remove_web_addresses(name);
  cut_author_credit(name);
  if (name.empty()) return std::nullopt;
  drop_trailing_tokens(name);
  return shape(name);
}

}  // namespace pinwright
