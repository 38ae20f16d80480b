// Fuzz target for configuration decoding: the input is the text of a
// configuration file, decoded in whichever escape mode it declares. Beyond
// not crashing, a decoding must keep its promises: it fails on text that is
// not UTF-8, reports the escape mode the text declares, returns only UTF-8
// strings, merges the per-program tables into one sorted entry per program,
// and passes every string value through the path expander exactly once.
//
// With clang and -fsanitize=fuzzer this is a libFuzzer target; otherwise
// replay_main.cpp runs it once on each file named on its command line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/config.h"
#include "fuzz_check.h"
#include "utils/text.h"

namespace {

using pinwright::ConfigInfo;
using pinwright::FieldTable;
using pinwright::Lnk;
using pinwright::fuzz::check;

std::string unchanged(std::string_view text) { return std::string(text); }

constexpr std::string_view kExpanded = "<expanded>";
std::string marked(std::string_view text) { return std::string(text) + std::string(kExpanded); }

// Calls `visit` on every string value of `config` that the decoder passes
// through the expander: all of them but the keys of the per-program tables.
template <typename Visit>
void for_each_value(ConfigInfo& config, Visit visit) {
  const auto optional = [&](std::optional<std::string>& text) {
    if (text) visit(*text);
  };
  visit(config.template_.name);
  for (auto* field :
       {&config.template_.dest, &config.template_.icon, &config.template_.work_dir, &config.template_.comment}) {
    optional(*field);
  }
  for (std::string& item : config.ignore) visit(item);
  for (std::string& item : config.scripts) visit(item);
  for (Lnk& lnk : config.shortcut) {
    visit(lnk.exec);
    for (auto* field : {&lnk.name, &lnk.icon, &lnk.args, &lnk.dest, &lnk.work_dir, &lnk.window_state, &lnk.comment}) {
      optional(*field);
    }
  }
  for (FieldTable* table : {&config.name, &config.work_dir, &config.args, &config.icon, &config.dest,
                            &config.window_state, &config.comment}) {
    for (auto& entry : *table) optional(entry.second);
  }
}

// The per-program tables, when one of those that start the merge is present,
// leave one entry per program, sorted byte by byte, whose fields hold the
// tables' values.
void check_merge(const ConfigInfo& config) {
  if (config.name.empty() && config.args.empty() && config.icon.empty() && config.dest.empty()) return;
  for (std::size_t i = 1; i < config.shortcut.size(); ++i) {
    check(config.shortcut[i - 1].exec < config.shortcut[i].exec, "merged entries not sorted or not unique");
  }
  const std::pair<const FieldTable*, std::optional<std::string> Lnk::*> tables[] = {
      {&config.name, &Lnk::name},       {&config.work_dir, &Lnk::work_dir}, {&config.args, &Lnk::args},
      {&config.icon, &Lnk::icon},       {&config.dest, &Lnk::dest},         {&config.window_state, &Lnk::window_state},
      {&config.comment, &Lnk::comment},
  };
  for (const auto& [table, field] : tables) {
    for (const auto& [exec, value] : *table) {
      const Lnk* entry = nullptr;
      for (const Lnk& lnk : config.shortcut) {
        if (lnk.exec == exec) entry = &lnk;
      }
      check(entry != nullptr, "a program of a per-program table has no entry");
      check(entry->*field == value, "an entry does not hold its per-program table's value");
    }
  }
}

// The same ratio, NaN included, which operator== would call unequal.
bool same_ratio(const std::optional<float>& a, const std::optional<float>& b) {
  if (!a || !b) return a.has_value() == b.has_value();
  return std::isnan(*a) ? std::isnan(*b) : *a == *b;
}

void run_one(std::string_view text) {
  using namespace pinwright;
  ConfigDecoding plain = decode_config(text, unchanged);
  if (!is_valid_utf8(text)) {
    check(!plain.config.ok(), "text that is not UTF-8 decoded");
    return;
  }
  check(plain.escape_mode == escape_mode_declared(text), "escape mode not the one declared");

  ConfigDecoding expanded = decode_config(text, marked);
  check(plain.config.ok() == expanded.config.ok(), "the expander changed whether decoding succeeds");
  if (!plain.config.ok()) return;

  ConfigInfo& config = *plain.config;
  for_each_value(config, [](std::string& value) { check(is_valid_utf8(value), "a value is not UTF-8"); });
  for (const FieldTable* table : {&config.name, &config.work_dir, &config.args, &config.icon, &config.dest,
                                  &config.window_state, &config.comment}) {
    for (const auto& entry : *table) check(is_valid_utf8(entry.first), "a program path is not UTF-8");
  }
  check_merge(config);

  // Each value went through the expander once: marking the plain record's
  // values gives the record decoded with the marking expander.
  check(same_ratio(config.score_ratio, expanded.config->score_ratio), "the expander changed the ratio");
  config.score_ratio = expanded.config->score_ratio = std::nullopt;
  for_each_value(config, [](std::string& value) { value += kExpanded; });
  check(config == *expanded.config, "a value was not expanded exactly once");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  run_one(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
