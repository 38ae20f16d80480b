/*
 * Turns TOML text into a ConfigInfo, or into the one fault that stopped it, with its line and
 * column. The library first parses the whole text into a tree; decode_table then hands the root
 * table to one reader per setting. A reader looks up its key, leaves the default in place when the
 * key is absent, and answers a value of the wrong type with a fault placed at that value. Faults
 * travel up as return values, and the half-filled record is dropped on the way.
 */
#include "config/config_toml.h"

// The TOML library reports parse errors as values instead of exceptions, so
// that nothing is thrown out of this file. Its ABI namespaces keep this
// choice apart from any other translation unit that might include the
// library with other settings.
#define TOML_EXCEPTIONS 0
// Both macros must stand before the include, since the library's header reads them. Formatters
// only write TOML out, and here it is only read.
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

#include <limits>
#include <string>
#include <utility>

namespace pinwright {

namespace {

// A step of the decoding: done, or the fault that stops it.
template <typename T>
using Decoded = Result<T, ConfigFault>;

ConfigFault fault_at(const toml::source_position& place, std::string reason) {
  return ConfigFault{place.line, place.column, std::move(reason)};
}

// The place is that of the value, not of its key: `install = 3` gives column 11 and "install must
// be a boolean".
ConfigFault type_error(std::string_view what, std::string_view expected, const toml::node& node) {
  return fault_at(node.source().begin, std::string(what) + " must be " + std::string(expected));
}

// A 64-bit float as a 32-bit one. Values beyond the float range become
// infinite instead of undefined; the ratio check rejects them later.
float to_float(double value) {
  // Beyond this bound the cast would be undefined, so 1e39 becomes infinity. A NaN, which TOML can
  // spell, fails both comparisons and stays NaN through the cast.
  constexpr double kMax = std::numeric_limits<float>::max();
  if (value > kMax) return std::numeric_limits<float>::infinity();
  if (value < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

Decoded<void> read_bool(const toml::table& table, std::string_view key, bool& out) {
  const toml::node* node = table.get(key);
  if (node == nullptr) return {};
  const auto* value = node->as_boolean();
  if (value == nullptr) return type_error(key, "a boolean", *node);
  out = value->get();
  return {};
}

Decoded<void> read_string(const toml::node& node, std::string_view what, std::string& out) {
  const auto* value = node.as_string();
  if (value == nullptr) return type_error(what, "a string", node);
  out = value->get();
  return {};
}

// An absent key leaves `out` without a value, while `icon = ""` stores an empty string; callers
// rely on the difference.
Decoded<void> read_optional_string(const toml::table& table, std::string_view key, std::optional<std::string>& out) {
  const toml::node* node = table.get(key);
  if (node == nullptr) return {};
  std::string text;
  if (auto read = read_string(*node, key, text); !read) return read;
  out = std::move(text);
  return {};
}

Decoded<void> read_string_list(const toml::table& table, std::string_view key, std::vector<std::string>& out) {
  const toml::node* node = table.get(key);
  if (node == nullptr) return {};
  const toml::array* array = node->as_array();
  if (array == nullptr) return type_error(key, "an array of strings", *node);
  for (const toml::node& item : *array) {
    std::string text;
    if (auto read = read_string(item, std::string(key) + " item", text); !read) return read;
    out.push_back(std::move(text));
  }
  return {};
}

// TOML keeps integers and floats apart, so `score_ratio = 1` needs its own branch. A 64-bit
// integer always lies within float's range, so it needs no clamping, though a large one may be
// rounded. The range of the ratio is not checked here.
Decoded<void> read_ratio(const toml::table& table, std::optional<float>& out) {
  const toml::node* node = table.get("score_ratio");
  if (node == nullptr) return {};
  if (const auto* number = node->as_floating_point()) {
    out = to_float(number->get());
  } else if (const auto* integer = node->as_integer()) {
    out = static_cast<float>(integer->get());
  } else {
    return type_error("score_ratio", "a number", *node);
  }
  return {};
}

Decoded<void> read_field_table(const toml::table& table, std::string_view key, FieldTable& out) {
  const toml::node* node = table.get(key);
  if (node == nullptr) return {};
  const toml::table* fields = node->as_table();
  if (fields == nullptr) return type_error(key, "a table", *node);
  for (const auto& [program, value] : *fields) {
    std::optional<std::string> text;
    // A value that is not a string is no fault here, unlike in the other readers: `"a.exe" = 5`
    // keeps the key with an empty optional, which clears the field in the merge.
    if (const auto* string = value.as_string()) text = string->get();
    out.insert_or_assign(std::string(program.str()), std::move(text));
  }
  return {};
}

Decoded<void> read_template(const toml::table& table, Template& out) {
  const toml::node* node = table.get("template");
  if (node == nullptr) return {};
  const toml::table* fields = node->as_table();
  if (fields == nullptr) return type_error("template", "a table", *node);
  if (const toml::node* name = fields->get("name")) {
    if (auto read = read_string(*name, "template.name", out.name); !read) return read;
    // Set whenever the key is present, even if its text equals the default template.
    out.name_configured = true;
  }
  for (const auto& [key, field] :
       {std::pair{"dest", &Template::dest}, std::pair{"icon", &Template::icon},
        std::pair{"work_dir", &Template::work_dir}, std::pair{"comment", &Template::comment}}) {
    if (auto read = read_optional_string(*fields, key, out.*field); !read) return read;
  }
  return {};
}

// An entry written as a table, or as an array of strings in field order.
Decoded<Lnk> read_lnk(const toml::node& node) {
  Lnk lnk;
  if (const toml::table* table = node.as_table()) {
    const toml::node* exec = table->get("exec");
    if (exec == nullptr) return fault_at(node.source().begin, "shortcut entry without exec");
    if (auto read = read_string(*exec, "exec", lnk.exec); !read) return read.error();
    for (const LnkField& field : kLnkFields) {
      if (auto read = read_optional_string(*table, field.key, lnk.*field.entry); !read) return read.error();
    }
    return lnk;
  }
  if (const toml::array* array = node.as_array()) {
    if (array->empty()) return fault_at(node.source().begin, "shortcut entry without exec");
    if (auto read = read_string(*array->get(0), "exec", lnk.exec); !read) return read.error();
    // `exec` comes first, then the fields in their declared order; elements
    // after the last field are ignored whatever their type.
    for (std::size_t i = 1; i < array->size() && i <= std::size(kLnkFields); ++i) {
      std::string text;
      if (auto read = read_string(*array->get(i), "shortcut array element", text); !read) return read.error();
      lnk.*kLnkFields[i - 1].entry = std::move(text);
    }
    return lnk;
  }
  return type_error("shortcut entry", "a table or an array of strings", node);
}

Decoded<void> read_shortcuts(const toml::table& table, std::vector<Lnk>& out) {
  const toml::node* node = table.get("shortcut");
  if (node == nullptr) return {};
  const toml::array* array = node->as_array();
  if (array == nullptr) return type_error("shortcut", "an array", *node);
  for (const toml::node& item : *array) {
    Decoded<Lnk> lnk = read_lnk(item);
    if (!lnk) return lnk.error();
    // Entries keep their order in the file, and repeated programs are all kept; the merge, if it
    // runs, lets the later one win.
    out.push_back(std::move(*lnk));
  }
  return {};
}

Decoded<ConfigInfo> decode_table(const toml::table& table) {
  ConfigInfo config;
  // All these readers run before any result is looked at. The fault reported is therefore the
  // first in this order, not in the text: with both `install` and `ignore` wrong, `ignore` is
  // named even if it comes later in the file.
  Decoded<void> steps[] = {
      read_template(table, config.template_),
      read_bool(table, "enable_escape", config.enable_escape),
      read_bool(table, "use_filename", config.use_filename),
      read_bool(table, "only_match", config.only_match),
      read_ratio(table, config.score_ratio),
      read_string_list(table, "ignore", config.ignore),
      read_bool(table, "install", config.install),
      read_bool(table, "install_parallel", config.install_parallel),
      read_string_list(table, "scripts", config.scripts),
      read_shortcuts(table, config.shortcut),
  };
  for (const Decoded<void>& step : steps) {
    if (!step) return step.error();
  }
  for (const LnkField& field : kLnkFields) {
    if (auto read = read_field_table(table, field.key, config.*field.table); !read) return read.error();
  }
  return config;
}

}  // namespace

Result<ConfigInfo, ConfigFault> parse_config_toml(std::string_view text) {
  toml::parse_result parsed = toml::parse(text);
  // A syntax error hides any type error, as there is then no table to decode. The description is
  // copied because it must outlive `parsed`.
  if (!parsed) return fault_at(parsed.error().source().begin, std::string(parsed.error().description()));
  return decode_table(parsed.table());
}

}  // namespace pinwright
