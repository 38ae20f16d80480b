#include "discovery/recognition.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "config/configured_entry.h"
#include "discovery/folder_vocabulary.h"
#include "discovery/gui_links.h"
#include "discovery/named_like.h"
#include "discovery/twin_builds.h"
#include "discovery/twin_choice.h"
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
  evidence.name_match = named_like_its_folder(path);
  const ExecutableFacts& facts = record.headers();
  evidence.gui = facts.gui;
  evidence.arch = facts.machine && machine_matches(*facts.machine, facts.clr_flags, input.processor_architecture);
  evidence.signature = facts.certificate_table;
  evidence.size = record.size().value_or(0);
  return candidate;
}

// Adds what the version resource says: whether it has a description,
// whether its names are like the folder's, and what the file is for.
void read_version(ScoredCandidate& candidate, ExecutableRecord& record) {
  if (candidate.version_read) return;
  ScoreEvidence& evidence = candidate.evidence;
  const ExecutableFacts& facts = record.version();
  evidence.description = facts.file_description.has_value();  // an empty value counts
  if (const auto folder_name = likeness_folder_name(candidate.path)) {
    for (const auto* name : {&facts.product_name, &facts.file_description, &facts.original_filename}) {
      if (*name && version_name_matches(**name, *folder_name)) evidence.version_name_match = true;
    }
  }
  // What the configuration names is a program, whatever its name says; and
  // one named like its folder is the folder's program, whatever its
  // description says: only its file name may say otherwise.
  if (!evidence.config_match) {
    evidence.role = role_in_folder(strict_path_text(candidate.path.stem()).value_or(std::string()), evidence.name_match,
                                   facts.file_description, facts.product_name);
  }
  // A console program is penalised so that a folder's GUI program wins over
  // its helpers; the only program of its folder, which describes itself
  // and is named like the folder, has no such rival.
  evidence.only_program = candidate.sole_program && evidence.gui == false && facts.file_description &&
                          (evidence.name_match || evidence.version_name_match);
  candidate.version_read = true;
}

// Marks the candidates that are the folder's only program: every candidate
// bears one name once architecture tags are dropped (tool.exe and
// x64\tool.exe are builds of one program).
void mark_sole_program(std::vector<ScoredCandidate>& candidates) {
  std::optional<std::string> shared;
  bool sole = !candidates.empty();
  for (const ScoredCandidate& candidate : candidates) {
    const std::string name = arch_free_name(ascii_lower(path_text(candidate.path.stem())));
    if (!shared) shared = name;
    sole = sole && name == *shared;
  }
  for (ScoredCandidate& candidate : candidates) candidate.sole_program = sole;
}

// Marks each windowless twin among the candidates (is_windowless_twin):
// pythonw.exe beside python.exe in one folder. The twin is told before
// anything is chosen, so its cheap score, in `cheap_scores`, says so too.
// Only a pair named so has its version resources read.
void mark_windowless_twins(std::vector<ScoredCandidate>& candidates, const std::vector<ExecutableRecord*>& records,
                           std::vector<int>& cheap_scores) {
  const auto key_of = [](const ScoredCandidate& candidate, std::string_view suffix) {
    return ascii_lower(path_text(candidate.path.parent_path()) + "\\" + path_text(candidate.path.stem())) +
           std::string(suffix);
  };
  std::unordered_map<std::string, std::size_t> consoles;  // by folder and stem with a "w"
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (candidates[i].evidence.gui == false) consoles.emplace(key_of(candidates[i], "w"), i);
  }
  for (std::size_t i = 0; i < candidates.size() && !consoles.empty(); ++i) {
    ScoredCandidate& candidate = candidates[i];
    if (candidate.evidence.config_match || candidate.evidence.gui != true) continue;
    const auto console = consoles.find(key_of(candidate, ""));
    if (console == consoles.end()) continue;
    const std::string stem = path_text(candidate.path.stem());
    const std::string console_stem = path_text(candidates[console->second].path.stem());
    const TwinFacts windowless{stem, true, records[i]->version().file_description};
    if (is_windowless_twin(windowless, {console_stem, false, records[console->second]->version().file_description})) {
      candidate.evidence.windowless_twin = true;
      cheap_scores[i] = candidate.score();
    }
  }
}

