#include <algorithm>
#include <array>

#include "config/configured_entry.h"
#include "discovery/ignore_list.h"
#include "discovery/program_action.h"
#include "discovery/scoring.h"
#include "executable/pe_probe.h"
#include "executable/version_resource.h"
#include "platform/directory_walk.h"
#include "report/reporter.h"
#include "utils/path_identity.h"
#include "utils/path_text.h"

namespace pinwright {

namespace {

namespace fs = std::filesystem;

// How far the root climb may rise above the program's own folder.
constexpr int kMaxClimb = 3;

constexpr std::array<std::string_view, 5> kPassThroughFolders = {"bin", "program", "executables", "x64", "win64"};

// An executable under consideration. The cheap evidence (configuration,
// names, PE headers, size) is gathered at once; the icon and the version
// resource, by far the dearest reads, only when the exact score is asked for.
class Candidate {
 public:
  Candidate(const ScanContext& scan, fs::path path, std::uint64_t size) : path_(std::move(path)) {
    const auto& entries = scan.shortcuts();
    evidence_.config_match =
        std::any_of(entries.begin(), entries.end(), [&](const Lnk& entry) { return names_executable(entry, path_); });
    const auto stem = strict_path_text(path_.stem());
    const auto folder_name = strict_path_text(path_.parent_path().filename());
    evidence_.name_match =
        stem && folder_name && !path_.stem().empty() && !folder_name->empty() && names_match(*stem, *folder_name);
    // The file's headers are read once for all three header facts.
    const PeFacts facts = probe_pe_facts(path_);
    if (facts.gui) evidence_.gui = *facts.gui;
    evidence_.arch = facts.machine && machine_matches(*facts.machine, native_processor_architecture());
    evidence_.signature = facts.certificate_table;
    evidence_.size = size;
    lower_ = score();
  }

  const fs::path& path() const { return path_; }

  ScoreBounds bounds() const { return {lower_, complete_ ? score() : lower_ + kDearEvidencePoints}; }

  // Reads the rest of the evidence.
  void complete() {
    if (complete_) return;
    evidence_.icon = has_icon(path_);
    const auto description = version_string(path_, "FileDescription");
    evidence_.description = description && description->has_value();  // an empty value counts
    complete_ = true;
  }

  int score() const { return total_score(details()); }
  ScoreDetails details() const { return score_details(evidence_); }

 private:
  fs::path path_;
  ScoreEvidence evidence_;
  bool complete_ = false;
  int lower_ = 0;  // the score of the cheap evidence alone
};

// Climbs from the program's folder to the root of the program: through
// pass-through folders (bin, x64) and into parents that hold root markers,
// at most three levels, never above the scan's target folder.
fs::path find_root(ScanContext& scan, const fs::path& executable) {
  fs::path current = executable.has_parent_path() ? executable.parent_path() : executable;
  fs::path root = current;
  for (int level = 0; level < kMaxClimb; ++level) {
    // The target is as high as a root may be: install scripts and the
    // handled set never reach a folder the user did not name.
    if (same_path(current, scan.target) || !current.has_parent_path()) break;
    const fs::path parent = current.parent_path();
    if (same_path(parent, scan.target) || !parent.has_relative_path()) break;
    const std::string name = ascii_lower(path_text(final_name(current)));
    if (!is_one_of(name, kPassThroughFolders) && !scan.folders.holds_root_marker(parent)) break;
    current = parent;
    root = parent;
  }
  return root;
}

// Gives every candidate's whole score to a reporter that shows them.
void report_scores(const fs::path& folder, const std::vector<Candidate>& candidates, std::optional<std::size_t> chosen,
                   const std::optional<fs::path>& root, int threshold) {
  FolderScores scores{folder, {}, chosen, root, threshold};
  for (const Candidate& candidate : candidates) {
    const ScoreDetails details = candidate.details();
    scores.candidates.push_back({candidate.path(), total_score(details), details});
  }
  reporter().folder_scored(scores);
}

}  // namespace

void score_green_folder(ScanContext& scan, const fs::path& folder) {
  // A candidate must beat the threshold, and the best score starts at 0.
  const int floor = std::max(scan.threshold, 0);
  std::vector<Candidate> candidates;
  DirectoryWalk walk(folder, 2);
  while (auto item = walk.next()) {
    if (!item->entry) {
      unreadable_folder(scan, *item);
      continue;
    }
    const DirEntry& entry = *item->entry;
    if (entry.is_real_directory() || lower_extension_of(entry.path) != "exe") continue;
    if (passed_over_as_device(scan, entry.path)) continue;
    if (followed_kind(entry) != FollowedKind::File) continue;
    if (scan.config && scan.ignore.matches(entry.path, path_text(entry.path.filename()))) {
      if (debug_enabled()) report_debug("scan.ignore_in_config", {{"path", path_text(entry.path)}});
      continue;
    }
    const std::uint64_t size = entry.is_symlink ? followed_file_size(entry.path).value_or(0) : entry.size;
    Candidate& candidate = candidates.emplace_back(scan, entry.path, size);
    if (reporter().wants_facts()) candidate.complete();
    if (debug_enabled()) {
      // Every candidate's whole score is shown, in walk order.
      candidate.complete();
      report_debug("scan.score_calculation", {{"file", path_text(entry.path.filename())},
                                              {"score", std::to_string(candidate.score())},
                                              {"details", format_score_details(candidate.details())}});
    }
  }
  std::vector<ScoreBounds> bounds;
  bounds.reserve(candidates.size());
  for (const Candidate& candidate : candidates) bounds.push_back(candidate.bounds());
  const auto chosen = choose_best(bounds, floor, [&](std::size_t i) {
    candidates[i].complete();
    return candidates[i].score();
  });
  const Candidate* best = chosen ? &candidates[*chosen] : nullptr;
  // Only the best candidate's root is ever used, so only it is climbed to.
  const std::optional<fs::path> best_root = best ? std::optional(find_root(scan, best->path())) : std::nullopt;
  if (reporter().wants_facts()) report_scores(folder, candidates, chosen, best_root, scan.threshold);

  if (!best) {
    if (!scan.switches.list) report(Level::Warning, "scan.main_not_recognized", {{"path", path_text(folder)}});
    scan.handled.insert(folder);
    return;
  }
  if (!scan.handled.insert(*best_root)) {
    if (debug_enabled()) report_debug("scan.prune", {{"path", path_text(*best_root)}});
    return;
  }
  if (scan.switches.install) run_install_scripts(scan, *best_root);
  program_action(scan, best->path(), ProgramOrigin::GreenFolder);
}

}  // namespace pinwright
