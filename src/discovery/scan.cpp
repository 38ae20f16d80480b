#include "discovery/scan.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>

#include "config/configured_entry.h"
#include "discovery/arch_folders.h"
#include "discovery/executable_role.h"
#include "discovery/folder_tests.h"
#include "discovery/folder_vocabulary.h"
#include "discovery/handled_directories.h"
#include "discovery/ignore_list.h"
#include "discovery/portable_apps.h"
#include "discovery/portable_apps_program.h"
#include "discovery/program_action.h"
#include "discovery/recognition.h"
#include "discovery/scan_context.h"
#include "discovery/scoring.h"
#include "discovery/twin_choice.h"
#include "discovery/updater_layout.h"
#include "executable/pe_probe.h"
#include "platform/directory_walk.h"
#include "platform/windows_path.h"
#include "report/catalogue.h"
#include "report/reporter.h"
#include "shortcut/file_name.h"
#include "shortcut/ledger.h"
#include "shortcut/sweep.h"
#include "utils/path_identity.h"
#include "utils/path_text.h"
#include "utils/text.h"

namespace pinwright {

namespace {

namespace fs = std::filesystem;

void debug(MessageKey key, const fs::path& path) {
  if (debug_enabled()) report_debug(key, {{"path", path_text(path)}});
}

std::optional<std::string> name_text(const fs::path& path) { return strict_path_text(final_name(path)); }

bool is_executable_name(const fs::path& path) { return lower_extension_of(path) == "exe"; }

class Scanner {
 public:
  Scanner(FileSystem& fs, ExecutableRecords& records, const RunPlan& plan) {
    scan_.fs = &fs;
    scan_.records = &records;
    scan_.plan = &plan;
    scan_.target = to_path(*plan.tree);
    if (plan.config) scan_.ignore = IgnoreList(fs, plan.config->ignore);
    scan_.shortcut_files = ShortcutBook(plan.switches.dry_run);
    scan_.threshold = score_threshold(plan.score_ratio);
    reporter().score_threshold(plan.score_ratio, scan_.threshold);
    warn_about_invalid_names();

    system_folders_.assign(kSystemFolders.begin(), kSystemFolders.end());
    system_folders_.push_back(plan.config_path.value_or(""));
    std::vector<std::string> skip_list = system_folders_;
    if (plan.config) skip_list.insert(skip_list.end(), plan.config->ignore.begin(), plan.config->ignore.end());
    scan_.folders = FolderFacts(fs, hybrid_skip_list(fs, skip_list));
  }

  RunFailures run() {
    DirectoryWalk walk = scan_.fs->walk(scan_.target);
    while (auto item = walk.next()) {
      if (!item->entry) {
        unreadable_folder(item->unreadable, item->error);
        continue;
      }
      const DirEntry& entry = *item->entry;
      if (is_filtered(entry)) {
        if (entry.is_real_directory()) walk.skip_contents();
        continue;
      }
      if (entry.is_real_directory()) {
        if (!scan_.plan->switches.only_match) classify(entry.path);
        continue;
      }
      met_by_walk(entry);
    }
    if (scan_.plan->switches.prune && !scan_.plan->switches.list) prune();
    // A ledger that cannot be written leaves the run's shortcuts unrecorded.
    scan_.failures.shortcuts += scan_.shortcut_files.ledgers.close();
    return scan_.failures;
  }

 private:
  // Entries stay in the configuration; their names are rejected again when
  // their shortcuts are made.
  void warn_about_invalid_names() const {
    for (const auto& entry : scan_.shortcuts()) {
      if (entry.name && !is_valid_file_name(*entry.name)) {
        report(Level::Warning, "config.invalid_name", {{"name", *entry.name}});
      }
    }
  }

  bool is_system_folder(const DirEntry& entry) const {
    if (!entry.is_real_directory()) return false;
    const auto name = name_text(entry.path);
    if (!name) return false;
    for (const auto& system : system_folders_) {
      if (!system.empty() && ascii_iequals(*name, system)) return true;
    }
    return false;
  }

