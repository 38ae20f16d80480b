#include "discovery/scan_tree.h"

#include <algorithm>
#include <initializer_list>
#include <unordered_map>
#include <unordered_set>

#include "config/configured_entry.h"
#include "discovery/executable_filter.h"
#include "discovery/folder_facts.h"
#include "discovery/folder_rules.h"
#include "discovery/handled_directories.h"
#include "discovery/ignore_list.h"
#include "discovery/portable_apps_program.h"
#include "discovery/recognition.h"
#include "platform/directory_walk.h"
#include "shortcut/file_name.h"
#include "utils/path_identity.h"
#include "utils/path_text.h"
#include "utils/text.h"

namespace pinwright {

namespace {

namespace fs = std::filesystem;

MessageKey classified_key(FolderKind kind) {
  switch (kind) {
    case FolderKind::Category:
      return "directory.category";
    case FolderKind::SingleFile:
      return "directory.single_file";
    case FolderKind::Hybrid:
      return "directory.hybrid";
    case FolderKind::Green:
      return "directory.green";
    case FolderKind::PortableApps:
      return "directory.portable_apps";
  }
  return "directory.green";
}

MessageKey passed_over_key(PassedOver reason) {
  switch (reason) {
    case PassedOver::DeviceName:
      return "scan.device_name";
    case PassedOver::Ignored:
      return "scan.ignore";
    case PassedOver::Installer:
      return "scan.installer";
    case PassedOver::Uninstaller:
      return "scan.uninstaller";
    case PassedOver::Updater:
      return "scan.updater";
    case PassedOver::Helper:
      return "scan.helper";
    case PassedOver::Twin:
      return "scan.twin_passed_over";
    case PassedOver::CommandLineTool:
      return "scan.command_line_tool";
    case PassedOver::ToolOfBox:
      return "scan.tool_of_box";
  }
  return "scan.ignore";
}

// The scores of `decision` as reporters of facts show them, with the
// candidate the folder is known by.
FolderScores scores_of(const RecognitionDecision& decision, int threshold) {
  FolderScores scores{{}, decision.chosen, decision.chosen, 0, decision.root, threshold};
  for (const ScoredCandidate& candidate : decision.candidates) {
    const ScoreDetails details = candidate.details();
    scores.candidates.push_back({candidate.path, total_score(details), details});
  }
  if (decision.tool_of_box) {
    scores.best = decision.tool_of_box;
    scores.best_is_tool_of_box = true;
    return scores;
  }
  if (scores.chosen || scores.candidates.empty()) return scores;
  const auto closest =
      std::max_element(scores.candidates.begin(), scores.candidates.end(),
                       [](const CandidateScore& a, const CandidateScore& b) { return a.score < b.score; });
  scores.best = static_cast<std::size_t>(closest - scores.candidates.begin());
  // A candidate must exceed the threshold: one point above it is enough.
  scores.short_by = threshold + 1 - closest->score;
  return scores;
}

// The decision numbered `number`, met in the decision `above`, as
// reporters of facts receive it.
FolderDecision decision_of(const FolderVerdict& verdict, std::size_t number, std::optional<std::size_t> above,
                           int threshold) {
  FolderDecision decision{number, above, verdict.folder, verdict.kind, verdict.rule, {}, {}, {}};
  if (verdict.recognition) decision.scores = scores_of(*verdict.recognition, threshold);
  if (verdict.description) decision.portable_apps = portable_apps_facts(*verdict.description);
  for (const ExecutableVerdict& executable : verdict.executables) {
    if (!executable.passed_over) decision.programs.push_back(executable.path);
  }
  return decision;
}

class TreeScan {
 public:
  TreeScan(const ScanInputs& inputs, ScanSink& sink)
      : in_(inputs),
        plan_(inputs.plan),
        sink_(sink),
        target_(to_path(*inputs.plan.tree)),
        ignore_(inputs.fs, inputs.plan.ignore),
        config_file_(inputs.fs, inputs.plan.config_path ? std::vector<std::string>{*inputs.plan.config_path}
                                                        : std::vector<std::string>{}),
        filter_(inputs.records, ignore_, inputs.plan.configured_shortcuts(), inputs.plan.processor_architecture),
        folders_(inputs.fs, [this](const DirEntry& entry) { return uncounted(entry); }),
        context_{inputs.fs, inputs.records, folders_, filter_, recognition_input()} {}