// Whether the version resource could still tell that `candidate` is an
// installer, an uninstaller or an updater.
bool could_be_other_than_a_program(const ScoredCandidate& candidate) {
  return !candidate.version_read && !candidate.evidence.config_match &&
         role_needs_version(strict_path_text(candidate.path.stem()).value_or(std::string()),
                            candidate.evidence.name_match);
}

// Adds what a console program links: whether it links a GUI framework, and
// so is a GUI program whatever its subsystem says. A GUI program's links
// could add nothing, and are not read.
void read_links(ScoredCandidate& candidate, ExecutableRecord& record) {
  if (candidate.links_read) return;
  if (candidate.evidence.gui == false) {
    const auto& links = record.links().links;
    candidate.evidence.gui_links = links && links_gui_framework(*links);
  }
  candidate.links_read = true;
}

// Adds the dear evidence: the version resource, the icons and the links.
void complete(ScoredCandidate& candidate, ExecutableRecord& record) {
  if (candidate.complete) return;
  read_version(candidate, record);
  candidate.evidence.icon = record.icons().icon_count != 0;
  read_links(candidate, record);
  candidate.complete = true;
}

// What reading the links of `candidate` could still add to its score.
int links_could_add(const ScoredCandidate& candidate) {
  return !candidate.links_read && candidate.evidence.gui == false ? kGuiLinksPoints : 0;
}

// What is known of a candidate's score: exact once it is read whole; with
// its version resource read, the icons and the links may still add;
// before, the cheap evidence and the links, when read, bound it from below
// (unless the version resource tells an installer) and the rest of the
// dear evidence may add.
ScoreBounds bounds_of(const ScoredCandidate& candidate, int cheap_score) {
  if (candidate.complete) return {candidate.score(), candidate.score()};
  const int links = links_could_add(candidate);
  if (candidate.version_read) return {candidate.score(), candidate.score() + kIconPoints + links};
  const int lower = cheap_score + (candidate.evidence.gui_links ? kGuiLinksPoints : 0);
  const bool could_be_only_program = candidate.sole_program && candidate.evidence.gui == false;
  return {lower, lower + kDearEvidencePoints + links + (candidate.evidence.name_match ? 0 : kVersionNameMatchPoints) +
                     (could_be_only_program ? kOnlyProgramPoints : 0)};
}

// Reads first the links of each candidate that could win only by what its
// links say, a console program among GUI programs: when they name no GUI
// framework, its version resource and icons need not be read at all.
// `bounds` are the candidates' and are kept up to date.
void read_deciding_links(std::vector<ScoredCandidate>& candidates, const std::vector<ExecutableRecord*>& records,
                         const std::vector<int>& cheap_scores, std::vector<ScoreBounds>& bounds, int floor) {
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const int links = links_could_add(candidates[i]);
    if (links == 0 || !could_win(bounds, i, bounds[i].upper, floor) ||
        could_win(bounds, i, bounds[i].upper - links, floor)) {
      continue;
    }
    read_links(candidates[i], *records[i]);
    bounds[i] = bounds_of(candidates[i], cheap_scores[i]);
  }
}

// The length of the longest run of characters that `a` and `b` share.
std::size_t longest_shared_run(std::string_view a, std::string_view b) {
  std::vector<std::size_t> run(b.size() + 1, 0);
  std::size_t longest = 0;
  for (const char from_a : a) {
    for (std::size_t j = b.size(); j > 0; --j) {
      run[j] = from_a == b[j - 1] ? run[j - 1] + 1 : 0;
      longest = std::max(longest, run[j]);
    }
  }
  return longest;
}