  // System folders, the configuration's ignore list, and what has been
  // dealt with already; each with its Debug line.
  bool is_filtered(const DirEntry& entry) const {
    if (is_system_folder(entry) ||
        (scan_.plan->config && scan_.ignore.matches(entry.path, path_text(final_name(entry.path))))) {
      debug("scan.ignore", entry.path);
      return true;
    }
    if (scan_.handled.covers(entry.path)) {
      debug("scan.prune", entry.path);
      return true;
    }
    return false;
  }

  void classify(const fs::path& folder) {
    // A folder that describes itself as a PortableApps.com program is one;
    // an unusable description is ignored, saying why.
    const PortableAppsLayout layout = scan_.folders.portable_apps_layout(folder);
    if (layout.status == PortableAppsStatus::Recognized) {
      classified("directory.portable_apps", folder, FolderKind::PortableApps);
      act_on_portable_apps(scan_, folder, layout);
      return;
    }
    explain_ignored_layout(layout, folder);
    classify_by_contents(folder);
    report_layout(layout, folder);
  }

  void classify_by_contents(const fs::path& folder) {
    FolderFacts& folders = scan_.folders;
    if (handled_as_build_layout(folder)) return;
    if (!folders.has_executable(folder) && folders.holds_program_folders(folder)) {
      classified("directory.category", folder, FolderKind::Category);
      folders.mark_category(folder);
      return;
    }
    if (folders.is_single_file(folder)) {
      classified("directory.single_file", folder, FolderKind::SingleFile);
      process_single_file_folder(folder);
      return;
    }
    // A folder with an executable named like itself is that program's, and
    // the engine or helper in a sub-folder is part of it: not a hybrid.
    const bool hybrid = folders.is_hybrid(folder);
    const bool own_program = hybrid && folders.has_own_named_executable(folder);
    if (hybrid && !own_program) {
      classified("directory.hybrid", folder, FolderKind::Hybrid);
      return;
    }
    classified("directory.green", folder, FolderKind::Green);
    RecognitionInput input = recognition_input();
    input.own_executables_first = own_program;
    act_on(recognise_green_folder(input, folder, *scan_.fs, *scan_.records, scan_.folders));
  }

  // Builds for several processors in sibling folders, and an updater beside
  // its version folders: each is one program, whose root is `folder`
  // (arch_folders.h, updater_layout.h). Shown as a green folder.
  bool handled_as_build_layout(const fs::path& folder) {
    if (!scan_.folders.has_executable(folder)) {
      const auto layout =
          find_arch_folders(*scan_.fs, scan_.folders, *scan_.records, folder, native_processor_architecture());
      if (!layout) return false;
      classified("directory.green", folder, FolderKind::Green);
      act_on_arch_folders(folder, *layout);
      return true;
    }
    const auto layout = find_updater_layout(*scan_.fs, scan_.folders, folder);
    if (!layout) return false;
    classified("directory.green", folder, FolderKind::Green);
    act_on_updater_layout(folder, *layout);
    return true;
  }

  // The native build's folder is dealt with as it would be on its own (its
  // executables each, or its recognised main program), as the program of
  // `folder`; the other builds get nothing.
  void act_on_arch_folders(const fs::path& folder, const ArchFolders& layout) {
    if (debug_enabled()) {
      report_debug("scan.arch_builds", {{"path", path_text(folder)}, {"native", path_text(layout.native)}});
      for (const fs::path& other : layout.others) debug("scan.arch_build_passed_over", other);
    }
    if (!scan_.folders.is_single_file(layout.native)) {
      act_on(recognise_as_program_of(folder, layout.native));
      return;
    }
    if (!scan_.handled.insert(folder)) {
      debug("scan.prune", folder);
      return;
    }
    act_on_executables_of(layout.native);
  }

