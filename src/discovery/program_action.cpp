#include "discovery/program_action.h"

#include "config/configured_entry.h"
#include "discovery/program_facts.h"
#include "discovery/script_match.h"
#include "platform/process.h"
#include "report/missing_rights.h"
#include "report/reporter.h"
#include "shortcut/shortcut.h"
#include "utils/path_text.h"

namespace pinwright {

namespace {

// Starts `program`; when the system refuses, the user learns why and the
// run goes on with the next item.
bool start_or_warn(ProcessKind kind, const std::filesystem::path& program, const std::filesystem::path& folder,
                   ProcessMode mode) {
  const auto started = start_process(program, folder, mode);
  if (!started) {
    report(Level::Warning, "process.start_failed", {{"path", path_text(program)}, {"error", started.error().message}});
    // A program that asks for an elevated start is not elevated here.
    note_missing_rights(started.error(), program);
  }
  reporter().process_started(kind, program, false, started.ok());
  return started.ok();
}

}  // namespace

bool run_install_script(const std::filesystem::path& script, const std::filesystem::path& folder, bool parallel,
                        bool dry_run) {
  // The command interpreter would expand such a name, and could run another
  // file than the one found.
  if (path_text(script.filename()).find_first_of("%!") != std::string::npos) {
    report(Level::Warning, "script.unsafe_name", {{"path", path_text(script)}});
    return false;
  }
  if (dry_run) {
    report(Level::Info, "plan.run_script", {{"path", path_text(script)}});
    reporter().process_started(ProcessKind::InstallScript, script, true, true);
    return true;
  }
  report(Level::Info, "shortcut.run_install", {{"path", path_text(script)}});
  return start_or_warn(ProcessKind::InstallScript, script, folder,
                       parallel ? ProcessMode::Detached : ProcessMode::WaitSilently);
}

void run_install_scripts(ScanContext& scan, const std::filesystem::path& root) {
  const auto listing = scan.fs->list(root);
  if (!listing) return;
  static const std::vector<std::string> kNoPatterns;
  const std::vector<std::string>& patterns = scan.plan->config ? scan.plan->config->scripts : kNoPatterns;
  for (const auto& entry : *listing) {
    if (entry.is_real_directory()) continue;
    if (!is_install_script(path_text(entry.path.filename()), path_text(entry.path), patterns)) continue;
    if (!run_install_script(entry.path, root, scan.plan->switches.install_parallel, scan.plan->switches.dry_run)) {
      ++scan.failures.scripts;
    }
  }
}

bool start_program(const std::filesystem::path& executable, bool dry_run) {
  if (!dry_run) report(Level::Info, "shortcut.start", {{"path", path_text(executable)}});
  return start_quietly(executable, dry_run);
}

bool start_quietly(const std::filesystem::path& executable, bool dry_run) {
  if (dry_run) {
    report(Level::Info, "plan.start", {{"path", path_text(executable)}});
    reporter().process_started(ProcessKind::Program, executable, true, true);
    return true;
  }
  return start_or_warn(ProcessKind::Program, executable, executable.parent_path(), ProcessMode::Detached);
}

namespace {

// Where a shortcut of the discovery run comes from: the tree as given and
// as an absolute path, and the program within it.
TreeSource tree_source(const ScanContext& scan, const std::filesystem::path& executable) {
  // "D:\Green\" names the same tree as "D:\Green".
  const std::filesystem::path tree =
      scan.target.has_filename() || !scan.target.has_relative_path() ? scan.target : scan.target.parent_path();
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(tree, error).lexically_normal();
  return {path_text(scan.target), path_text(absolute), path_text(executable.lexically_relative(tree))};
}

}  // namespace

void program_action(ScanContext& scan, const std::filesystem::path& executable, ProgramOrigin origin,
                    const ShortcutHints& hints) {
  const std::string path = path_text(executable);
  // Made only when a shortcut, or its name, is wanted: a list run needs neither.
  const auto request = [&](std::optional<Lnk> entry) {
    return ShortcutRequest{.executable = path,
                           .destination = scan.plan->destination,
                           .entry = std::move(entry),
                           .settings = scan.plan->config ? scan.plan->config->template_ : Template{},
                           .use_filename = scan.plan->switches.use_filename,
                           .create_dir = scan.plan->switches.create_dir,
                           .dry_run = scan.plan->switches.dry_run,
                           .source = tree_source(scan, executable),
                           .hints = hints};
  };
  if (reporter().wants_facts()) {
    ProgramFacts facts = read_program_facts(executable);
    // A list run makes no shortcut; the name it would get is a fact too.
    if (scan.plan->switches.list) {
      const Result<std::string> name = shortcut_name(request(find_configured_entry(executable, scan.shortcuts())));
      if (name) facts.shortcut_name = *name;
    }
    reporter().program_found(facts);
  }
  if (scan.plan->switches.list) {
    reporter().listed_program(path);
    if (origin == ProgramOrigin::GreenFolder) return;
  }

  const std::optional<Lnk> entry = find_configured_entry(executable, scan.shortcuts());
  if (scan.plan->switches.start) {
    if (!start_program(executable, scan.plan->switches.dry_run)) ++scan.failures.starts;
    // Without a shortcut folder, only an entry with its own destination
    // still gets a shortcut.
    if (!scan.plan->shortcut_folder && !(entry && entry->dest)) return;
  }
  if (scan.plan->switches.list) return;

  const Result<CreatedShortcut> created = create_shortcut(request(entry), scan.shortcut_files);
  if (!report_shortcut_outcome(created, path, scan.plan->switches.dry_run)) {
    ++scan.failures.shortcuts;
    // Its shortcut, if it had one, stays: the program is still there.
    scan.shortcut_files.unsettled.add(executable, created.error().message);
  }
}

}  // namespace pinwright
