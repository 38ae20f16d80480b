// Recognition: which executable of a green folder is the program, and where
// its root is. A decision over the folder's listing and its executables'
// facts, read through the file system seam; it prints nothing and changes
// nothing. The scan acts on it (scan.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "config/config.h"
#include "discovery/folder_facts.h"
#include "discovery/ignore_list.h"
#include "discovery/scoring.h"
#include "executable/executable_record.h"
#include "executable/file_system.h"
#include "report/catalogue.h"

namespace pinwright {

// What recognition needs besides the folder: the scan's settings.
struct RecognitionInput {
  std::filesystem::path target;                 // the root may be this folder, never above it
  int threshold = 0;                            // a candidate must score above it
  const std::vector<Lnk>* shortcuts = nullptr;  // configured entries, or none
  const IgnoreList* ignore = nullptr;           // the configuration's, when one is loaded
  std::uint16_t processor_architecture = 0;     // GetNativeSystemInfo's
  // Every candidate's whole score is wanted (a Debug run, a reporter of
  // facts), not only as much as the choice needs.
  bool full_scores = false;
  // The folder holds an executable named like itself beside program
  // folders: its own executables are chosen from first.
  bool own_executables_first = false;
  // Executables a layout rule has already passed over (an updater's own
  // copy in its version folder): never candidates.
  std::span<const std::filesystem::path> passed_over = {};
};

// One executable considered, with the evidence read of it and its points.
// `complete` says whether its dear evidence (icons, version resource, and a
// console program's links) was read, `version_read` and `links_read`
// whether those parts were; until then its score counts the cheap evidence
// only.
struct ScoredCandidate {
  std::filesystem::path path;
  ScoreEvidence evidence;
  bool complete = false;
  bool version_read = false;  // the version resource's part of the dear evidence
  bool links_read = false;    // the links' part, which only a console program's has
  bool sole_program = false;  // every candidate of its folder is a build of it
  ScoreDetails details() const { return score_details(evidence); }
  int score() const { return total_score(details()); }
};

// What the candidate walk met, in the order it met it, for the scan to
// report: a folder it could not read, an executable named like a device,
// one the configuration ignores, and a candidate (an index into
// `candidates`).
struct RecognitionNote {
  enum class Kind { Unreadable, DeviceName, Ignored, Candidate };
  Kind kind = Kind::Candidate;
  std::filesystem::path path;  // the entry; for Unreadable, the folder
  std::string error;           // for Unreadable
  std::size_t candidate = 0;   // for Candidate
};

// The decision for one green folder: its candidates in walk order, the one
// chosen and its program root; nothing chosen when no candidate scored above
// the threshold (or there was none).
struct RecognitionDecision {
  std::filesystem::path folder;
  std::vector<ScoredCandidate> candidates;
  std::vector<RecognitionNote> notes;
  std::optional<std::size_t> chosen;
  // The candidate the scores chose, when it gave way to its native twin
  // (twin_choice.h), which is then `chosen`.
  std::optional<std::size_t> passed_over_twin;
  // The candidate the scores chose, when it is one more tool of the toolbox
  // it lies in (executable_filter.h): then nothing is chosen, and the folder
  // holds no program.
  std::optional<std::size_t> tool_of_box;
  std::optional<std::filesystem::path> root;

  const ScoredCandidate* best() const { return chosen ? &candidates[*chosen] : nullptr; }

  // Whether the folder held anything that could have been its program: an
  // executable that is no installer, uninstaller or updater, or one the
  // walk passed over (ignored, named like a device).
  bool could_hold_program() const;
};

// Scores the executables of the green folder `folder` (two levels deep),
// chooses the best one above the threshold and climbs to its root. Reads
// through `fs`, each executable's facts through `records`, and what it
// learns of folders through `folders`.
RecognitionDecision recognise_green_folder(const RecognitionInput& input, const std::filesystem::path& folder,
                                           FileSystem& fs, ExecutableRecords& records, FolderFacts& folders);

// Climbs from the folder of `executable` to the root of its program: through
// pass-through folders (bin, x64) and into parents that hold root markers,
// at most three levels, never above `target`; into a category only from a
// pass-through folder, when every program folder it groups is one.
std::filesystem::path find_root(const std::filesystem::path& target, const std::filesystem::path& executable,
                                FolderFacts& folders);

// The values of the Debug line `scan.score_calculation` for `candidate`:
// its file name, its score and the details of its score.
struct ScoreLine {
  std::string file;
  std::string score;
  std::string details;
  std::vector<MessageArg> args() const { return {{"file", file}, {"score", score}, {"details", details}}; }
};
ScoreLine score_line(const ScoredCandidate& candidate);

}  // namespace pinwright
