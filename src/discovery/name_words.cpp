/*
 * Splits names into words and judges or rewrites them by those words, using text alone and no file
 * system. Comparisons that should ignore case and separators go through letters_only, which is
 * built on name_words. The tag rules share trailing_tag, which finds the last separated piece of a
 * name. Most results are new strings, so callers keep their input unchanged.
 */
#include "discovery/name_words.h"

#include <algorithm>

#include "utils/text.h"
#include "utils/unicode.h"

namespace pinwright {

namespace {

bool is_word_character(char32_t c) { return c < 0x80 ? is_ascii_alphanumeric(c) : is_alphabetic(c) || is_numeric(c); }

// Separators that set a tag off from the name before it.
bool is_tag_separator(char c) { return c == ' ' || c == '-' || c == '_'; }

// The position where the trailing tag of `name` begins and the position of
// the separator before it; nothing when `name` has no separator.
struct TrailingTag {
  // Index of the first separator in the run before the tag, so cutting the name there removes the
  // whole run.
  std::size_t separator;
  std::string_view tag;
};

// For "Foo - 1.2" the last separator is at 5 and the run reaches back to 3, giving the tag "1.2"
// and leaving "Foo".
std::optional<TrailingTag> trailing_tag(std::string_view name) {
  const std::size_t last = name.find_last_of(" -_");
  if (last == std::string_view::npos || last + 1 == name.size()) return std::nullopt;
  std::size_t separator = last;
  while (separator > 0 && is_tag_separator(name[separator - 1])) --separator;
  // Only separators stand before the tag; cutting there would leave an empty name.
  if (separator == 0) return std::nullopt;
  return TrailingTag{separator, name.substr(last + 1)};
}

// Whether one of `names` holds `tag` as a token of its own, set off by
// spaces, "-" or "_" as tags are.
bool holds_tag(std::span<const std::string> names, std::string_view tag) {
  return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
    for (std::size_t start = 0; start <= name.size();) {
      // Without a further separator the search gives npos; the minimum turns that into the end of
      // the name, and start then moves past the size and ends the loop.
      const std::size_t end = std::min(name.find_first_of(" -_", start), name.size());
      if (ascii_iequals(std::string_view(name).substr(start, end - start), tag)) return true;
      start = end + 1;
    }
    return false;
  });
}

// The bits an architecture name stands for ("x64" gives "64"), as a bare
// number at a name's end may give them.
std::string_view architecture_bits(std::string_view architecture) {
  if (architecture == "x64" || architecture == "arm64") return "64";
  if (architecture == "x32") return "32";
  return {};
}

bool has_capital(std::string_view text) { return std::any_of(text.begin(), text.end(), is_ascii_upper); }

bool has_small_letter(std::string_view text) { return std::any_of(text.begin(), text.end(), is_ascii_lower); }

// `text` with case, spaces and separators dropped, for comparing names.
std::string letters_only(std::string_view text) {
  // Words are joined without a gap, so "Git-Bash", "git bash" and "GitBash" all become "gitbash".
  std::string letters;
  for (const std::string& word : name_words(text)) letters += ascii_lower(word);
  return letters;
}

}  // namespace

std::vector<std::string> name_words(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  char32_t previous = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = next_code_point(text, pos);
    if (!is_word_character(c)) {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      // Only an ASCII lower-case letter directly before an ASCII capital splits, so "SQLite" and
      // "7Zip" each stay one word.
      if (!word.empty() && is_ascii_lower(previous) && is_ascii_upper(c)) {
        words.push_back(std::move(word));
        word.clear();
      }
      append_utf8(word, c);
    }
    previous = c;
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// "Authenticode(R) - signing and verifying tool" has five words, four of them in lower case, and 4
// * 2 > 5 holds. "qBittorrent - A Bittorrent Client" has four words and one in lower case, so it
// fails. Exactly half is not enough.
bool describes_a_job(std::string_view text) {
  std::size_t words = 0;
  std::size_t lower = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find(' ', start), text.size());
    const std::string_view word = text.substr(start, end - start);
    start = end + 1;
    // A word is judged by its first ASCII letter, wherever it stands; one without such a letter is
    // not counted at all.
    const auto letter =
        std::find_if(word.begin(), word.end(), [](char c) { return is_ascii_letter(static_cast<unsigned char>(c)); });
    if (letter == word.end()) continue;
    ++words;
    if (is_ascii_lower(static_cast<unsigned char>(*letter))) ++lower;
  }
  return words >= 3 && lower * 2 > words;
}

bool is_code_identifier(std::string_view text) {
  std::size_t parts = 0;
  // The bound includes text.size() so that a trailing dot yields an empty last part, which fails
  // the word test just as empty text does.
  for (std::size_t start = 0; start <= text.size(); ++parts) {
    const std::size_t dot = std::min(text.find('.', start), text.size());
    const std::string_view part = text.substr(start, dot - start);
    const bool word =
        !part.empty() && is_ascii_upper(part.front()) &&
        std::all_of(part.begin(), part.end(), [](char c) { return is_ascii_alphanumeric(c) || c == '_'; });
    if (!word || !std::any_of(part.begin(), part.end(), is_ascii_lower)) return false;
    start = dot + 1;
  }
  return parts >= 2;
}

// Without a dot, rfind gives npos, and adding one wraps to 0, so the whole identifier is returned.
std::string identifier_last_part(std::string_view identifier) {
  return std::string(identifier.substr(identifier.rfind('.') + 1));
}

