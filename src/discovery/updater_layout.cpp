#include "discovery/updater_layout.h"

#include <algorithm>

#include "discovery/arch_folders.h"
#include "discovery/executable_filter.h"
#include "discovery/folder_rules.h"
#include "platform/directory_walk.h"
#include "utils/path_text.h"
#include "utils/text.h"

namespace pinwright {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kVersionFolderPrefix = "app-";
// The file an updater leaves in a version folder it has given up, to be
// removed once nothing runs from it.
constexpr std::string_view kDeadMarker = ".dead";

std::string lower_name(const fs::path& path) { return ascii_lower(path_text(path.filename())); }

// Whether the version folder `version` is live: it holds no dead marker.
bool is_live(FileSystem& fs, const fs::path& version) {
  const auto listing = fs.list(version);
  return !listing || std::none_of(listing->begin(), listing->end(), [&](const DirEntry& entry) {
    return fs.kind_of(entry) == FollowedKind::File && lower_name(entry.path) == kDeadMarker;
  });
}

// Whether `a` and `b` describe themselves alike: the same product and the
// same description, both given.
bool described_alike(ExecutableRecords& records, const fs::path& a, const fs::path& b) {
  const ExecutableFacts& x = records.of(a).version();
  const ExecutableFacts& y = records.of(b).version();
  return x.product_name && x.file_description && x.product_name == y.product_name &&
         x.file_description == y.file_description;
}

}  // namespace

std::optional<AppVersion> app_folder_version(std::string_view name) {
  if (name.size() <= kVersionFolderPrefix.size() ||
      !ascii_iequals(name.substr(0, kVersionFolderPrefix.size()), kVersionFolderPrefix)) {
    return std::nullopt;
  }
  std::string_view rest = name.substr(kVersionFolderPrefix.size());
  AppVersion version;
  // The first dash ends the numbers: "2.0.0-beta1" leaves "2.0.0" and sets the flag. The tag's
  // text is not kept, so beta1 and beta2 of one version compare as equal.
  if (const auto dash = rest.find('-'); dash != std::string_view::npos) {
    // A dash with nothing after it, as in "app-2.0.0-", is no version name.
    if (dash + 1 == rest.size()) return std::nullopt;
    version.prerelease = true;
    rest = rest.substr(0, dash);
  }
  while (true) {
    const auto dot = rest.find('.');
    const std::string_view part = rest.substr(0, dot);
    // Up to 18 digits fit in 64 bits.
    if (part.size() > 18 || !is_ascii_digits(part)) return std::nullopt;
    std::uint64_t number = 0;
    for (const char c : part) number = number * 10 + static_cast<std::uint64_t>(c - '0');
    version.numbers.push_back(number);
    if (dot == std::string_view::npos) break;
    rest = rest.substr(dot + 1);
  }
  return version;
}

// Parts compare as numbers, so 1.10 is newer than 1.9, and 1.4 equals 1.4.0. The pre-release flag
// counts only when all numbers agree, and equal versions give false both ways round.
bool is_newer(const AppVersion& a, const AppVersion& b) {
  const std::size_t count = std::max(a.numbers.size(), b.numbers.size());
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint64_t x = i < a.numbers.size() ? a.numbers[i] : 0;
    const std::uint64_t y = i < b.numbers.size() ? b.numbers[i] : 0;
    if (x != y) return x > y;
  }
  return !a.prerelease && b.prerelease;
}