  void run() {
    in_.reporter.score_threshold(plan_.score_ratio, plan_.score_threshold);
    warn_about_invalid_names();
    DirectoryWalk walk = in_.fs.walk(target_);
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
        if (!plan_.switches.only_match) decide(entry.path, item->depth);
        continue;
      }
      met_by_walk(entry, item->depth);
    }
  }

 private:
  // --- What is said ---

  void say(Level level, MessageKey key, std::initializer_list<MessageArg> args) const {
    in_.reporter.message(level, key, args);
  }
  // A Warning or Info line of the walk: not in list mode.
  void tell(Level level, MessageKey key, std::initializer_list<MessageArg> args) const {
    if (plan_.walk_lines) say(level, key, args);
  }
  void debug(MessageKey key, std::initializer_list<MessageArg> args) const {
    if (in_.debug) say(Level::Debug, key, args);
  }
  void debug(MessageKey key, const fs::path& path) const {
    if (in_.debug) say(Level::Debug, key, {{"path", path_text(path)}});
  }

  // Entries stay in the configuration; their names are rejected again when
  // their shortcuts are made.
  void warn_about_invalid_names() const {
    for (const auto& entry : plan_.configured_shortcuts()) {
      if (entry.name && !is_valid_file_name(*entry.name)) {
        say(Level::Warning, "config.invalid_name", {{"name", *entry.name}});
      }
    }
  }

  RecognitionInput recognition_input() const {
    return {target_,
            plan_.score_threshold,
            &plan_.configured_shortcuts(),
            plan_.config ? &ignore_ : nullptr,
            plan_.processor_architecture,
            in_.debug || in_.reporter.wants_facts()};
  }

  // --- The walk's own filters ---

  bool is_system_folder(const DirEntry& entry) const {
    if (!entry.is_real_directory()) return false;
    const auto name = strict_path_text(final_name(entry.path));
    if (!name) return false;
    for (const auto& system : plan_.system_folders) {
      if (!system.empty() && ascii_iequals(*name, system)) return true;
    }
    return false;
  }

  // What the walk skips, and the configuration file: the hybrid test counts
  // neither.
  bool uncounted(const DirEntry& entry) const {
    return is_system_folder(entry) || ignore_.matches(entry.path) || config_file_.matches(entry.path);
  }

  // System folders, the configuration's ignore list, and what has been
  // dealt with already; each with its Debug line.
  bool is_filtered(const DirEntry& entry) const {
    if (is_system_folder(entry) || ignore_.matches(entry.path)) {
      debug("scan.ignore", entry.path);
      return true;
    }
    if (handled_.covers(entry.path)) {
      debug("scan.prune", entry.path);
      return true;
    }
    return false;
  }

  // A folder the walk could not read: a Warning (outside list mode), and the
  // folder is remembered, for what lay in it is unknown to the run.
  void unreadable_folder(const fs::path& folder, const std::string& error) {
    tell(Level::Warning, "file.access_failed", {{"error", error}});
    sink_.unsettled(folder, "");
  }

  // --- Folders ---

  // The number of the decided folder that holds what the walk meets at
  // `depth`, when it decided one; the decisions below that depth are over.
  std::optional<std::size_t> decided_above(int depth) {
    const auto level = static_cast<std::size_t>(std::max(depth, 0));
    if (decided_path_.size() > level) decided_path_.resize(level);
    if (decided_path_.empty()) return std::nullopt;
    return decided_path_.back();
  }

  void decide(const fs::path& folder, int depth) {
    const std::optional<std::size_t> above = decided_above(depth);
    const std::size_t number = decisions_++;
    decided_path_.push_back(number);
    const FolderVerdict verdict = classify_folder(context_, folder);
    // The walk's word on a folder that groups programs, a category or a
    // hybrid: no program's root climbs into it.
    if (verdict.kind == FolderKind::Category || verdict.kind == FolderKind::Hybrid) folders_.mark_category(folder);
    sink_.decided(verdict);
    explain_ignored_description(verdict);
    if (in_.reporter.wants_facts()) {
      in_.reporter.folder_decided(decision_of(verdict, number, above, plan_.score_threshold));
    }
    if (const auto tool = best_tool_of_box(verdict)) passed_over_as_tool(*tool, PassedOver::ToolOfBox, number);
    act_on(verdict, number);
  }

  // The Debug line that says why a PortableApps.com description did not
  // make the folder one of that format.
  void explain_ignored_description(const FolderVerdict& verdict) const {
    if (!in_.debug || !verdict.description || verdict.kind == FolderKind::PortableApps) return;
    if (const auto why = explain_ignored_layout(*verdict.description, verdict.folder)) {
      in_.reporter.message(Level::Debug, why->key, why->args());
    }
  }

