#include "discovery/program_action.h"

#include "config/configured_entry.h"
#include "discovery/program_facts.h"
#include "discovery/script_match.h"
#include "platform/process.h"
#include "report/missing_rights.h"
#include "report/reporter.h"
#include "shortcut/ledger.h"
#include "shortcut/shortcut.h"
#include "shortcut/sweep.h"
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
TreeSource tree_source(const std::filesystem::path& target, const std::filesystem::path& executable) {
  // "D:\Green\" names the same tree as "D:\Green".
  const std::filesystem::path tree =
      target.has_filename() || !target.has_relative_path() ? target : target.parent_path();
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(tree, error).lexically_normal();
  return {path_text(target), path_text(absolute), path_text(executable.lexically_relative(tree))};
}

}  // namespace

ProgramSink::ProgramSink(FileSystem& fs, ExecutableRecords& records, const RunPlan& plan, RunNames names)
    : fs_(&fs),
      records_(&records),
      plan_(&plan),
      target_(to_path(*plan.tree)),
      names_(std::move(names)),
      book_(plan.switches.dry_run) {}

void ProgramSink::run_install_scripts(const std::filesystem::path& root) {
  const auto listing = fs_->list(root);
  if (!listing) return;
  static const std::vector<std::string> kNoPatterns;
  const std::vector<std::string>& patterns = plan_->config ? plan_->config->scripts : kNoPatterns;
  for (const auto& entry : *listing) {
    if (entry.is_real_directory()) continue;
    if (!is_install_script(path_text(entry.path.filename()), path_text(entry.path), patterns)) continue;
    if (!run_install_script(entry.path, root, plan_->switches.install_parallel, plan_->switches.dry_run)) {
      ++failures_.scripts;
    }
  }
}

// Made only when a shortcut, or its name, is wanted: a list run needs neither.
ShortcutRequest ProgramSink::request(const std::filesystem::path& executable, std::optional<Lnk> entry,
                                     const ShortcutHints& hints) const {
  std::optional<std::string> decided = default_name(executable, entry, hints);
  return ShortcutRequest{.executable = path_text(executable),
                         .destination = plan_->destination,
                         .entry = std::move(entry),
                         .settings = plan_->config ? plan_->config->template_ : Template{},
                         .use_filename = plan_->switches.use_filename,
                         .create_dir = plan_->switches.create_dir,
                         .dry_run = plan_->switches.dry_run,
                         .source = tree_source(target_, executable),
                         .hints = hints,
                         .records = records_,
                         .default_name = std::move(decided)};
}

const DefaultName* ProgramSink::decided_name(const std::filesystem::path& executable, const std::optional<Lnk>& entry,
                                             const ShortcutHints& hints) const {
  if (!takes_default_name(entry, hints)) return nullptr;
  return names_.of(executable);
}

std::optional<std::string> ProgramSink::default_name(const std::filesystem::path& executable,
                                                     const std::optional<Lnk>& entry,
                                                     const ShortcutHints& hints) const {
  const DefaultName* decided = decided_name(executable, entry, hints);
  if (decided == nullptr) return std::nullopt;
  return decided->name;
}

void ProgramSink::act_on_program(const std::filesystem::path& executable, ProgramOrigin origin,
                                 const ShortcutHints& hints, std::optional<std::size_t> folder) {
  const RunSwitches& switches = plan_->switches;
  const std::optional<Lnk> entry = find_configured_entry(executable, plan_->configured_shortcuts());
  const DefaultName* decided = decided_name(executable, entry, hints);
  if (decided != nullptr && debug_enabled()) {
    report_debug("name.decided", {{"path", path_text(executable)},
                                  {"name", decided->name},
                                  {"source", std::string(name_source_name(decided->source))},
                                  {"rule", std::string(name_rule_name(decided->rule))}});
  }
  if (reporter().wants_facts()) {
    ProgramFacts facts = read_program_facts(executable, records_->of(executable));
    facts.folder = folder;
    // A list run makes no shortcut; the name it would get is a fact too.
    if (switches.list) {
      const Result<std::string> name = shortcut_name(request(executable, entry, hints));
      if (name) facts.shortcut_name = *name;
    }
    if (decided != nullptr) facts.name_source = {name_source_name(decided->source), name_rule_name(decided->rule)};
    reporter().program_found(facts);
  }
  if (switches.list) {
    reporter().listed_program(path_text(executable));
    if (origin == ProgramOrigin::GreenFolder) return;
  }

  if (switches.start) {
    if (!start_program(executable, switches.dry_run)) ++failures_.starts;
    // Without a shortcut folder, only an entry with its own destination
    // still gets a shortcut.
    if (!plan_->shortcut_folder && !(entry && entry->dest)) return;
  }
  if (switches.list) return;

  const std::string path = path_text(executable);
  const Result<CreatedShortcut> created = create_shortcut(request(executable, entry, hints), book_);
  if (!report_shortcut_outcome(created, path, switches.dry_run)) {
    ++failures_.shortcuts;
    // Its shortcut, if it had one, stays: the program is still there.
    book_.unsettled.add(executable, created.error().message);
  }
}

void ProgramSink::unsettled(const std::filesystem::path& path, std::string reason) {
  book_.unsettled.add(path, std::move(reason));
}

RunFailures ProgramSink::finish() {
  if (plan_->switches.prune && !plan_->switches.list) {
    // The folders the run wrote into, and every folder its shortcuts go to.
    std::vector<std::filesystem::path> folders = book_.ledgers.folders();
    for (const std::string& folder : plan_->shortcut_folders) folders.push_back(to_path(folder));
    const RunScope scope = RunScope::of_tree(target_);
    const auto belongs = [&](const LedgerEntry& entry) { return scope.owns(entry); };
    failures_.shortcuts += sweep_folders(book_, folders, SweepMode::Prune, belongs);
  }
  // A ledger that cannot be written leaves the run's shortcuts unrecorded.
  failures_.shortcuts += book_.ledgers.close();
  return failures_;
}

}  // namespace pinwright
