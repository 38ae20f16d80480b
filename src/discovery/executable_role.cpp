/*
 * Sorts executables into programs, installers, uninstallers and updaters by matching text alone;
 * no file is opened here. The file stem is judged first, by its beginning or end, and the version
 * description only when the stem gives no role, by whole words. In both, the product name can
 * clear a match, so that a program named after setup work is not mistaken for an installer.
 * Program doubles as the answer for "no role found".
 */
#include "discovery/executable_role.h"

#include <algorithm>
#include <string>
#include <vector>

#include "discovery/scoring.h"
#include "utils/text.h"

namespace pinwright {

namespace {

// The words of `text`, ASCII-lowercased: runs of letters and digits (any
// byte above ASCII counts as a letter, so that other scripts stay whole).
std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : ascii_lower(text)) {
    const auto byte = static_cast<unsigned char>(c);
    if (is_ascii_alphanumeric(byte) || byte >= 0x80) {
      word += c;
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      // A moved-from string has an unspecified value, so it is emptied before the next word
      // starts.
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// Expects a stem already normalised, as the comparisons are case-sensitive. The order settles
// overlaps: "uninstsetup" is an uninstaller although it ends in "setup", and "updatesetup" is an
// installer.
ExecutableRole role_of_stem(std::string_view stem) {
  // unins000.exe is what Inno Setup leaves beside every program it installs.
  if ((stem.starts_with("unins") && is_ascii_digits(stem.substr(5))) || stem.starts_with("uninst")) {
    return ExecutableRole::Uninstaller;
  }
  if (stem.starts_with("setup") || stem.ends_with("setup") || stem.starts_with("install")) {
    return ExecutableRole::Installer;
  }
  if (stem.starts_with("update")) return ExecutableRole::Updater;
  return ExecutableRole::Program;
}

ExecutableRole role_of_word(std::string_view word) {
  if (word == "uninstall" || word == "uninstaller") return ExecutableRole::Uninstaller;
  if (word == "installer" || word == "setup") return ExecutableRole::Installer;
  if (word == "updater") return ExecutableRole::Updater;
  return ExecutableRole::Program;
}

}  // namespace

ExecutableRole role_by_file_name(std::string_view stem, std::optional<std::string_view> product) {
  // Compared as the name likeness compares names: "Inno-Setup" is innosetup.
  const std::string name = normalise_exe_name(stem);
  const ExecutableRole role = role_of_stem(name);
  if (role == ExecutableRole::Program || !product) return role;
  // The product's own name is no role, unless the name is nothing but the
  // role's word: a "Setup" that installs product Foo Setup is its installer.
  const std::string product_name = normalise_exe_name(*product);
  // "install" and "update" are listed apart because role_of_word does not know them. With product
  // Inno-Setup, the stem Inno-Setup becomes innosetup, an installer by its ending; it is no bare
  // role word and the product name contains it, so the answer is Program.
  const bool only_a_role_word = role_of_word(name) != ExecutableRole::Program || name == "install" ||
                                name == "update" || name.starts_with("unins");
  return !only_a_role_word && contains(product_name, name) ? ExecutableRole::Program : role;
}

ExecutableRole role_by_description(std::optional<std::string_view> description,
                                   std::optional<std::string_view> product) {
  if (!description) return ExecutableRole::Program;
  const std::vector<std::string> product_words = product ? words_of(*product) : std::vector<std::string>{};
  for (const std::string& word : words_of(*description)) {
    if (std::find(product_words.begin(), product_words.end(), word) != product_words.end()) continue;
    // The first word with a role decides: "Setup Uninstaller" is an installer, unless "setup" is a
    // word of the product name.
    if (const ExecutableRole role = role_of_word(word); role != ExecutableRole::Program) return role;
  }
  return ExecutableRole::Program;
}

ExecutableRole executable_role(std::string_view stem, std::optional<std::string_view> description,
                               std::optional<std::string_view> product) {
  const ExecutableRole role = role_by_file_name(stem, product);
  // A stem cleared by the product name also goes on to the description, which can still give it a
  // role.
  return role != ExecutableRole::Program ? role : role_by_description(description, product);
}

ExecutableRole role_in_folder(std::string_view stem, bool named_like_folder,
                              std::optional<std::string_view> description, std::optional<std::string_view> product) {
  return named_like_folder ? role_by_file_name(stem, product) : executable_role(stem, description, product);
}

bool role_needs_version(std::string_view stem, bool named_like_folder) {
  // Without a product the stem's role stands uncleared. If that is Program, role_by_file_name
  // would return it before looking at a product, so the version resource could change nothing.
  return !named_like_folder || role_by_file_name(stem, std::nullopt) != ExecutableRole::Program;
}

std::optional<std::string_view> role_component(ExecutableRole role) {
  switch (role) {
    case ExecutableRole::Installer:
      return "installer";
    case ExecutableRole::Uninstaller:
      return "uninstaller";
    case ExecutableRole::Updater:
      return "updater";
    case ExecutableRole::Program:
      break;
  }
  return std::nullopt;
}

}  // namespace pinwright