// How much of a candidate's own identity is the folder's or its product's,
// compared in order: its file name named like the folder (named_like.h),
// else its original file name, else a description that is the product's
// name or the folder's. A helper's description names its job ("Crash
// Reporter", "ImageGlass tools"), not the program. When that still ties (a
// suite whose every executable describes itself by the suite's name, like
// LibreOffice's soffice, swriter and quickstart), the larger file is the
// program: the launchers, stubs and side tools beside a program are smaller
// than what they serve. Then the file name that shares the longest run of
// letters with the product's name, or the folder's; then the first in
// alphabetical order, so that the file system's listing order never decides.
struct Identity {
  int rank = 0;
  std::uint64_t size = 0;
  std::size_t shared = 0;
  std::string name;  // the normalised file stem

  bool outranks(const Identity& other) const {
    if (rank != other.rank) return rank > other.rank;
    if (size != other.size) return size > other.size;
    if (shared != other.shared) return shared > other.shared;
    return name < other.name;
  }
};

Identity identity_of(const ScoredCandidate& candidate, ExecutableRecord& record) {
  const ExecutableFacts& facts = record.version();
  const auto folder_name = likeness_folder_name(candidate.path);
  Identity identity;
  identity.name = normalise_exe_name(path_text(candidate.path.stem()));
  identity.size = candidate.evidence.size;
  const std::string product = facts.product_name ? normalise_exe_name(*facts.product_name) : std::string();
  const std::string suite = !product.empty() ? product : folder_name ? normalise_exe_name(*folder_name) : "";
  identity.shared = longest_shared_run(identity.name, suite);
  if (candidate.evidence.name_match) {
    identity.rank = 3;
  } else if (facts.original_filename && folder_name &&
             named_like(strict_path_text(to_path(*facts.original_filename).stem()).value_or(""), *folder_name)) {
    identity.rank = 2;
  } else if (facts.file_description) {
    const std::string description = normalise_exe_name(*facts.file_description);
    const bool products = !description.empty() && description == product;
    const bool folders = !description.empty() && folder_name && description == normalise_exe_name(*folder_name);
    identity.rank = products || folders ? 1 : 0;
  }
  return identity;
}

