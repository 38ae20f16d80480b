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

  // With a tree, the shortcuts of that tree; else those of the file alone.
  const RunScope scope = cli.targetPath ? RunScope::of_tree(to_path(*cli.targetPath))
                                        : RunScope::of_config(to_path(cli.config.value_or("")));
  const auto belongs = [&](const LedgerEntry& entry) { return scope.owns(entry); };

  ShortcutBook book(cli.switches.dry_run);
  for (const fs::path& folder : folders) {
    sweep(book, folder, SweepMode::RemoveAllOfRun, belongs, [](const LedgerEntry&) { return false; });
  }
  return RunFailures{};  // and the ledgers are written back as the book goes
}

}  // namespace pinwright
