#include "discovery/program_action.h"

#include "config/configured_entry.h"
#include "discovery/script_match.h"
#include "main/console.h"
#include "platform/directory_walk.h"
#include "platform/process.h"
#include "shortcut/shortcut.h"
#include "utils/path_text.h"

namespace pinwright {

void run_install_script(const std::filesystem::path& script, const std::filesystem::path& folder, bool parallel) {
  report(Level::Info, "shortcut.run_install", {{"path", path_text(script)}});
  // A script that fails to start is passed over.
  (void)start_process(script, folder, parallel ? ProcessMode::Detached : ProcessMode::WaitSilently);
}

void run_install_scripts(const ScanContext& scan, const std::filesystem::path& root) {
  const auto listing = list_directory(root);
  if (!listing) return;
  static const std::vector<std::string> kNoPatterns;
  const std::vector<std::string>& patterns = scan.config ? scan.config->scripts : kNoPatterns;
  for (const auto& entry : *listing) {
    if (entry.is_real_directory()) continue;
    if (!is_install_script(path_text(entry.path.filename()), path_text(entry.path), patterns)) continue;
    run_install_script(entry.path, root, scan.flags.install_parallel);
  }
}

void start_program(const std::filesystem::path& executable) {
  report(Level::Info, "shortcut.start", {{"path", path_text(executable)}});
  (void)start_process(executable, executable.parent_path(), ProcessMode::Detached);
}

void program_action(const ScanContext& scan, const std::filesystem::path& executable, ProgramOrigin origin) {
  const std::string path = path_text(executable);
  if (scan.flags.list) {
    Console::write_plain(path + "\n");
    if (origin == ProgramOrigin::GreenFolder) return;
  }

  const std::optional<Lnk> entry = find_configured_entry(executable, scan.shortcuts());
  if (scan.flags.start) {
    start_program(executable);
    // Without a shortcut folder, only an entry with its own destination
    // still gets a shortcut.
    if (!scan.shortcut_folder && !(entry && entry->dest)) return;
  }
  if (scan.flags.list) return;

  const Template* settings = scan.config ? &scan.config->template_ : nullptr;
  report_shortcut_outcome(create_shortcut(path, scan.shortcut_folder, entry ? &*entry : nullptr, settings,
                                          scan.flags.use_filename, scan.flags.create_dir),
                          path);
}

}  // namespace pinwright
