#include "utils/win32.h"  // before the other Windows headers

#include <shellapi.h>

#include <algorithm>
#include <array>

#include "config/configured_entry.h"
#include "main/catalogue.h"
#include "main/console.h"
#include "main/folder_tests.h"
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
constexpr std::uint64_t kMebibyte = 1024 * 1024;

// How far the root climb may rise above the program's own folder.
constexpr int kMaxClimb = 3;

constexpr std::array<std::string_view, 7> kMarkerExtensions = {"dll", "ini", "json", "xml", "dat", "cfg", "conf"};
constexpr std::array<std::string_view, 7> kMarkerFolders = {"bin",    "lib",       "data",   "program",
                                                            "assets", "resources", "content"};
constexpr std::array<std::string_view, 5> kPassThroughFolders = {"bin", "program", "executables", "x64", "win64"};

template <std::size_t N>
bool is_one_of(std::string_view text, const std::array<std::string_view, N>& list) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

std::uint16_t native_processor_architecture() {
  static const std::uint16_t architecture = [] {
    SYSTEM_INFO info{};
    GetNativeSystemInfo(&info);
    return info.wProcessorArchitecture;
  }();
  return architecture;
}

bool has_icon(const fs::path& executable) { return ExtractIconExW(executable.c_str(), -1, nullptr, nullptr, 0) != 0; }

struct Candidate {
  fs::path path;
  int score = 0;
  ScoreDetails details;
};

// Scores `executable`. The cheap evidence is gathered first; the icon and
// the version resource (by far the dearest reads) are skipped when even
// their points could not lift the candidate above `bar`, the score it must
// beat. A skipped candidate comes back with no score at all. With `complete`
// (for the Debug line) every component is evaluated.
std::optional<Candidate> score_candidate(const ScanContext& scan, const fs::path& executable, std::uint64_t size,
                                         int bar, bool complete) {
  const auto& entries = scan.shortcuts();
  const bool config_match = std::any_of(entries.begin(), entries.end(), [&](const Lnk& entry) {
    return same_path_components(configured_target(entry, executable), executable);
  });
  const auto stem = from_wide_strict(executable.stem().native());
  const auto folder_name = from_wide_strict(executable.parent_path().filename().native());
  const bool name_match =
      stem && folder_name && !executable.stem().empty() && !folder_name->empty() && names_match(*stem, *folder_name);
  // The file's headers are read once for all three header facts.
  const PeFacts facts = probe_pe_facts(executable);
  const bool arch = facts.machine && machine_matches(*facts.machine, native_processor_architecture());
  const int size_points =
      size >= kMebibyte ? static_cast<int>(std::min<std::uint64_t>(size / kMebibyte, kMaxSizePoints)) : 0;

  int known = (config_match ? kConfigMatchPoints : 0) + (name_match ? kNameMatchPoints : 0) +
              (facts.gui ? (*facts.gui ? kGuiPoints : kConsolePenalty) : 0) + (arch ? kArchitecturePoints : 0) +
              (facts.certificate_table ? kSignaturePoints : 0) + size_points;
  if (!complete && known + kIconPoints + kDescriptionPoints <= bar) return std::nullopt;
  const bool icon = has_icon(executable);
  known += icon ? kIconPoints : 0;
  if (!complete && known + kDescriptionPoints <= bar) return std::nullopt;
  const auto description_value = version_string(executable, "FileDescription");
  const bool description = description_value && description_value->has_value();

  // The details in the order of the scoring table.
  Candidate candidate{executable, 0, {}};
  const auto add = [&](bool applies, const char* component, int points) {
    if (!applies) return;
    candidate.score += points;
    candidate.details.emplace_back(component, points);
  };
  add(config_match, "config_match", kConfigMatchPoints);
  add(name_match, "name_parent_match", kNameMatchPoints);
  if (facts.gui) add(true, *facts.gui ? "gui" : "gui_penalty", *facts.gui ? kGuiPoints : kConsolePenalty);
  add(icon, "icon", kIconPoints);
  add(description, "description", kDescriptionPoints);
  add(arch, "arch", kArchitecturePoints);
  add(facts.certificate_table, "signature", kSignaturePoints);
  add(size_points > 0, "size", size_points);
  return candidate;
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
  std::optional<Candidate> best;
  fs::path best_root;
  int best_score = 0;

  DirectoryWalk walk(folder, 2);
  while (auto item = walk.next()) {
    if (!item->entry) {
      if (!scan.list) report(Level::Warning, "file.access_failed", {{"error", item->error}});
      continue;
    }
    const DirEntry& entry = *item->entry;
    if (followed_kind(entry) != FollowedKind::File || lower_extension_of(entry.path) != "exe") continue;
    if (scan.config && scan.ignore.matches(entry.path, path_text(entry.path.filename()))) {
      if (debug_enabled()) report_debug("scan.ignore_in_config", {{"path", path_text(entry.path)}});
      continue;
    }

    const std::uint64_t size = entry.is_symlink ? followed_file_size(entry.path).value_or(0) : entry.size;
    // Only a score above the threshold and above the best so far counts.
    const int bar = std::max(scan.threshold, best_score);
    auto scored = score_candidate(scan, entry.path, size, bar, debug_enabled());
    if (!scored) continue;
    Candidate& candidate = *scored;
    if (debug_enabled()) {
      report_debug("scan.score_calculation", {{"file", path_text(entry.path.filename())},
                                              {"score", std::to_string(candidate.score)},
                                              {"details", format_score_details(candidate.details)}});
    }
    // Only the best candidate's root is ever used, so only it is climbed to.
    if (candidate.score <= scan.threshold || candidate.score <= best_score) continue;
    best_score = candidate.score;
    best_root = find_root(scan, candidate.path);
    best = std::move(candidate);
  }

  if (!best) {
    if (!scan.list) report(Level::Warning, "scan.main_not_recognized", {{"path", path_text(folder)}});
    scan.handled.insert(folder);
    return;
  }
  if (!scan.handled.insert(best_root)) {
    if (debug_enabled()) report_debug("scan.prune", {{"path", path_text(best_root)}});
    return;
  }
  if (scan.install) run_install_scripts(scan, best_root);
  program_action(scan, best->path, ProgramOrigin::GreenFolder);
}

}  // namespace pinwright