  // The stub at the top when there is one, else the main program of the
  // newest version; the updater and the older versions get nothing.
  void act_on_updater_layout(const fs::path& folder, const UpdaterLayout& layout) {
    std::optional<RecognitionDecision> decision;
    if (!layout.stub) decision = recognise_as_program_of(folder, layout.newest);
    if (debug_enabled()) {
      fs::path program = layout.newest;
      if (layout.stub) {
        program = *layout.stub;
      } else if (const ScoredCandidate* best = decision->best()) {
        program = best->path;
      }
      report_debug("scan.updater_layout", {{"path", path_text(folder)}, {"program", path_text(program)}});
      for (const fs::path& part : layout.passed_over) debug("scan.updater_part_passed_over", part);
    }
    if (decision) {
      act_on(*decision);
      return;
    }
    if (!scan_.handled.insert(folder)) {
      debug("scan.prune", folder);
      return;
    }
    if (scan_.plan->switches.install) run_install_scripts(scan_, folder);
    program_action(scan_, *layout.stub, ProgramOrigin::GreenFolder);
  }

  // Recognises the main program of `inside` as the program of `folder`,
  // which is its root and the folder its scores are shown for.
  RecognitionDecision recognise_as_program_of(const fs::path& folder, const fs::path& inside) {
    RecognitionDecision decision =
        recognise_green_folder(recognition_input(), inside, *scan_.fs, *scan_.records, scan_.folders);
    decision.folder = folder;
    if (decision.root) decision.root = folder;
    return decision;
  }

  // The Info line `key` for a folder of `kind` (not in list mode).
  void classified(MessageKey key, const fs::path& folder, FolderKind kind) const {
    reporter().folder_classified(folder, kind);
    if (!scan_.plan->switches.list) report(Level::Info, key, {{"path", path_text(folder)}});
  }

  RecognitionInput recognition_input() const {
    return {scan_.target,
            scan_.threshold,
            &scan_.shortcuts(),
            scan_.plan->config ? &scan_.ignore : nullptr,
            native_processor_architecture(),
            debug_enabled() || reporter().wants_facts()};
  }

  // Reports what recognising a green folder met and chose, marks what it
  // dealt with as handled, and acts on the program it recognised: its
  // install scripts, then its program action.
  void act_on(const RecognitionDecision& decision) {
    for (const RecognitionNote& note : decision.notes) {
      switch (note.kind) {
        case RecognitionNote::Kind::Unreadable:
          unreadable_folder(note.path, note.error);
          break;
        case RecognitionNote::Kind::DeviceName:
          warn_about_device_name(note.path);
          break;
        case RecognitionNote::Kind::Ignored:
          debug("scan.ignore_in_config", note.path);
          break;
        case RecognitionNote::Kind::Candidate:
          // Every candidate's whole score is shown, in walk order.
          if (debug_enabled()) {
            const ScoreLine line = score_line(decision.candidates[note.candidate]);
            reporter().message(Level::Debug, "scan.score_calculation", line.args());
          }
          break;
      }
    }
    if (reporter().wants_facts()) report_scores(decision);
    remember_unreadable_candidates(decision);

    const ScoredCandidate* best = decision.best();
    if (best && decision.passed_over_twin && debug_enabled()) {
      report_debug(
          "scan.native_twin_chosen",
          {{"twin", path_text(best->path)}, {"path", path_text(decision.candidates[*decision.passed_over_twin].path)}});
    }
    if (!best) {
      // A folder of documents or data, or of installers alone, holds no
      // program that went unrecognised.
      if (!decision.could_hold_program()) {
        debug("scan.no_program", decision.folder);
      } else if (!scan_.plan->switches.list) {
        report(Level::Warning, "scan.main_not_recognized", {{"path", path_text(decision.folder)}});
      }
      scan_.handled.insert(decision.folder);
      return;
    }
    if (!scan_.handled.insert(*decision.root)) {
      debug("scan.prune", *decision.root);
      return;
    }
    if (scan_.plan->switches.install) run_install_scripts(scan_, *decision.root);
    program_action(scan_, best->path, ProgramOrigin::GreenFolder);
  }

  // Gives every candidate's whole score to a reporter that shows them.
  void report_scores(const RecognitionDecision& decision) const {
    FolderScores scores{decision.folder, {}, decision.chosen, decision.root, scan_.threshold};
    for (const ScoredCandidate& candidate : decision.candidates) {
      const ScoreDetails details = candidate.details();
      scores.candidates.push_back({candidate.path, total_score(details), details});
    }
    reporter().folder_scored(scores);
  }

