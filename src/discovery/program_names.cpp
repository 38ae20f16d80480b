#include "discovery/program_names.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>

#include "discovery/folder_vocabulary.h"
#include "discovery/name_words.h"
#include "executable/display_name.h"
#include "platform/directory_walk.h"
#include "utils/path_text.h"
#include "utils/stem_and_extension.h"
#include "utils/text.h"
#include "utils/unicode.h"

namespace pinwright {

namespace {

namespace fs = std::filesystem;

// Extensions that make an original file name a file's name; an original
// file name without one was written as the tool's name ("PuTTYgen").
constexpr std::array<std::string_view, 3> kProgramExtensions = {"exe", "com", "scr"};

// A program's strings as naming reads them, cleaned as names are.
struct ProgramStrings {
  std::optional<std::string> product;
  std::optional<std::string> description;
  std::optional<std::string> original;
  bool original_written_as_name = false;
  std::string stem;
  std::optional<std::string> folder_name;
  std::string own_folder_name;  // the program root's own name, even when it says nothing
  std::string folder_key;       // the folder compared between programs; empty for none
};

std::optional<std::string> cleaned(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return clean_display_name(*text);
}

bool is_nameless_folder(std::string_view name) {
  return is_part_folder_name(name) || is_one_of(ascii_lower(name), kNamelessFolders);
}

// The name of `folder` as a program's: the first folder up from it whose
// name says what it is, cleaned as names are and without a version.
std::optional<std::string> folder_name_of(fs::path folder) {
  while (folder.has_relative_path() && is_nameless_folder(path_text(final_name(folder)))) {
    if (folder.parent_path() == folder) return std::nullopt;
    folder = folder.parent_path();
  }
  const auto name = strict_path_text(final_name(folder));
  if (!name || name->empty()) return std::nullopt;
  auto clean = clean_display_name(*name);
  if (!clean) return std::nullopt;
  std::string bare = drop_release_tags(*clean, "", {});
  if (is_nameless_folder(bare)) return std::nullopt;
  return bare;
}

ProgramStrings strings_of(const NamingProgram& program) {
  ProgramStrings strings;
  strings.product = cleaned(program.product);
  strings.description = cleaned(program.description);
  if (program.original_file_name) {
    const std::string_view original = trim_white_space(*program.original_file_name);
    const auto [stem, extension] = split_extension(original);
    const bool file_name = is_one_of(ascii_lower(extension), kProgramExtensions);
    strings.original = clean_display_name(file_name ? stem : original);
    strings.original_written_as_name = !file_name && extension.empty();
  }
  strings.stem = drop_architecture_tag(path_text(program.path.stem()));
  if (program.folder) {
    strings.folder_name = folder_name_of(program.folder->lexically_normal());
    strings.own_folder_name = path_text(final_name(program.folder->lexically_normal()));
    strings.folder_key = ascii_lower(path_text(program.folder->lexically_normal()));
  }
  return strings;
}

bool same_name(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  return a && b && ascii_iequals(*a, *b);
}

bool readable(const std::optional<std::string>& text) { return text && !is_code_identifier(*text); }

// The working state of one program's name.
struct Draft {
  ProgramStrings strings;
  DefaultName chosen;
};

// Whether no other of `members` has the same text by `get`.
bool own_among(const std::vector<Draft>& drafts, const std::vector<std::size_t>& members, std::size_t index,
               const std::function<std::optional<std::string>(const ProgramStrings&)>& get) {
  const std::optional<std::string> mine = get(drafts[index].strings);
  if (!mine) return false;
  return std::none_of(members.begin(), members.end(),
                      [&](std::size_t other) { return other != index && same_name(get(drafts[other].strings), mine); });
}

// Rule 1: which of a suite's programs `members` share its product name,
// by kinship of their descriptions or of their folder.
std::vector<bool> suite_members(const std::vector<Draft>& drafts) {
  std::map<std::string, std::vector<std::size_t>> by_product;
  for (std::size_t i = 0; i < drafts.size(); ++i) {
    if (drafts[i].strings.product) by_product[ascii_lower(*drafts[i].strings.product)].push_back(i);
  }
  std::vector<bool> member(drafts.size(), false);
  for (const auto& entry : by_product) {
    const std::vector<std::size_t>& indices = entry.second;
    if (indices.size() < 2) continue;
    const auto description = [&](std::size_t i) { return ascii_lower(drafts[i].strings.description.value_or("")); };
    const bool descriptions_differ = std::any_of(
        indices.begin(), indices.end(), [&](std::size_t i) { return description(i) != description(indices[0]); });
    for (std::size_t i : indices) {
      const std::string& folder = drafts[i].strings.folder_key;
      member[i] = descriptions_differ ||
                  (!folder.empty() && std::any_of(indices.begin(), indices.end(), [&](std::size_t other) {
                    return other != i && drafts[other].strings.folder_key == folder;
                  }));
    }
  }
  return member;
}

// The spellings a lower-case stem of a program may take: its product's and
// its description's.
std::vector<std::string> spellings_of(const ProgramStrings& strings) {
  std::vector<std::string> spellings;
  if (strings.product) spellings.push_back(*strings.product);
  if (strings.description) spellings.push_back(*strings.description);
  return spellings;
}

// Rule 1's order for the program `index` of the suite `members`.
DefaultName suite_member_name(const std::vector<Draft>& drafts, const std::vector<std::size_t>& members,
                              std::size_t index) {
  const ProgramStrings& strings = drafts[index].strings;
  const auto original = [](const ProgramStrings& s) { return s.original; };
  const auto description = [](const ProgramStrings& s) {
    return readable(s.description) ? s.description : std::nullopt;
  };
  const auto spelled = [&](const std::string& name) { return own_spelling(name, spellings_of(strings)); };
  if (strings.original_written_as_name && own_among(drafts, members, index, original)) {
    return {spelled(*strings.original), NameSource::OriginalFileName, NameRule::SuiteShared};
  }
  if (own_among(drafts, members, index, description) && !same_name(strings.description, strings.product)) {
    return {*strings.description, NameSource::Description, NameRule::SuiteShared};
  }
  if (readable(strings.original) && own_among(drafts, members, index, original)) {
    return {spelled(*strings.original), NameSource::OriginalFileName, NameRule::SuiteShared};
  }
  return {spelled(strings.stem), NameSource::Stem, NameRule::SuiteShared};
}

// Rule 2: the first readable string of a program outside a suite; a code
// identifier is passed over, and when nothing readable is left, the folder
// of a program alone in it or the identifier's last part names it.
DefaultName plain_name(const ProgramStrings& strings, bool alone_in_folder) {
  // A product that is the program's own name and more ("PuTTY suite" of
  // the program whose author wrote "PuTTY" as its original file name) names
  // what the program belongs to: the program's own name is its name.
  if (strings.original_written_as_name && strings.original && strings.product &&
      strings.product->size() > strings.original->size() + 1 &&
      ascii_iequals(std::string_view(*strings.product).substr(0, strings.original->size()), *strings.original) &&
      (*strings.product)[strings.original->size()] == ' ') {
    return {*strings.original, NameSource::OriginalFileName, NameRule::SuiteShared};
  }
  const std::array<std::pair<const std::optional<std::string>*, NameSource>, 3> order = {
      {{&strings.product, NameSource::Product},
       {&strings.description, NameSource::Description},
       {&strings.original, NameSource::OriginalFileName}}};
  std::optional<DefaultName> identifier;
  for (const auto& [text, source] : order) {
    if (!*text) continue;
    // A description that says what the program does names nothing; its
    // file names do.
    if (source == NameSource::Description && describes_a_job(**text)) continue;
    if (!is_code_identifier(**text)) {
      return {**text, source, identifier ? NameRule::Identifier : NameRule::Plain};
    }
    if (!identifier) identifier = DefaultName{identifier_last_part(**text), source, NameRule::Identifier};
  }
  if (!is_code_identifier(strings.stem) || strings.stem.empty()) {
    return {strings.stem, NameSource::Stem, identifier ? NameRule::Identifier : NameRule::Plain};
  }
  if (alone_in_folder && strings.folder_name) return {*strings.folder_name, NameSource::Folder, NameRule::Identifier};
  if (!identifier) identifier = DefaultName{identifier_last_part(strings.stem), NameSource::Stem, NameRule::Identifier};
  return *identifier;
}

// Rule 2's second half: only the stem names the program, and its folder
// names it better.
bool folder_names_better(const ProgramStrings& strings, const DefaultName& chosen, bool alone_in_folder) {
  if (!alone_in_folder || !strings.folder_name) return false;
  const bool only_the_stem = chosen.source == NameSource::Stem ||
                             (chosen.source == NameSource::OriginalFileName &&
                              ascii_iequals(chosen.name, strings.stem) && ascii_lower(chosen.name) == chosen.name);
  // A stem named like its own folder ("app.exe" in "App") is the name its
  // author gave the folder too, even when the folder's name says nothing and
  // a folder further up would be taken.
  return only_the_stem && !named_as_word_of(strings.stem, *strings.folder_name) &&
         !named_as_word_of(strings.stem, strings.own_folder_name);
}

// The program's strings but the one its name came from, for rule 3.
std::vector<std::string> other_strings(const ProgramStrings& strings, NameSource source) {
  std::vector<std::string> others;
  const auto add = [&](const std::optional<std::string>& text, NameSource of) {
    if (text && of != source) others.push_back(*text);
  };
  add(strings.product, NameSource::Product);
  add(strings.description, NameSource::Description);
  add(strings.original, NameSource::OriginalFileName);
  add(strings.stem, NameSource::Stem);
  return others;
}

bool name_taken(const std::vector<Draft>& drafts, std::size_t index, std::string_view name) {
  for (std::size_t i = 0; i < drafts.size(); ++i) {
    if (i != index && ascii_iequals(drafts[i].chosen.name, name)) return true;
  }
  return false;
}

// One way of telling programs apart (rule 5), in the order tried.
struct Distinction {
  NameSource source;
  std::function<std::optional<std::string>(const Draft&, const NamingProgram&)> value;
};

const std::array<Distinction, 5>& distinctions() {
  static const std::array<Distinction, 5> kDistinctions = {{
      {NameSource::Description,
       [](const Draft& d, const NamingProgram&) {
         return readable(d.strings.description) ? d.strings.description : std::nullopt;
       }},
      {NameSource::OriginalFileName, [](const Draft& d, const NamingProgram&) { return d.strings.original; }},
      {NameSource::Stem,
       [](const Draft& d, const NamingProgram&) {
         return std::optional<std::string>(own_spelling(d.strings.stem, spellings_of(d.strings)));
       }},
      {NameSource::Architecture,
       [](const Draft&, const NamingProgram& p) {
         return p.architecture.empty() ? std::nullopt : std::optional<std::string>(p.architecture);
       }},
      {NameSource::Folder, [](const Draft& d, const NamingProgram&) { return d.strings.folder_name; }},
  }};
  return kDistinctions;
}

// The name `shared` told apart by `value`: the value itself when it is the
// shared name or a name of the same family (its first word the same: "DB
// Browser for SQLCipher" beside "DB Browser for SQLite"), else the shared
// name with the value in brackets ("Notepad++ (x64)").
std::string told_apart(const std::string& shared, const std::string& value, NameSource source) {
  if (ascii_iequals(shared, value)) return shared;
  const std::vector<std::string> shared_words = name_words(shared);
  const std::vector<std::string> value_words = name_words(value);
  if (source != NameSource::Architecture && !shared_words.empty() && !value_words.empty() &&
      ascii_iequals(shared_words.front(), value_words.front())) {
    return value;
  }
  return shared + " (" + value + ")";
}

// Rule 5 for the programs `group` that share one name.
void tell_apart(std::vector<Draft>& drafts, std::span<const NamingProgram> programs,
                const std::vector<std::size_t>& group) {
  std::vector<std::size_t> kept;
  std::vector<std::size_t> movers;
  for (std::size_t i : group) (drafts[i].chosen.rule == NameRule::Kept ? kept : movers).push_back(i);
  if (movers.empty()) return;
  const std::string shared = drafts[movers.front()].chosen.name;
  for (const Distinction& distinction : distinctions()) {
    std::vector<std::optional<std::string>> values;
    values.reserve(movers.size());
    for (std::size_t i : movers) values.push_back(distinction.value(drafts[i], programs[i]));
    const auto clashes = [&](std::size_t at) {
      if (!values[at]) return true;
      if (!kept.empty() && ascii_iequals(*values[at], shared)) return true;
      for (std::size_t other = 0; other < values.size(); ++other) {
        if (other != at && same_name(values[other], values[at])) return true;
      }
      return std::any_of(kept.begin(), kept.end(), [&](std::size_t k) {
        return same_name(distinction.value(drafts[k], programs[k]), values[at]);
      });
    };
    bool works = true;
    for (std::size_t at = 0; at < values.size() && works; ++at) works = !clashes(at);
    if (!works) continue;
    for (std::size_t at = 0; at < movers.size(); ++at) {
      DefaultName& chosen = drafts[movers[at]].chosen;
      chosen = {told_apart(shared, *values[at], distinction.source), distinction.source, NameRule::ToldApart};
    }
    return;
  }
  for (std::size_t i : movers) drafts[i].chosen.rule = NameRule::CannotTellApart;
}

}  // namespace

std::string_view name_source_name(NameSource source) {
  switch (source) {
    case NameSource::Product:
      return "product";
    case NameSource::Description:
      return "description";
    case NameSource::OriginalFileName:
      return "original_file_name";
    case NameSource::Stem:
      return "stem";
    case NameSource::Folder:
      return "folder";
    case NameSource::Architecture:
      return "architecture";
    case NameSource::Earlier:
      return "earlier";
  }
  return "stem";
}

std::string_view name_rule_name(NameRule rule) {
  switch (rule) {
    case NameRule::Plain:
      return "plain";
    case NameRule::SuiteShared:
      return "suite_name_shared";
    case NameRule::Identifier:
      return "identifier";
    case NameRule::FolderNamed:
      return "folder_named";
    case NameRule::Kept:
      return "kept";
    case NameRule::ToldApart:
      return "told_apart";
    case NameRule::CannotTellApart:
      return "cannot_tell_apart";
  }
  return "plain";
}

std::vector<DefaultName> default_names(std::span<const NamingProgram> programs) {
  std::vector<Draft> drafts;
  drafts.reserve(programs.size());
  std::map<std::string, std::size_t> per_folder;
  for (const NamingProgram& program : programs) {
    drafts.push_back({strings_of(program), {}});
    if (!drafts.back().strings.folder_key.empty()) ++per_folder[drafts.back().strings.folder_key];
  }
  const auto alone_in_folder = [&](const Draft& draft) {
    return !draft.strings.folder_key.empty() && per_folder[draft.strings.folder_key] == 1;
  };

  // Rules 1 and 2.
  const std::vector<bool> in_suite = suite_members(drafts);
  for (std::size_t i = 0; i < drafts.size(); ++i) {
    Draft& draft = drafts[i];
    if (in_suite[i]) {
      std::vector<std::size_t> members;
      for (std::size_t j = 0; j < drafts.size(); ++j) {
        if (in_suite[j] && same_name(drafts[j].strings.product, draft.strings.product)) members.push_back(j);
      }
      draft.chosen = suite_member_name(drafts, members, i);
      continue;
    }
    draft.chosen = plain_name(draft.strings, alone_in_folder(draft));
    if (folder_names_better(draft.strings, draft.chosen, alone_in_folder(draft))) {
      draft.chosen = {*draft.strings.folder_name, NameSource::Folder, NameRule::FolderNamed};
    }
  }

  // Rule 3.
  for (std::size_t i = 0; i < drafts.size(); ++i) {
    DefaultName& chosen = drafts[i].chosen;
    const std::string bare =
        drop_release_tags(chosen.name, programs[i].architecture, other_strings(drafts[i].strings, chosen.source));
    if (!bare.empty()) chosen.name = bare;
    if (chosen.source == NameSource::Stem || chosen.source == NameSource::OriginalFileName) {
      chosen.name = own_spelling(chosen.name, spellings_of(drafts[i].strings));
    }
  }
  for (std::size_t i = 0; i < drafts.size(); ++i) {
    DefaultName& chosen = drafts[i].chosen;
    if (chosen.rule == NameRule::SuiteShared) continue;
    const auto bare = without_gui_tag(chosen.name);
    if (bare && !name_taken(drafts, i, *bare)) chosen.name = *bare;
  }

  // Rule 4.
  for (std::size_t i = 0; i < drafts.size(); ++i) {
    if (programs[i].earlier_name) drafts[i].chosen = {*programs[i].earlier_name, NameSource::Earlier, NameRule::Kept};
  }

  // Rule 5.
  std::map<std::string, std::vector<std::size_t>> by_name;
  for (std::size_t i = 0; i < drafts.size(); ++i) by_name[ascii_lower(drafts[i].chosen.name)].push_back(i);
  for (const auto& [name, group] : by_name) {
    if (group.size() > 1) tell_apart(drafts, programs, group);
  }

  std::vector<DefaultName> names;
  names.reserve(drafts.size());
  for (Draft& draft : drafts) names.push_back(std::move(draft.chosen));
  return names;
}

}  // namespace pinwright
