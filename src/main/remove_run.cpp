#include <filesystem>
#include <variant>
#include <vector>

#include "main/runs.h"
#include "shortcut/sweep.h"
#include "utils/path_text.h"
#include "utils/text.h"

namespace pinwright {

namespace {

namespace fs = std::filesystem;

std::string absolute_text(const std::string& path) {
  std::error_code error;
  fs::path absolute = fs::absolute(to_path(path), error).lexically_normal();
  // "D:\Green\" names the same tree as "D:\Green".
  if (!absolute.has_filename() && absolute.has_relative_path()) absolute = absolute.parent_path();
  return path_text(absolute);
}

}  // namespace

Result<RunFailures> remove_run(const Cli& cli) {
  const Result<std::optional<ConfigInfo>> loaded = load_named_config(cli);
  if (!loaded) return loaded.error();
  const std::optional<ConfigInfo>& config = *loaded;
  // The folders the shortcuts were written into: the shortcut folder, the
  // template's destination and the entries' own.
  std::vector<fs::path> folders;
  if (cli.lnkPath) folders.push_back(to_path(*cli.lnkPath));
  if (config && config->template_.dest) folders.push_back(to_path(*config->template_.dest));
  if (config) {
    for (const Lnk& entry : config->shortcut) {
      if (entry.dest) folders.push_back(to_path(*entry.dest));
    }
  }

  const std::string tree = cli.targetPath ? absolute_text(*cli.targetPath) : std::string();
  const std::string config_file = cli.config ? absolute_text(*cli.config) : std::string();
  const auto belongs = [&](const LedgerEntry& entry) {
    if (const auto* source = std::get_if<TreeSource>(&entry.source); source && cli.targetPath) {
      return ascii_iequals(absolute_text(source->tree_absolute), tree);
    }
    const auto* source = std::get_if<ConfigSource>(&entry.source);
    return source != nullptr && !cli.targetPath && ascii_iequals(source->config, config_file);
  };

  ShortcutBook book(cli.switches.dry_run);
  for (const fs::path& folder : folders) {
    sweep(book, folder, SweepMode::RemoveAllOfRun, belongs, [](const LedgerEntry&) { return false; });
  }
  return RunFailures{};  // and the ledgers are written back as the book goes
}

}  // namespace pinwright
