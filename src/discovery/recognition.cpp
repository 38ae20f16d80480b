#include "discovery/recognition.h"

#include <algorithm>

#include "config/configured_entry.h"
#include "discovery/folder_vocabulary.h"
#include "platform/directory_walk.h"
#include "platform/windows_path.h"
#include "utils/path_identity.h"
#include "utils/path_text.h"
#include "utils/text.h"

namespace pinwright {

namespace {

namespace fs = std::filesystem;

// How far the root climb may rise above the program's own folder.
constexpr int kMaxClimb = 3;

// The cheap evidence of the executable at `path`: the configuration, its
// names, its PE headers and its size.
ScoredCandidate cheap_candidate(const RecognitionInput& input, const fs::path& path, ExecutableRecord& record) {
  ScoredCandidate candidate{path, {}, false};
  ScoreEvidence& evidence = candidate.evidence;
  if (input.shortcuts != nullptr) {
    evidence.config_match = std::any_of(input.shortcuts->begin(), input.shortcuts->end(),
                                        [&](const Lnk& entry) { return names_executable(entry, path); });
  }
  const auto stem = strict_path_text(path.stem());
  const auto folder_name = strict_path_text(path.parent_path().filename());
  evidence.name_match =
      stem && folder_name && !path.stem().empty() && !folder_name->empty() && names_match(*stem, *folder_name);
  const ExecutableFacts& facts = record.headers();
  evidence.gui = facts.gui;
  evidence.arch = facts.machine && machine_matches(*facts.machine, facts.clr_flags, input.processor_architecture);
  evidence.signature = facts.certificate_table;
  evidence.size = record.size().value_or(0);
  return candidate;
}

// Adds the dear evidence: the icons and the version resource.
void complete(ScoredCandidate& candidate, ExecutableRecord& record) {
  if (candidate.complete) return;
  candidate.evidence.icon = record.icons().icon_count != 0;
  candidate.evidence.description = record.version().file_description.has_value();  // an empty value counts
  candidate.complete = true;
}

}  // namespace

RecognitionDecision recognise_green_folder(const RecognitionInput& input, const fs::path& folder, FileSystem& fs,
                                           ExecutableRecords& records, FolderFacts& folders) {
  RecognitionDecision decision;
  decision.folder = folder;
  std::vector<ExecutableRecord*> candidate_records;
  std::vector<int> cheap_scores;  // the score of each candidate's cheap evidence alone
  DirectoryWalk walk = fs.walk(folder, 2);
  while (auto item = walk.next()) {
    if (!item->entry) {
      decision.notes.push_back({RecognitionNote::Kind::Unreadable, item->unreadable, item->error, 0});
      continue;
    }
    const DirEntry& entry = *item->entry;
    if (entry.is_real_directory() || lower_extension_of(entry.path) != "exe") continue;
    if (is_device_name(path_text(entry.path.filename()))) {
      decision.notes.push_back({RecognitionNote::Kind::DeviceName, entry.path, {}, 0});
      continue;
    }
    if (fs.kind_of(entry) != FollowedKind::File) continue;
    if (input.ignore != nullptr && input.ignore->matches(entry.path, path_text(entry.path.filename()))) {
      decision.notes.push_back({RecognitionNote::Kind::Ignored, entry.path, {}, 0});
      continue;
    }
    ExecutableRecord& record = records.of(entry.path);
    record.know_size(entry.is_symlink ? fs.followed_size(entry.path).value_or(0) : entry.size);
    decision.notes.push_back({RecognitionNote::Kind::Candidate, entry.path, {}, decision.candidates.size()});
    decision.candidates.push_back(cheap_candidate(input, entry.path, record));
    candidate_records.push_back(&record);
    cheap_scores.push_back(decision.candidates.back().score());
    if (input.full_scores) complete(decision.candidates.back(), record);
  }

  // A candidate must beat the threshold, and the best score starts at 0.
  const int floor = std::max(input.threshold, 0);
  std::vector<ScoreBounds> bounds;
  bounds.reserve(decision.candidates.size());
  for (std::size_t i = 0; i < decision.candidates.size(); ++i) {
    const ScoredCandidate& candidate = decision.candidates[i];
    bounds.push_back({cheap_scores[i], candidate.complete ? candidate.score() : cheap_scores[i] + kDearEvidencePoints});
  }
  decision.chosen = choose_best(bounds, floor, [&](std::size_t i) {
    complete(decision.candidates[i], *candidate_records[i]);
    return decision.candidates[i].score();
  });
  // Only the best candidate's root is ever used, so only it is climbed to.
  if (const ScoredCandidate* best = decision.best()) decision.root = find_root(input.target, best->path, folders);
  return decision;
}

fs::path find_root(const fs::path& target, const fs::path& executable, FolderFacts& folders) {
  fs::path current = executable.has_parent_path() ? executable.parent_path() : executable;
  fs::path root = current;
  for (int level = 0; level < kMaxClimb; ++level) {
    // The target is as high as a root may be: install scripts and the
    // handled set never reach a folder the user did not name.
    if (same_path(current, target) || !current.has_parent_path()) break;
    const fs::path parent = current.parent_path();
    if (same_path(parent, target) || !parent.has_relative_path()) break;
    const std::string name = ascii_lower(path_text(final_name(current)));
    if (!is_one_of(name, kPassThroughFolders) && !folders.holds_root_marker(parent)) break;
    current = parent;
    root = parent;
  }
  return root;
}

ScoreLine score_line(const ScoredCandidate& candidate) {
  return {path_text(candidate.path.filename()), std::to_string(candidate.score()),
          format_score_details(candidate.details())};
}

}  // namespace pinwright
