#include "utils/win32.h"  // before the other Windows headers

#include <shellapi.h>

#include <algorithm>
#include <array>

#include "config/configured_entry.h"
#include "main/console.h"
#include "main/ignore_list.h"
#include "main/program_action.h"
#include "main/scoring.h"
#include "utils/directory_walk.h"
#include "utils/pe_probe.h"
#include "utils/version_resource.h"
#include "utils/win_text.h"

namespace pinwright {

namespace {

namespace fs = std::filesystem;

constexpr int kConfigMatchPoints = 100;
constexpr int kNameMatchPoints = 40;
constexpr int kGuiPoints = 50;
constexpr int kConsolePenalty = -30;
constexpr int kIconPoints = 40;
constexpr int kDescriptionPoints = 30;
constexpr int kArchitecturePoints = 45;
constexpr int kSignaturePoints = 60;
constexpr int kMaxSizePoints = 30;
// The threshold is a share of the best score a program could have.
static_assert(kConfigMatchPoints + kNameMatchPoints + kGuiPoints + kIconPoints + kDescriptionPoints +
                  kArchitecturePoints + kSignaturePoints + kMaxSizePoints ==
              kMaxScore);
constexpr std::uint64_t kMebibyte = 1024 * 1024;

// How far the root climb may rise above the program's own folder.
constexpr int kMaxClimb = 3;

constexpr std::array<std::string_view, 7> kMarkerExtensions = {"dll", "ini", "json", "xml", "dat", "cfg", "conf"};
constexpr std::array<std::string_view, 7> kMarkerFolders = {"bin",    "lib",       "data",   "program",
                                                            "assets", "resources", "content"};
constexpr std::array<std::string_view, 5> kPassThroughFolders = {"bin", "program", "executables", "x64", "win64"};

std::uint16_t native_processor_architecture() {
  static const std::uint16_t architecture = [] {
    SYSTEM_INFO info{};
    GetNativeSystemInfo(&info);
    return info.wProcessorArchitecture;
  }();
  return architecture;
}

bool has_icon(const fs::path& executable) { return ExtractIconExW(executable.c_str(), -1, nullptr, nullptr, 0) != 0; }

// An executable under consideration. The cheap evidence (configuration,
// names, PE headers, size) is gathered at once; the icon and the version
// resource, by far the dearest reads, only when the exact score is asked for.
class Candidate {
 public:
  Candidate(const ScanContext& scan, fs::path path, std::uint64_t size) : path_(std::move(path)) {
    const auto& entries = scan.shortcuts();
    config_match_ = std::any_of(entries.begin(), entries.end(), [&](const Lnk& entry) {
      return same_path_components(configured_target(entry, path_), path_);
    });
    const auto stem = from_wide_strict(path_.stem().native());
    const auto folder_name = from_wide_strict(path_.parent_path().filename().native());
    name_match_ =
        stem && folder_name && !path_.stem().empty() && !folder_name->empty() && names_match(*stem, *folder_name);
    // The file's headers are read once for all three header facts.
    const PeFacts facts = probe_pe_facts(path_);
    if (facts.gui) gui_ = *facts.gui;
    arch_ = facts.machine && machine_matches(*facts.machine, native_processor_architecture());
    signature_ = facts.certificate_table;
    size_points_ = size >= kMebibyte ? static_cast<int>(std::min<std::uint64_t>(size / kMebibyte, kMaxSizePoints)) : 0;
    lower_ = score();
  }

  const fs::path& path() const { return path_; }

  // Bounds of the score before the icon and the version resource are read.
  int lower() const { return lower_; }
  int upper() const { return complete_ ? score() : lower_ + kIconPoints + kDescriptionPoints; }

  // Reads the rest of the evidence.
  void complete() {
    if (complete_) return;
    icon_ = has_icon(path_);
    const auto description = version_string(path_, "FileDescription");
    description_ = description && description->has_value();  // an empty value counts
    complete_ = true;
  }

  int score() const {
    int total = 0;
    for (const auto& [component, points] : details()) total += points;
    return total;
  }

  // The matched components in the order of the scoring table.
  ScoreDetails details() const {
    ScoreDetails details;
    const auto add = [&](bool applies, const char* component, int points) {
      if (applies) details.emplace_back(component, points);
    };
    add(config_match_, "config_match", kConfigMatchPoints);
    add(name_match_, "name_parent_match", kNameMatchPoints);
    if (gui_) add(true, *gui_ ? "gui" : "gui_penalty", *gui_ ? kGuiPoints : kConsolePenalty);
    add(icon_, "icon", kIconPoints);
    add(description_, "description", kDescriptionPoints);
    add(arch_, "arch", kArchitecturePoints);
    add(signature_, "signature", kSignaturePoints);
    add(size_points_ > 0, "size", size_points_);
    return details;
  }

