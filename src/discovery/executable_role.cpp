#include "discovery/executable_role.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "discovery/scoring.h"
#include "utils/text.h"

namespace pinwright {

namespace {

using Words = std::vector<std::string>;

bool is_letter_byte(unsigned char byte) { return is_ascii_letter(byte) || byte >= 0x80; }

// The words of `text`, ASCII-lowercased: runs of letters and digits (any
// byte above ASCII counts as a letter, so that other scripts stay whole).
// With `split_names`, as a file name's words: runs of letters and runs of
// digits apart, and a run of letters split where a lower-case letter meets
// an upper-case one ("CrashHandler64" is crash, handler, 64).
Words words_of(std::string_view text, bool split_names = false) {
  Words words;
  std::string word;
  unsigned char previous = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (!is_ascii_alphanumeric(byte) && byte < 0x80) {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      const bool new_word =
          split_names && !word.empty() &&
          ((is_ascii_lower(previous) && is_ascii_upper(byte)) ||
           (is_ascii_digit(previous) != is_ascii_digit(byte) && (is_letter_byte(previous) || is_letter_byte(byte))));
      if (new_word) {
        words.push_back(std::move(word));
        word.clear();
      }
      word += ascii_to_lower(c);
    }
    previous = byte;
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

bool has_word(const Words& words, std::string_view word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// The version numbers that `text` holds: runs of digits joined by dots,
// at least two of them ("3.12.4"; not "64" nor "x64").
std::vector<std::string_view> version_numbers(std::string_view text) {
  std::vector<std::string_view> numbers;
  std::size_t i = 0;
  while (i < text.size()) {
    if (!is_ascii_digit(static_cast<unsigned char>(text[i])) ||
        (i > 0 && is_ascii_digit(static_cast<unsigned char>(text[i - 1])))) {
      ++i;
      continue;
    }
    std::size_t end = i;
    bool dotted = false;
    while (end < text.size()) {
      const auto byte = static_cast<unsigned char>(text[end]);
      if (is_ascii_digit(byte)) {
        ++end;
      } else if (byte == '.' && end + 1 < text.size() && is_ascii_digit(static_cast<unsigned char>(text[end + 1]))) {
        dotted = true;
        ++end;
      } else {
        break;
      }
    }
    if (dotted) numbers.push_back(text.substr(i, end - i));
    i = end;
  }
  return numbers;
}

// The installer, uninstaller and updater words.
ExecutableRole role_of_word(std::string_view word) {
  if (word == "uninstall" || word == "uninstaller" || word == "uninst") return ExecutableRole::Uninstaller;
  if (word == "installer" || word == "install" || word == "setup") return ExecutableRole::Installer;
  if (word == "updater" || word == "update") return ExecutableRole::Updater;
  return ExecutableRole::Program;
}

// The words that name a job done for a program, as the head of a name:
// the helper of "Launcher Helper", the host of "Plug-In Host", the service
// of "Elevation Service", the handler of "Crash Handler".
constexpr std::array<std::string_view, 11> kServiceNouns = {"helper",  "host",     "service",  "container",
                                                            "handler", "worker",   "elevator", "restarter",
                                                            "watcher", "notifier", "reporter"};
// Heads that name service in a file name only. An agent in a description
// is often a program people start (PuTTY's Pageant, "SSH authentication
// agent"); a file named *-agent is a background part (default-browser-agent,
// winpty-agent). svc is service's short form; elevate names an elevation
// helper.
constexpr std::array<std::string_view, 3> kFileNameServiceNouns = {"agent", "svc", "elevate"};

// The words that say a file deals with a program's crashes, wherever they
// stand: crash reporters and handlers, dump writers and analysers.
constexpr std::array<std::string_view, 2> kCrashWords = {"crash", "minidump"};

// Whether `word` is a service noun, or a compound word ending in one after
// at least two letters ("nmhost", "crashreporter"; "ghost" is no host).
bool names_service(std::string_view word) {
  constexpr std::size_t kShortestQualifier = 2;
  return is_one_of(word, kServiceNouns) ||
         std::any_of(kServiceNouns.begin(), kServiceNouns.end(), [&](std::string_view noun) {
           return word.size() >= noun.size() + kShortestQualifier && word.ends_with(noun);
         });
}

// Words that tag a build rather than name anything: digits, architectures,
// a console build ("gspawn-win64-helper-console").
bool is_build_tag(std::string_view word) {
  constexpr std::array<std::string_view, 13> kTags = {"x",     "x86", "x64",   "x32",   "amd", "amd64",  "arm",
                                                      "arm64", "win", "win32", "win64", "bit", "console"};
  return is_ascii_digits(word) || is_one_of(word, kTags);
}

// The head word of `words`: the last before a "for" or an "of" that
// follows it, build tags dropped; nothing when there is none.
std::optional<std::string_view> head_word(const Words& words) {
  auto end = words.end();
  for (auto it = words.begin(); it != words.end(); ++it) {
    if (it != words.begin() && (*it == "for" || *it == "of")) {
      end = it;
      break;
    }
  }
  while (end != words.begin() && is_build_tag(*(end - 1))) --end;
  if (end == words.begin()) return std::nullopt;
  return std::string_view(*(end - 1));
}

// Stems of redistributable packages: installers of a runtime that programs
// bring along, each standing for a class of them.
bool is_redistributable_stem(std::string_view name, const Words& words) {
  // The Visual C++ and DirectX redistributables: vcredist_x64,
  // vc_redist.x86, DirectX_Jun2010_redist.
  if (std::any_of(words.begin(), words.end(), [](const std::string& word) { return word.ends_with("redist"); })) {
    return true;
  }
  // The .NET Framework redistributables: dotNetFx35setup,
  // dotNetFx40_Full_x86_x64.
  if (name.starts_with("dotnetfx")) return true;
  // The .NET Framework's offline installers and updates, NDP<version>:
  // NDP48-x86-x64-AllOS-ENU, NDP462-KB3151800-x86-x64-AllOS-ENU.
  if (words.size() >= 2 && words[0] == "ndp" && is_ascii_digits(words[1])) return true;
  // Microsoft's update packages, numbered by their knowledge-base article:
  // KB3151800, windows6.1-kb2533623-x64.
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    if (words[i] == "kb" && is_ascii_digits(words[i + 1])) return true;
  }
  return false;
}

// The role that the stem's words give, without the version resource.
ExecutableRole role_of_stem(std::string_view stem) {
  // Compared as the name likeness compares names: "Inno-Setup" is innosetup.
  const std::string name = normalise_exe_name(stem);
  const Words words = words_of(stem, true);
  // unins000.exe is what Inno Setup leaves beside every program it installs.
  if ((name.starts_with("unins") && is_ascii_digits(name.substr(5))) || name.starts_with("uninst")) {
    return ExecutableRole::Uninstaller;
  }
  if (name.starts_with("setup") || name.ends_with("setup") || name.starts_with("install")) {
    return ExecutableRole::Installer;
  }
  if (name.starts_with("update")) return ExecutableRole::Updater;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "unins" && i + 1 < words.size() && is_ascii_digits(words[i + 1])) {
      return ExecutableRole::Uninstaller;
    }
    if (const ExecutableRole role = role_of_word(words[i]); role != ExecutableRole::Program) return role;
  }
  if (is_redistributable_stem(name, words)) return ExecutableRole::Installer;
  // A runtime's or a kit's download, named with its release:
  // windowsdesktop-runtime-8.0.7-win-x64, dotnet-sdk-8.0.303-win-x64.
  if ((has_word(words, "runtime") || has_word(words, "sdk")) && !version_numbers(stem).empty()) {
    return ExecutableRole::Installer;
  }
  if (std::any_of(kCrashWords.begin(), kCrashWords.end(),
                  [&](std::string_view word) { return has_word(words, word); })) {
    return ExecutableRole::Helper;
  }
  if (const auto head = head_word(words); head && (names_service(*head) || is_one_of(*head, kFileNameServiceNouns))) {
    return ExecutableRole::Helper;
  }
  return ExecutableRole::Program;
}

// Whether the stem and the product name hold one version number: a
// downloaded installer's, named for the release it brings.
bool carries_release(std::string_view stem, std::string_view product) {
  const auto in_product = version_numbers(product);
  const auto in_stem = version_numbers(stem);
  return std::any_of(in_stem.begin(), in_stem.end(), [&](std::string_view number) {
    return std::find(in_product.begin(), in_product.end(), number) != in_product.end();
  });
}

}  // namespace

