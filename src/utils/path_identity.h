// Whether two paths name the same file, decided as Windows decides it, from
// the text alone. Every place that asks whether two paths are the same (a
// configured entry and an executable, a recorded tree and the tree of this
// run, a stored shortcut target and a program, two shortcut files of a
// ledger) asks this one type, so that they cannot disagree.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pinwright {

// A path reduced to what Windows identifies it by:
// - "/" and "\" both separate, and repeated separators count once;
// - "." parts are dropped, and ".." takes the part before it away (never the
//   drive or share: "C:\.." is "C:\"); separators at the end are dropped;
// - the last name loses trailing dots and spaces ("tool. " is "tool"), as
//   Windows strips them when it opens a file, unless the text ended in a
//   separator;
// - "\\?\C:\x" is "C:\x" and "\\?\UNC\server\share" is "\\server\share";
//   what follows the verbatim prefix is taken as it stands, as Windows does
//   (only "\" separates, and "." and ".." are names);
// - letters compare without case by the system's ordinal rule: each UTF-16
//   unit is raised to its simple upper case (é and É, σ, ς and Σ are equal;
//   ß is not SS), never by a locale's rules.
// A relative path stays relative: "app.exe" and "C:\Tools\app.exe" differ.
// The text a path was given in is never changed by this: only compared.
class PathIdentity {
 public:
  PathIdentity() = default;
  explicit PathIdentity(const std::filesystem::path& path);
  // The identity of a path's UTF-16 text.
  static PathIdentity of_utf16(std::u16string_view text);

  // The folded text: the root (C:\, \\SERVER\SHARE\, \ or nothing) and the
  // names after it joined by "\". Equal keys, and only they, name the same
  // file. Case folded to upper case, then A-Z lowered again, so that keys
  // of ASCII names sort as their lower-case text does.
  const std::u16string& key() const { return key_; }

  // How many parts the path has, its root counting as one.
  std::size_t depth() const { return ends_.size(); }

  // The key of the path's first `count` parts: its folder `depth() - count`
  // levels up. `count` must not exceed `depth()`.
  std::u16string_view prefix(std::size_t count) const;

  // Whether this path is `folder` or lies inside it.
  bool is_within(const PathIdentity& folder) const;

  friend bool operator==(const PathIdentity&, const PathIdentity&) = default;
  // An order consistent with equality: by key.
  friend bool operator<(const PathIdentity& a, const PathIdentity& b) { return a.key_ < b.key_; }

 private:
  struct Utf16 {};
  PathIdentity(Utf16 /*tag*/, std::u16string_view text);

  std::u16string key_;
  std::vector<std::size_t> ends_;  // where each part ends in `key_`
};

// Whether `a` and `b` name the same file (see PathIdentity).
bool same_path(const std::filesystem::path& a, const std::filesystem::path& b);

// Whether `path` lies inside `folder`, below it and not `folder` itself (see
// PathIdentity). An empty `folder` holds nothing.
bool lies_below(const std::filesystem::path& folder, const std::filesystem::path& path);

// Compares two relative or absolute path texts in UTF-8 as Windows compares
// them (see PathIdentity): below 0, 0 or above 0. Consistent with
// `same_path`, and for ASCII names the order of their lower-case text.
int compare_path_texts(std::string_view a, std::string_view b);

// For tables keyed by path identity.
struct PathIdentityHash {
  std::size_t operator()(const PathIdentity& identity) const { return std::hash<std::u16string>{}(identity.key()); }
};

}  // namespace pinwright