  // A folder the walk could not read: a Warning (outside list mode), and the
  // folder is remembered, for what lay in it is unknown to the run.
  void unreadable_folder(const fs::path& folder, const std::string& error) {
    if (!scan_.plan->switches.list) report(Level::Warning, "file.access_failed", {{"error", error}});
    scan_.shortcut_files.unsettled.add(folder, "");
  }

  // An executable that could not even be opened (an updater holds it while
  // it replaces it) may be the folder's program: its shortcut stays.
  void remember_unreadable_candidates(const RecognitionDecision& decision) {
    for (const ScoredCandidate& candidate : decision.candidates) {
      const auto& error = scan_.records->of(candidate.path).headers().open_error;
      if (error) scan_.shortcut_files.unsettled.add(candidate.path, path_text(candidate.path) + ": " + *error);
    }
  }

  // An executable named like a device (COM1.exe): Windows would open the
  // device for its path, which can block for ever, and could not start it
  // either. It is passed over with a Warning (outside list mode).
  void warn_about_device_name(const fs::path& file) const {
    if (!scan_.plan->switches.list) report(Level::Warning, "scan.device_name", {{"path", path_text(file)}});
  }

  bool passed_over_as_device(const fs::path& file) const {
    if (!is_device_name(path_text(file.filename()))) return false;
    warn_about_device_name(file);
    return true;
  }

  // An installer, an uninstaller or an updater is no program of its own,
  // wherever it lies, unless the configuration names it: a Debug line says
  // what it is.
  bool passed_over_for_role(const fs::path& file) const {
    if (find_configured_entry(file, scan_.shortcuts())) return false;
    // As in a green folder; the version resource is read only when it could
    // tell what the file is for.
    const std::string stem = strict_path_text(file.stem()).value_or(std::string());
    const auto folder_name = strict_path_text(final_name(file.parent_path()));
    const bool named_like_folder = folder_name && !folder_name->empty() && names_match(stem, *folder_name);
    if (!role_needs_version(stem, named_like_folder)) return false;
    const ExecutableFacts& facts = scan_.records->of(file).version();
    const ExecutableRole role = role_in_folder(stem, named_like_folder, facts.file_description, facts.product_name);
    if (role == ExecutableRole::Program) return false;
    debug(role == ExecutableRole::Installer     ? MessageKey("scan.installer")
          : role == ExecutableRole::Uninstaller ? MessageKey("scan.uninstaller")
                                                : MessageKey("scan.updater"),
          file);
    return true;
  }

  void process_single_file_folder(const fs::path& folder) {
    if (!scan_.handled.insert(folder)) {
      debug("scan.prune", folder);
      return;
    }
    act_on_executables_of(folder);
  }

  // Whether an executable of a single-file folder is one the configuration
  // ignores (its name holds an ignore entry).
  bool ignored_in_folder(const DirEntry& entry) const {
    return scan_.plan->config && scan_.ignore.contains_any(path_text(entry.path.filename()));
  }

  // Runs the program action for each executable directly in `folder`, in
  // listing order, but for those passed over: named like a device, ignored,
  // or a twin build that gives way to its native twin.
  void act_on_executables_of(const fs::path& folder) {
    const auto listing = scan_.fs->list(folder);
    if (!listing) return;
    const auto eligible = [&](const DirEntry& entry) {
      return !entry.is_directory && !entry.is_symlink && is_executable_name(entry.path) &&
             !is_device_name(path_text(entry.path.filename())) && !ignored_in_folder(entry);
    };
    remember_twins(*listing, eligible);
    for (const auto& entry : *listing) {
      if (entry.is_directory || entry.is_symlink || !is_executable_name(entry.path)) continue;
      if (passed_over_as_device(entry.path)) continue;
      if (ignored_in_folder(entry)) {
        debug("scan.ignore", entry.path);
        continue;
      }
      if (passed_over_for_role(entry.path)) continue;
      if (passed_over_as_twin(entry.path)) continue;
      program_action(scan_, entry.path, ProgramOrigin::Walk);
    }
  }

