// Path variables: %Name% references in paths, such as %Programs%\Games or
// %CurDir%\app\app.exe, replaced by folders of this machine and user.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pinwright {

// Name and value of each variable, in the order in which they were added.
// Names are unique as stored; the first of two names that differ only in
// ASCII letter case is the one that references find.
using VariableTable = std::vector<std::pair<std::string, std::string>>;

// Adds `name` unless the table already has exactly that name.
void add_variable(VariableTable& table, std::string name, std::string value);

// A variable table made ready for expanding many strings: the names are
// indexed once, so that each string then costs about its own length.
class PathVariables {
 public:
  explicit PathVariables(const VariableTable& table);

  // Replaces every %Name% of `text` whose name is in the table (ASCII
  // letters compared without regard to case) by its value, in one
  // left-to-right pass: references do not overlap and replaced text is
  // never scanned again.
  std::string expand(std::string_view text) const;

 private:
  // The values by ASCII-lowercased name.
  std::unordered_map<std::string, std::string> values_;
};

// `text` expanded against `table` (see PathVariables::expand): for a single
// string; index the table once with PathVariables for many.
std::string expand_with_table(std::string_view text, const VariableTable& table);

// The variables for one expansion: with a `context` file, CurDir, CurFile
// and CurDrv; then the known folders; then the process environment.
// Building it asks the shell for every known folder, which takes a
// millisecond or more: build it once for all the strings of one file.
VariableTable build_variable_table(const std::optional<std::string>& context);

// `text` with its path variables expanded against a fresh variable table.
// Never fails: unknown references stay as written.
std::string expand_path_variables(std::string_view text, const std::optional<std::string>& context = std::nullopt);

// The first two bytes of `path`, shortened so as not to split a character.
std::string drive_of(std::string_view path);

}  // namespace pinwright