 private:
  fs::path path_;
  bool config_match_ = false;
  bool name_match_ = false;
  std::optional<bool> gui_;
  bool arch_ = false;
  bool signature_ = false;
  int size_points_ = 0;
  bool icon_ = false;
  bool description_ = false;
  bool complete_ = false;
  int lower_ = 0;  // the score of the cheap evidence alone
};

// The first candidate, in walk order, with the highest score above `floor`.
// Only candidates that could still win are read completely: one whose best
// possible score is below another's worst (or equal to that of an earlier
// one) never is, and a sole contender already above `floor` needs no exact
// score at all.
Candidate* choose_best(std::vector<Candidate>& candidates, int floor) {
  std::vector<Candidate*> contenders;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    Candidate& c = candidates[i];
    if (c.upper() <= floor) continue;
    bool dominated = false;
    for (std::size_t j = 0; j < candidates.size() && !dominated; ++j) {
      if (j == i) continue;
      const int rival = candidates[j].lower();
      dominated = c.upper() < rival || (c.upper() == rival && j < i);
    }
    if (!dominated) contenders.push_back(&c);
  }
  if (contenders.size() == 1 && contenders.front()->lower() > floor) return contenders.front();
  Candidate* best = nullptr;
  int best_score = floor;
  for (Candidate* c : contenders) {
    c->complete();
    if (c->score() > best_score) {
      best_score = c->score();
      best = c;
    }
  }
  return best;
}

// Whether `folder` directly holds something that marks a program's root: a
// library or configuration file, or a resource folder.
bool holds_root_marker(const fs::path& folder) {
  const auto listing = list_directory(folder);
  if (!listing) return false;
  for (const auto& entry : *listing) {
    switch (followed_kind(entry)) {
      case FollowedKind::File:
        if (is_one_of(lower_extension_of(entry.path).value_or(""), kMarkerExtensions)) return true;
        break;
      case FollowedKind::Directory:
        if (const auto name = from_wide_strict(entry.path.filename().native());
            name && is_one_of(ascii_lower(*name), kMarkerFolders)) {
          return true;
        }
        break;
      case FollowedKind::Missing:
        break;
    }
  }
  return false;
}

// Climbs from the program's folder to the root of the program: through
// pass-through folders (bin, x64) and into parents that hold root markers,
// at most three levels, never above the scan's target folder.
fs::path find_root(const ScanContext& scan, const fs::path& executable) {
  fs::path current = executable.has_parent_path() ? executable.parent_path() : executable;
  fs::path root = current;
  for (int level = 0; level < kMaxClimb; ++level) {
    // The target is as high as a root may be: install scripts and the
    // handled set never reach a folder the user did not name.
    if (same_path_components(current, scan.target) || !current.has_parent_path()) break;
    const fs::path parent = current.parent_path();
    if (same_path_components(parent, scan.target) || !parent.has_relative_path()) break;
    const std::string name = ascii_lower(path_text(final_name(current)));
    if (!holds_root_marker(parent) && !is_one_of(name, kPassThroughFolders)) break;
    current = parent;
    root = parent;
  }
  return root;
}

}  // namespace

void score_green_folder(ScanContext& scan, const fs::path& folder) {
  // A candidate must beat the threshold, and the best score starts at 0.
  const int floor = std::max(scan.threshold, 0);
  std::vector<Candidate> candidates;
  DirectoryWalk walk(folder, 2);
  while (auto item = walk.next()) {
    if (!item->entry) {
      if (!scan.flags.list) report(Level::Warning, "file.access_failed", {{"error", item->error}});
      continue;
    }
    const DirEntry& entry = *item->entry;
    if (followed_kind(entry) != FollowedKind::File || lower_extension_of(entry.path) != "exe") continue;
    if (scan.config && scan.ignore.matches(entry.path, path_text(entry.path.filename()))) {
      if (debug_enabled()) report_debug("scan.ignore_in_config", {{"path", path_text(entry.path)}});
      continue;
    }
    const std::uint64_t size = entry.is_symlink ? followed_file_size(entry.path).value_or(0) : entry.size;
    Candidate& candidate = candidates.emplace_back(scan, entry.path, size);
    if (debug_enabled()) {
      // Every candidate's whole score is shown, in walk order.
      candidate.complete();
      report_debug("scan.score_calculation", {{"file", path_text(entry.path.filename())},
                                              {"score", std::to_string(candidate.score())},
                                              {"details", format_score_details(candidate.details())}});
    }
  }
  const Candidate* best = choose_best(candidates, floor);

  if (!best) {
    if (!scan.flags.list) report(Level::Warning, "scan.main_not_recognized", {{"path", path_text(folder)}});
    scan.handled.insert(folder);
    return;
  }
  // Only the best candidate's root is ever used, so only it is climbed to.
  const fs::path best_root = find_root(scan, best->path());
  if (!scan.handled.insert(best_root)) {
    if (debug_enabled()) report_debug("scan.prune", {{"path", path_text(best_root)}});
    return;
  }
  if (scan.flags.install) run_install_scripts(scan, best_root);
  program_action(scan, best->path(), ProgramOrigin::GreenFolder);
}

}  // namespace pinwright