  // An entry that is not a real folder: an executable here is a program.
  void met_by_walk(const DirEntry& entry) {
    if (entry.is_symlink || !is_executable_name(entry.path)) return;
    const RunPlan& plan = *scan_.plan;
    if (plan.switches.only_match && plan.config && !find_configured_entry(entry.path, plan.config->shortcut)) return;
    if (passed_over_as_device(entry.path) || passed_over_for_role(entry.path)) return;
    // In only-match mode the configuration names each program itself.
    if (!plan.switches.only_match) {
      const fs::path folder = entry.path.parent_path();
      if (twins_known_.insert(PathIdentity(folder).key()).second) remember_loose_twins(folder);
      if (passed_over_as_twin(entry.path)) return;
    }
    program_action(scan_, entry.path, ProgramOrigin::Walk);
  }

  // Learns which executables the walk will meet loose in `folder` and which
  // of them give way to a twin.
  void remember_loose_twins(const fs::path& folder) {
    const auto listing = scan_.fs->list(folder);
    if (!listing) return;
    remember_twins(*listing, [&](const DirEntry& entry) {
      return !entry.is_symlink && !entry.is_directory && is_executable_name(entry.path) &&
             !is_device_name(path_text(entry.path.filename())) && !is_filtered_quietly(entry);
    });
  }

  // Whether the walk's filters take `entry`, without their Debug lines.
  bool is_filtered_quietly(const DirEntry& entry) const {
    return (scan_.plan->config && scan_.ignore.matches(entry.path, path_text(final_name(entry.path)))) ||
           scan_.handled.covers(entry.path);
  }

  // Remembers, of the executables of `listing` that `acted_on` takes, each
  // one that gives way to a twin, with that twin.
  template <typename Predicate>
  void remember_twins(const std::vector<DirEntry>& listing, const Predicate& acted_on) {
    std::vector<fs::path> executables;
    for (const DirEntry& entry : listing) {
      if (acted_on(entry)) executables.push_back(entry.path);
    }
    const auto configured = [&](const fs::path& path) {
      return find_configured_entry(path, scan_.shortcuts()).has_value();
    };
    const auto giving_way = twins_giving_way(executables, *scan_.records, native_processor_architecture(), configured);
    for (std::size_t i = 0; i < executables.size(); ++i) {
      if (giving_way[i]) twin_of_.emplace(PathIdentity(executables[i]).key(), executables[*giving_way[i]]);
    }
  }

  // Whether `executable` gives way to a twin, with its Debug line.
  bool passed_over_as_twin(const fs::path& executable) const {
    const auto twin = twin_of_.find(PathIdentity(executable).key());
    if (twin == twin_of_.end()) return false;
    if (debug_enabled()) {
      report_debug("scan.twin_passed_over", {{"path", path_text(executable)}, {"twin", path_text(twin->second)}});
    }
    return true;
  }

  // Deletes what the ledgers of the run's shortcut folders list for this
  // tree and the run did not settle on.
  void prune() {
    std::vector<fs::path> folders = scan_.shortcut_files.ledgers.folders();
    const RunPlan& plan = *scan_.plan;
    if (plan.destination) folders.push_back(to_path(*plan.destination));
    const RunScope scope = RunScope::of_tree(scan_.target);
    const auto belongs = [&](const LedgerEntry& entry) { return scope.owns(entry); };
    scan_.failures.shortcuts += sweep_folders(scan_.shortcut_files, folders, SweepMode::Prune, belongs);
  }

  ScanContext scan_;
  std::vector<std::string> system_folders_;
  // The folders whose loose executables' twins are known, and each
  // executable that gives way to a twin, with that twin; by path identity.
  std::unordered_set<std::u16string> twins_known_;
  std::unordered_map<std::u16string, fs::path> twin_of_;
};

}  // namespace

RunFailures scan(FileSystem& fs, const RunPlan& plan) {
  // The walk, the folder tests and scoring look at the same folders again
  // and again; each is read from the disk once while it is recent.
  ListingCache listings;  // in force on this thread while it lives
  // Scoring, the shortcut names and the reporters read each executable's
  // facts from one record.
  ExecutableRecords records(fs);
  Scanner scanner(fs, records, plan);
  return scanner.run();
}

}  // namespace pinwright