std::optional<UpdaterLayout> find_updater_layout(FileSystem& fs, FolderFacts& folders, const fs::path& folder) {
  const auto listing = fs.list(folder);
  if (!listing) return std::nullopt;
  std::optional<fs::path> updater;
  std::vector<fs::path> top_executables;
  std::vector<std::pair<fs::path, AppVersion>> versions;
  for (const DirEntry& entry : *listing) {
    if (entry.is_real_directory()) {
      const auto name = strict_path_text(entry.path.filename());
      if (auto version = name ? app_folder_version(*name) : std::nullopt) {
        versions.emplace_back(entry.path, std::move(*version));
      }
    } else if (!entry.is_symlink && is_executable(fs, entry)) {
      if (!updater && lower_name(entry.path) == "update.exe") {
        updater = entry.path;
      } else {
        top_executables.push_back(entry.path);
      }
    }
  }
  if (!updater) return std::nullopt;
  // A version folder without an executable is no version of the program
  // (an update half made, or half removed).
  std::erase_if(versions, [&](const auto& version) { return !folders.has_executable(version.first); });
  // The newest version is the newest live one: one the updater has given
  // up is no longer the program, however high its number.
  std::optional<std::size_t> newest;
  for (std::size_t i = 0; i < versions.size(); ++i) {
    if ((!newest || is_newer(versions[i].second, versions[*newest].second)) && is_live(fs, versions[i].first)) {
      newest = i;
    }
  }
  if (!newest) return std::nullopt;
  UpdaterLayout layout;
  layout.updater = *updater;
  layout.newest = versions[*newest].first;

  if (!top_executables.empty()) {
    std::vector<std::string> newest_names;
    if (const auto inside = fs.list(layout.newest)) {
      for (const DirEntry& entry : *inside) {
        if (is_executable(fs, entry)) newest_names.push_back(lower_name(entry.path));
      }
    }
    const auto named_like_program =
        std::find_if(top_executables.begin(), top_executables.end(), [&](const fs::path& exe) {
          return std::find(newest_names.begin(), newest_names.end(), lower_name(exe)) != newest_names.end();
        });
    layout.stub = named_like_program != top_executables.end() ? *named_like_program : top_executables.front();
  }
  layout.passed_over.push_back(layout.updater);
  for (const fs::path& exe : top_executables) {
    if (exe != layout.stub) layout.passed_over.push_back(exe);
  }
  for (std::size_t i = 0; i < versions.size(); ++i) {
    if (i != *newest) layout.passed_over.push_back(versions[i].first);
  }

  return layout;
}

std::vector<fs::path> find_updater_copies(FileSystem& fs, ExecutableRecords& records, const UpdaterLayout& layout) {
  std::vector<fs::path> copies;
  for (const fs::path& exe : executables_in(fs, layout.newest)) {
    if (described_alike(records, exe, layout.updater)) copies.push_back(exe);
  }
  return copies;
}

bool holds_updater_layout(FolderFacts& folders, const fs::path& folder) { return folders.is_updater_layout(folder); }

std::optional<FolderVerdict> updater_layout_verdict(FolderContext& context, const fs::path& folder) {
  if (!context.folders.has_executable(folder)) return std::nullopt;
  auto layout = find_updater_layout(context.fs, context.folders, folder);
  if (!layout) return std::nullopt;
  const std::vector<fs::path> copies = find_updater_copies(context.fs, context.records, *layout);
  layout->passed_over.insert(layout->passed_over.end(), copies.begin(), copies.end());
  FolderVerdict verdict;
  if (layout->stub) {
    verdict = verdict_of(folder, FolderKind::Green, {});
    verdict.claims = folder;
    verdict.runs_install_scripts = true;
    verdict.executables.push_back({*layout->stub, std::nullopt, std::nullopt, ProgramOrigin::GreenFolder, {}});
  } else {
    // The newest version's program is recognised among its executables
    // but the updater's copies.
    FolderContext inside = context;
    inside.recognition.passed_over = copies;
    verdict = recognised_program(inside, folder, layout->newest);
  }
  for (const fs::path& copy : copies) {
    verdict.executables.push_back({copy, PassedOver::Updater, std::nullopt, ProgramOrigin::GreenFolder, {}});
  }
  verdict.rule = "updater_layout";
  fs::path program = layout->newest;
  if (layout->stub) {
    program = *layout->stub;
  } else if (const ScoredCandidate* best = verdict.recognition->best()) {
    program = best->path;
  }
  verdict.layout = LayoutChoice{LayoutChoice::Kind::UpdaterVersions, program, layout->passed_over};
  return verdict;
}

}  // namespace pinwright