  void act_on(const FolderVerdict& verdict, std::size_t number) {
    tell(Level::Info, classified_key(verdict.kind), {{"path", path_text(verdict.folder)}});
    if (verdict.layout) report_layout(verdict);
    if (verdict.recognition) report_recognition(*verdict.recognition);
    if (!verdict.claims) return;
    if (!handled_.insert(*verdict.claims)) {
      // A folder whose program was not recognised was weighed as a whole;
      // nothing more is said of it.
      if (!verdict.recognition || verdict.recognition->best()) debug("scan.prune", *verdict.claims);
      return;
    }
    if (verdict.runs_install_scripts && plan_.switches.install) sink_.run_install_scripts(*verdict.claims);
    for (const ExecutableVerdict& executable : verdict.executables) act_on(executable, number);
  }

  void report_layout(const FolderVerdict& verdict) const {
    if (!in_.debug) return;
    const LayoutChoice& layout = *verdict.layout;
    const std::string folder = path_text(verdict.folder);
    const std::string chosen = path_text(layout.chosen);
    switch (layout.kind) {
      case LayoutChoice::Kind::ArchBuilds:
        say(Level::Debug, "scan.arch_builds", {{"path", folder}, {"native", chosen}});
        for (const fs::path& other : layout.passed_over) debug("scan.arch_build_passed_over", other);
        return;
      case LayoutChoice::Kind::UpdaterVersions:
        say(Level::Debug, "scan.updater_layout", {{"path", folder}, {"program", chosen}});
        for (const fs::path& part : layout.passed_over) debug("scan.updater_part_passed_over", part);
        return;
      case LayoutChoice::Kind::PortableLaunchers:
        for (const ExecutableVerdict& launcher : verdict.executables) debug("portable.launcher", launcher.path);
        return;
      case LayoutChoice::Kind::VersionPointer:
        say(Level::Debug, "scan.version_pointer", {{"path", folder}, {"pointer", chosen}});
        for (const fs::path& version : layout.passed_over) debug("scan.version_passed_over", version);
        return;
    }
  }

  // The best candidate of a folder's scores, when it gave way as one more
  // tool of its toolbox.
  static std::optional<fs::path> best_tool_of_box(const FolderVerdict& verdict) {
    if (!verdict.recognition || !verdict.recognition->tool_of_box) return std::nullopt;
    return verdict.recognition->candidates[*verdict.recognition->tool_of_box].path;
  }

  // What recognising a program folder met and chose.
  void report_recognition(const RecognitionDecision& decision) {
    for (const RecognitionNote& note : decision.notes) {
      switch (note.kind) {
        case RecognitionNote::Kind::Unreadable:
          unreadable_folder(note.path, note.error);
          break;
        case RecognitionNote::Kind::DeviceName:
          tell(Level::Warning, "scan.device_name", {{"path", path_text(note.path)}});
          break;
        case RecognitionNote::Kind::Ignored:
          debug("scan.ignore_in_config", note.path);
          break;
        case RecognitionNote::Kind::Candidate:
          // Every candidate's whole score is shown, in walk order.
          if (in_.debug) {
            const ScoreLine line = score_line(decision.candidates[note.candidate]);
            in_.reporter.message(Level::Debug, "scan.score_calculation", line.args());
          }
          break;
      }
    }
    remember_unreadable_candidates(decision);

    const ScoredCandidate* best = decision.best();
    if (best && decision.passed_over_twin) {
      if (in_.debug) {
        say(Level::Debug, "scan.native_twin_chosen",
            {{"twin", path_text(best->path)},
             {"path", path_text(decision.candidates[*decision.passed_over_twin].path)}});
      }
    }
    if (best) return;
    // A toolbox's tools are no program that went unrecognised.
    if (decision.tool_of_box) {
      debug("scan.tool_of_box", decision.candidates[*decision.tool_of_box].path);
      return;
    }
    // A folder of documents or data, or of installers alone, holds no
    // program that went unrecognised.
    if (!decision.could_hold_program()) {
      debug("scan.no_program", decision.folder);
    } else {
      tell(Level::Warning, "scan.main_not_recognized", {{"path", path_text(decision.folder)}});
    }
  }

  // An executable that could not even be opened (an updater holds it while
  // it replaces it) may be the folder's program: its shortcut stays.
  void remember_unreadable_candidates(const RecognitionDecision& decision) {
    for (const ScoredCandidate& candidate : decision.candidates) {
      const auto& error = in_.records.of(candidate.path).headers().open_error;
      if (error) sink_.unsettled(candidate.path, path_text(candidate.path) + ": " + *error);
    }
  }