// No tie is decided by the order the candidates were met: of those with
// the chosen one's score, the one with most of its own identity is the
// program. Only candidates that could reach that score are read whole.
// With `own_only`, only the executables directly in it compete.
void break_tie(RecognitionDecision& decision, std::vector<ExecutableRecord*>& records,
               const std::vector<int>& cheap_scores, const fs::path* own_only) {
  if (!decision.chosen) return;
  const std::size_t chosen = *decision.chosen;
  const int lower = bounds_of(decision.candidates[chosen], cheap_scores[chosen]).lower;
  std::vector<std::size_t> rivals;
  for (std::size_t i = 0; i < decision.candidates.size(); ++i) {
    if (i == chosen || (own_only && !same_path(decision.candidates[i].path.parent_path(), *own_only))) continue;
    ScoredCandidate& rival = decision.candidates[i];
    const int upper = bounds_of(rival, cheap_scores[i]).upper;
    if (upper < lower) continue;
    // A rival that could tie only by its links has them read first.
    if (upper - links_could_add(rival) < lower) read_links(rival, *records[i]);
    if (bounds_of(rival, cheap_scores[i]).upper >= lower) rivals.push_back(i);
  }
  if (rivals.empty()) return;
  complete(decision.candidates[chosen], *records[chosen]);
  const int score = decision.candidates[chosen].score();
  Identity best = identity_of(decision.candidates[chosen], *records[chosen]);
  for (const std::size_t i : rivals) {
    complete(decision.candidates[i], *records[i]);
    if (decision.candidates[i].score() != score) continue;
    if (Identity identity = identity_of(decision.candidates[i], *records[i]); identity.outranks(best)) {
      best = std::move(identity);
      decision.chosen = i;
    }
  }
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
    if (std::any_of(input.passed_over.begin(), input.passed_over.end(),
                    [&](const fs::path& passed) { return same_path(passed, entry.path); })) {
      continue;
    }
    if (input.ignore != nullptr && input.ignore->matches(entry.path)) {
      decision.notes.push_back({RecognitionNote::Kind::Ignored, entry.path, {}, 0});
      continue;
    }
    ExecutableRecord& record = records.of(entry.path);
    record.know_size(entry.is_symlink ? fs.followed_size(entry.path).value_or(0) : entry.size);
    decision.notes.push_back({RecognitionNote::Kind::Candidate, entry.path, {}, decision.candidates.size()});
    decision.candidates.push_back(cheap_candidate(input, entry.path, record));
    candidate_records.push_back(&record);
    cheap_scores.push_back(decision.candidates.back().score());
  }
  mark_sole_program(decision.candidates);
  mark_windowless_twins(decision.candidates, candidate_records, cheap_scores);
  if (input.full_scores) {
    for (std::size_t i = 0; i < decision.candidates.size(); ++i)
      complete(decision.candidates[i], *candidate_records[i]);
  }

  // A candidate must beat the threshold, and the best score starts at 0.
  const int floor = std::max(input.threshold, 0);
  // The cheap evidence bounds each score from below, unless the version
  // resource says the file is an installer. Such a surprise makes the choice
  // be made again, with what was learnt, so that a rival it seemed to beat
  // is weighed after all. The chosen candidate's version resource is read
  // when it could still tell an installer.
  const auto choose = [&](bool own_only) {
    for (bool surprised = true; surprised;) {
      surprised = false;
      std::vector<ScoreBounds> bounds;
      bounds.reserve(decision.candidates.size());
      for (std::size_t i = 0; i < decision.candidates.size(); ++i) {
        const bool excluded = own_only && !same_path(decision.candidates[i].path.parent_path(), folder);
        bounds.push_back(excluded ? ScoreBounds{std::numeric_limits<int>::min(), floor}
                                  : bounds_of(decision.candidates[i], cheap_scores[i]));
      }
      read_deciding_links(decision.candidates, candidate_records, cheap_scores, bounds, floor);
      // Reads more of candidate i's evidence and gives its score, noting
      // when the score fell below the bound it was chosen by.
      const auto read_evidence = [&](std::size_t i, void (*read)(ScoredCandidate&, ExecutableRecord&)) {
        read(decision.candidates[i], *candidate_records[i]);
        const int score = decision.candidates[i].score();
        if (score < bounds[i].lower) surprised = true;
        return score;
      };
      decision.chosen = choose_best(bounds, floor, [&](std::size_t i) { return read_evidence(i, complete); });
      if (decision.chosen && could_be_other_than_a_program(decision.candidates[*decision.chosen])) {
        read_evidence(*decision.chosen, read_version);
      }
    }
  };
  // In a folder of its own named program (suite.exe in Suite, beside
  // Plugins\plugin.exe), the program is one of the folder's own executables
  // when one passes, and a sub-folder's only when none does.
  if (input.own_executables_first) choose(true);
  const bool chosen_among_own = decision.chosen.has_value();
  if (!decision.chosen) choose(false);
  break_tie(decision, candidate_records, cheap_scores, chosen_among_own ? &folder : nullptr);
  decision.passed_over_twin = give_way_to_native_twin(decision, records, input.processor_architecture);
  // Only the best candidate's root is ever used, so only it is climbed to.
  if (const ScoredCandidate* best = decision.best()) decision.root = find_root(input.target, best->path, folders);
  return decision;
}

bool RecognitionDecision::could_hold_program() const {
  const bool passed_over = std::any_of(notes.begin(), notes.end(), [](const RecognitionNote& note) {
    return note.kind != RecognitionNote::Kind::Candidate;
  });
  return passed_over || std::any_of(candidates.begin(), candidates.end(), [](const ScoredCandidate& candidate) {
           // One whose version resource was not read is judged by its name.
           const ExecutableRole role =
               candidate.version_read
                   ? candidate.evidence.role
                   : role_by_file_name(strict_path_text(candidate.path.stem()).value_or(std::string()), std::nullopt);
           return role == ExecutableRole::Program;
         });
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
    const bool pass_through = is_one_of(name, kPassThroughFolders);
    // A category groups programs: one that climbed into it would take its
    // siblings with it. A folder of binaries (bin, x64) leads into one only
    // when all that it groups are such folders, builds of one program.
    if (folders.is_category(parent) ? !(pass_through && folders.groups_only_pass_through_folders(parent))
                                    : !(pass_through || folders.holds_root_marker(parent))) {
      break;
    }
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
