// The configuration file: a TOML document named with --config that switches
// modes on, sets the recognition threshold, lists what the scan ignores and
// which install scripts run, changes the name template and describes
// individual shortcuts.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/path_variables.h"
#include "utils/result.h"

namespace pinwright {

// The name template used when the configuration gives none: the product
// name, else the file description, else the original file name without its
// extension, else the file stem without an architecture tag (which
// desc_or_stem is when there is no description).
inline constexpr std::string_view kDefaultNameTemplate =
    "{product ? product : {desc ? desc : {orig_stem ? orig_stem : desc_or_stem}}}";

// Settings for every shortcut the program creates (the `template` table).
struct Template {
  std::string name{kDefaultNameTemplate};
  std::optional<std::string> dest;
  std::optional<std::string> icon;
  std::optional<std::string> work_dir;
  std::optional<std::string> comment;
  // Whether the configuration gave `name`. Without it, a discovery run
  // names its shortcuts with every program of the run in view
  // (discovery/program_names.h), which the default template alone cannot.
  bool name_configured = false;

  bool operator==(const Template&) const = default;
};

// One configured shortcut, keyed by the program's path `exec`. An absent
// field is distinct from an empty one.
struct Lnk {
  std::string exec;
  std::optional<std::string> name;
  std::optional<std::string> icon;
  std::optional<std::string> args;
  std::optional<std::string> dest;
  std::optional<std::string> work_dir;
  std::optional<std::string> window_state;
  std::optional<std::string> comment;

  bool operator==(const Lnk&) const = default;
};

// One of the per-program tables (`name`, `args`, ...): program path to value.
// Only string values mean something; any other TOML value is kept as
// std::nullopt, which clears the field when the table is merged. Keys are
// ordered byte by byte.
using FieldTable = std::map<std::string, std::optional<std::string>>;

// The whole configuration file, every string already path-expanded.
struct ConfigInfo {
  Template template_;  // the `template` table; `template` is a C++ keyword
  bool enable_escape = false;
  bool use_filename = false;
  bool only_match = false;
  std::optional<float> score_ratio;
  std::vector<std::string> ignore;
  bool install = false;
  bool install_parallel = false;
  std::vector<std::string> scripts;
  std::vector<Lnk> shortcut;
  FieldTable name;
  FieldTable work_dir;
  FieldTable args;
  FieldTable icon;
  FieldTable dest;
  FieldTable window_state;
  FieldTable comment;

  bool operator==(const ConfigInfo&) const = default;
};

// The fields of a configured shortcut besides `exec`, declared once, in the
// order in which the array form of an entry lists them: the key that names
// each in a `[[shortcut]]` table and as a per-program table, where it is
// kept, and whether a per-program table of it starts the merge of the
// per-program tables into `shortcut` (see `decode_config`).
struct LnkField {
  std::string_view key;
  std::optional<std::string> Lnk::*entry;
  FieldTable ConfigInfo::*table;
  bool starts_merge;
};
inline constexpr LnkField kLnkFields[] = {
    {"name", &Lnk::name, &ConfigInfo::name, true},
    {"icon", &Lnk::icon, &ConfigInfo::icon, true},
    {"args", &Lnk::args, &ConfigInfo::args, true},
    {"dest", &Lnk::dest, &ConfigInfo::dest, true},
    {"work_dir", &Lnk::work_dir, &ConfigInfo::work_dir, false},
    {"window_state", &Lnk::window_state, &ConfigInfo::window_state, false},
    {"comment", &Lnk::comment, &ConfigInfo::comment, false},
};

// Expands the path variables of one string value of the configuration.
using PathExpander = std::function<std::string(std::string_view)>;

// Whether `text` declares escape mode: some line that does not start with
// "#" (after leading white space) contains "enable_escape=true" once its
// space characters are removed. Lines end at line feeds; a carriage return
// before one belongs to the line end.
bool escape_mode_declared(std::string_view text);

// `text` with every backslash between double quotes doubled, so that Windows
// paths can be written with single backslashes. The quote test is a plain
// flip at each double quote and knows nothing of TOML comments or string
// kinds.
std::string double_quoted_backslashes(std::string_view text);

// The deepest nesting a configuration may have. The depth of a value is the
// number of key parts on the way to it (those of its table's header, then
// those of each dotted key) plus the number of arrays around it. The TOML
// reader recurses once per level, so a bound keeps any file from exhausting
// the stack; real configurations stay within a handful of levels.
inline constexpr std::size_t kMaxConfigNesting = 100;

// What is wrong with a configuration text, and where: line and column from
// 1 as an editor counts them in the file, the column in characters (code
// points). The reason is in the decoder's words, in English: those of the
// TOML reader for a syntax error, the program's own for nesting too deep, a
// value of the wrong type or an entry without `exec`.
struct ConfigFault {
  std::size_t line = 0;
  std::size_t column = 0;
  std::string reason;

  bool operator==(const ConfigFault&) const = default;
};

// The outcome of decoding a configuration file's text. `escape_mode` tells
// whether the text declared escape mode, also when decoding then failed.
// `fault` tells where the text is wrong when decoding failed at a place in
// it; a file that could not be read or is not UTF-8 has none.
struct ConfigDecoding {
  Result<ConfigInfo> config;
  bool escape_mode = false;
  std::optional<ConfigFault> fault = std::nullopt;
};

// Decodes the bytes of a configuration file: checks that they are UTF-8,
// rewrites backslashes unless escape mode is declared, refuses nesting
// deeper than kMaxConfigNesting (naming the line), decodes the TOML,
// merges the per-program tables into `shortcut` and passes every string
// value through `expand` once. On failure the Error describes the fault for
// the developer, `fault` says where in `text` it lies, and no part of the
// record is returned.
ConfigDecoding decode_config(std::string_view text, const PathExpander& expand);

// Reads and decodes the configuration file at `path` (UTF-8), expanding its
// path variables with `path` as the context of CurDir, CurFile and CurDrv.
ConfigDecoding load_config(const std::string& path);

// Makes the variable table for the strings of one file, given the file's
// path: `build_variable_table` (config/path_variables.h).
using VariableTableBuilder = std::function<VariableTable(const std::optional<std::string>& context)>;

// As `load_config` above, with the one table of the file made by
// `build_table`, which is called once.
ConfigDecoding load_config(const std::string& path, const VariableTableBuilder& build_table);

}  // namespace pinwright