ExecutableRole role_by_file_name(std::string_view stem, std::optional<std::string_view> product) {
  ExecutableRole role = role_of_stem(stem);
  if (!product) return role;
  // The product's own name is no role, unless the name is nothing but the
  // role's word: a "Setup" that installs product Foo Setup is its installer.
  const std::string name = normalise_exe_name(stem);
  const bool only_a_role_word = role_of_word(name) != ExecutableRole::Program || name.starts_with("unins");
  if (!only_a_role_word && contains(normalise_exe_name(*product), name)) role = ExecutableRole::Program;
  return role == ExecutableRole::Program && carries_release(stem, *product) ? ExecutableRole::Installer : role;
}

ExecutableRole role_by_description(std::optional<std::string_view> description,
                                   std::optional<std::string_view> product) {
  const Words product_words = product ? words_of(*product) : Words{};
  // A redistributable is named so by its maker, product name and all.
  if (has_word(product_words, "redistributable")) return ExecutableRole::Installer;
  if (!description) return ExecutableRole::Program;
  const Words words = words_of(*description);
  bool crash = false;
  for (const std::string& word : words) {
    if (has_word(product_words, word)) continue;
    if (word == "redistributable") return ExecutableRole::Installer;
    // Only "updater" says it: "update checker" is a program's own job.
    if (const ExecutableRole role = role_of_word(word); role != ExecutableRole::Program && word != "update") {
      return role;
    }
    crash = crash || is_one_of(word, kCrashWords);
  }
  if (crash) return ExecutableRole::Helper;
  // A description that is the product's name and a job of service.
  const auto head = head_word(words);
  return head && !has_word(product_words, *head) && names_service(*head) ? ExecutableRole::Helper
                                                                         : ExecutableRole::Program;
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
  return !named_like_folder || role_by_file_name(stem, std::nullopt) != ExecutableRole::Program ||
         !version_numbers(stem).empty();
}

std::optional<std::string_view> role_component(ExecutableRole role) {
  switch (role) {
    case ExecutableRole::Installer:
      return "installer";
    case ExecutableRole::Uninstaller:
      return "uninstaller";
    case ExecutableRole::Updater:
      return "updater";
    case ExecutableRole::Helper:
      return "helper";
    case ExecutableRole::Program:
      break;
  }
  return std::nullopt;
}

bool is_windowless_twin(const TwinFacts& windowless, const TwinFacts& console) {
  return windowless.gui == true && console.gui == false && windowless.description && console.description &&
         *windowless.description == *console.description && windowless.stem.size() == console.stem.size() + 1 &&
         ascii_iequals(windowless.stem, std::string(console.stem) + "w");
}

}  // namespace pinwright