bool is_version_number(std::string_view tag) {
  if (!tag.empty() && (tag.front() == 'v' || tag.front() == 'V')) tag.remove_prefix(1);
  // One trailing lower-case letter is removed before the digit checks, so "v2.10b" is tested as
  // "2.10", while "2.10rc" still ends in a letter and fails.
  if (!tag.empty() && is_ascii_lower(tag.back())) tag.remove_suffix(1);
  if (tag.empty() || !is_ascii_digit(tag.front()) || !is_ascii_digit(tag.back())) return false;
  bool dotted = false;
  for (std::size_t i = 0; i < tag.size(); ++i) {
    if (tag[i] == '.') {
      if (!is_ascii_digit(tag[i + 1])) return false;  // "1..2"; the last character is a digit
      dotted = true;
    } else if (!is_ascii_digit(tag[i])) {
      return false;
    }
  }
  return dotted;
}

std::string drop_release_tags(std::string_view name, std::string_view architecture,
                              std::span<const std::string> other_names) {
  const std::string_view bits = architecture_bits(architecture);
  // Tags are peeled from the end one at a time: "Tool 1.2 64" for x64 loses "64", then "1.2", and
  // gives "Tool". Each turn shortens the name, so the loop ends.
  for (;;) {
    const auto found = trailing_tag(name);
    if (!found) break;
    const bool release_tag = is_version_number(found->tag) || (!bits.empty() && found->tag == bits);
    // A tag that must stay also shields everything before it, since only the end of the name is
    // examined.
    if (!release_tag || holds_tag(other_names, found->tag)) break;
    name = name.substr(0, found->separator);
  }
  return std::string(name);
}

std::optional<std::string> without_gui_tag(std::string_view name) {
  const auto found = trailing_tag(name);
  if (!found || !ascii_iequals(found->tag, "gui")) return std::nullopt;
  return std::string(name.substr(0, found->separator));
}

std::string own_spelling(std::string_view name, std::span<const std::string> spellings) {
  // A name in one case only is a file name's habit, not a spelling.
  if (has_capital(name) && has_small_letter(name)) return std::string(name);
  // The tries run from strongest to weakest: a spelling equal to the whole name, a run of its
  // words, then single words. Returning early keeps a weaker match from overriding a stronger one.
  const std::string letters = letters_only(name);
  for (const std::string& spelling : spellings) {
    if (has_capital(spelling) && !letters.empty() && letters_only(spelling) == letters) return spelling;
  }
  std::vector<std::string> spelled = name_words(name);
  // A one-word name that a run of a spelling's words writes together takes
  // that run's capitals ("signtool" of "SignTool 10").
  if (spelled.size() == 1) {
    for (const std::string& spelling : spellings) {
      const std::vector<std::string> known = name_words(spelling);
      for (std::size_t first = 0; first < known.size(); ++first) {
        std::string run;
        // A run as long as the letters sought can no longer grow into a match, so the length
        // bounds the joining.
        for (std::size_t last = first; last < known.size() && run.size() < letters.size(); ++last) {
          run += known[last];
          // At least two words are required here; a single equal word is left to the word-by-word
          // step below. For "signtool" the run grows from "Sign" to "SignTool", which matches and
          // keeps its capitals.
          if (last > first && ascii_lower(run) == letters && has_capital(run)) return run;
        }
      }
    }
  }
  bool respelled = false;
  for (std::string& word : spelled) {
    // Spellings are tried in the order given, and the first with a capitalised match settles the
    // word.
    for (const std::string& spelling : spellings) {
      const std::vector<std::string> known = name_words(spelling);
      const auto same = std::find_if(known.begin(), known.end(),
                                     [&](const std::string& k) { return ascii_iequals(k, word) && has_capital(k); });
      if (same == known.end()) continue;
      word = *same;
      respelled = true;
      break;
    }
  }
  // With no word recognised the name is returned untouched, its separators included, rather than
  // capitalised by guesswork.
  if (!respelled) return std::string(name);
  std::string joined;
  for (std::string& word : spelled) {
    // Words that hold a capital stay as they are: "GIT-BASH" with "Git" gives "Git BASH", while
    // "git-bash" gives "Git Bash".
    if (!has_capital(word) && !word.empty()) word.front() = ascii_to_upper(word.front());
    if (!joined.empty()) joined += ' ';
    joined += word;
  }
  return joined;
}

bool named_as_word_of(std::string_view name, std::string_view folder) {
  const std::string name_letters = letters_only(name);
  // A name without letters or digits would otherwise equal a folder name that has none either.
  if (name_letters.empty()) return false;
  if (name_letters == letters_only(folder)) return true;
  const auto word_of = [](std::string_view text, std::string_view whole) {
    const std::vector<std::string> words = name_words(whole);
    return std::any_of(words.begin(), words.end(), [&](const std::string& w) { return ascii_iequals(w, text); });
  };
  const std::vector<std::string> name_parts = name_words(name);
  // The word test runs both ways: a one-word name may be a word of the folder, or one word of the
  // name may be the entire folder name, as "git" of "git-bash" is for "Git".
  if ((name_parts.size() == 1 && word_of(name_parts.front(), folder)) ||
      std::any_of(name_parts.begin(), name_parts.end(),
                  [&](const std::string& part) { return ascii_iequals(part, letters_only(folder)); })) {
    return true;
  }
  // The name written as a run of the folder's words joined ("signtool" of
  // "SignTool 10").
  const std::vector<std::string> folder_words = name_words(folder);
  // The letters of the whole name are compared, so "Sign-Tool" also matches the run "signtool" in
  // "SignTool 10".
  for (std::size_t first = 0; first < folder_words.size(); ++first) {
    std::string run;
    for (std::size_t last = first; last < folder_words.size() && run.size() < name_letters.size(); ++last) {
      run += ascii_lower(folder_words[last]);
      if (run == name_letters) return true;
    }
  }
  return false;
}

}  // namespace pinwright