  // --- Executables ---

  // Acts on `executable`, which the decision numbered `folder` chose or the
  // walk met in it.
  void act_on(const ExecutableVerdict& executable, std::optional<std::size_t> folder) {
    if (!executable.passed_over) {
      sink_.act_on_program(executable.path, executable.origin, executable.hints, folder);
      return;
    }
    const MessageKey key = passed_over_key(*executable.passed_over);
    switch (*executable.passed_over) {
      case PassedOver::DeviceName:
        // Windows would open the device for its path, which can block for
        // ever, and could not start it either.
        tell(Level::Warning, key, {{"path", path_text(executable.path)}});
        return;
      case PassedOver::Twin:
        if (in_.debug) {
          say(Level::Debug, key, {{"path", path_text(executable.path)}, {"twin", path_text(*executable.twin)}});
        }
        return;
      case PassedOver::Ignored:
      case PassedOver::Installer:
      case PassedOver::Uninstaller:
      case PassedOver::Updater:
      case PassedOver::Helper:
        debug(key, executable.path);
        return;
      case PassedOver::CommandLineTool:
      case PassedOver::ToolOfBox:
        debug(key, executable.path);
        passed_over_as_tool(executable.path, *executable.passed_over, folder);
        return;
    }
  }

  // No score accounts for a toolbox's tool: the reports of facts are told
  // it was passed over, and why.
  void passed_over_as_tool(const fs::path& executable, PassedOver reason, std::optional<std::size_t> folder) {
    if (!in_.reporter.wants_facts()) return;
    const std::string_view name = reason == PassedOver::ToolOfBox ? "tool_of_box" : "command_line_tool";
    in_.reporter.executable_passed_over({executable, name, folder});
  }

  // An entry that is not a real folder: an executable here is a program,
  // unless the filter passes it over.
  void met_by_walk(const DirEntry& entry, int depth) {
    if (!is_loose_executable(entry)) return;
    if (plan_.switches.only_match) {
      met_in_only_match_mode(entry, depth);
      return;
    }
    act_on(loose_verdict(entry.path), decided_above(depth));
  }

  // In only-match mode the configuration names each program itself: no
  // twin or toolbox is told.
  void met_in_only_match_mode(const DirEntry& entry, int depth) {
    if (plan_.config && !filter_.configured(entry.path)) return;
    act_on(filter_.lone_executable(entry.path), decided_above(depth));
  }

  // The filter's verdict on the loose executable `executable`. The loose
  // executables of a folder are judged together, once: among those the
  // walk will meet there, the twins and whether the folder is a toolbox.
  const ExecutableVerdict& loose_verdict(const fs::path& executable) {
    const fs::path folder = executable.parent_path();
    if (folders_judged_.insert(PathIdentity(folder).key()).second) {
      if (const auto listing = in_.fs.list(folder)) {
        const auto met = [&](const DirEntry& entry) { return !handled_.covers(entry.path); };
        for (ExecutableVerdict& verdict : filter_.loose_executables(*listing, met)) {
          const std::u16string key = PathIdentity(verdict.path).key();
          loose_verdicts_.emplace(key, std::move(verdict));
        }
      }
    }
    const auto found = loose_verdicts_.find(PathIdentity(executable).key());
    if (found == loose_verdicts_.end()) {
      // Not in the folder's listing as the filter read it: judged alone.
      return loose_verdicts_.emplace(PathIdentity(executable).key(), filter_.lone_executable(executable)).first->second;
    }
    return found->second;
  }

  const ScanInputs& in_;
  const RunPlan& plan_;
  ScanSink& sink_;
  fs::path target_;
  IgnoreList ignore_;
  IgnoreList config_file_;
  ExecutableFilter filter_;
  FolderFacts folders_;
  FolderContext context_;
  HandledDirectories handled_;
  // The folders whose loose executables were judged, and the verdict on
  // each of those executables; by path identity.
  std::unordered_set<std::u16string> folders_judged_;
  std::unordered_map<std::u16string, ExecutableVerdict> loose_verdicts_;
  // The numbers of the decided folders on the walk's current path, the
  // start folder's first: the one at index d holds what lies at depth d + 1.
  std::vector<std::size_t> decided_path_;
  std::size_t decisions_ = 0;
};

}  // namespace

void scan_tree(const ScanInputs& inputs, ScanSink& sink) { TreeScan(inputs, sink).run(); }

}  // namespace pinwright
