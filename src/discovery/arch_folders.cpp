#include "discovery/arch_folders.h"

#include <algorithm>
#include <string>

#include "discovery/executable_filter.h"
#include "discovery/folder_rules.h"
#include "discovery/twin_builds.h"
#include "platform/directory_walk.h"
#include "utils/path_text.h"
#include "utils/text.h"

namespace pinwright {

namespace fs = std::filesystem;

namespace {

// The processor of the first executable directly in `folder` whose headers
// say one.
std::optional<std::uint16_t> builds_machine(FileSystem& fs, ExecutableRecords& records, const fs::path& folder) {
  const auto listing = fs.list(folder);
  if (!listing) return std::nullopt;
  for (const DirEntry& entry : *listing) {
    if (!is_executable(fs, entry)) continue;
    if (const auto machine = records.of(entry.path).headers().machine) return machine;
  }
  return std::nullopt;
}

}  // namespace

std::vector<fs::path> executables_in(FileSystem& fs, const fs::path& folder) {
  std::vector<fs::path> executables;
  if (const auto listing = fs.list(folder)) {
    for (const DirEntry& entry : *listing) {
      if (is_executable(fs, entry)) executables.push_back(entry.path);
    }
  }
  return executables;
}

namespace {

// The file names of `executables`, lowercased and sorted.
std::vector<std::string> names_of(const std::vector<fs::path>& executables) {
  std::vector<std::string> names;
  names.reserve(executables.size());
  for (const fs::path& executable : executables) names.push_back(ascii_lower(path_text(executable.filename())));
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

bool same_program(ExecutableRecords& records, const std::vector<fs::path>& a, const std::vector<fs::path>& b) {
  if (a.empty() || names_of(a) != names_of(b)) return false;
  const auto twin = std::find_if(b.begin(), b.end(), [&](const fs::path& y) {
    return ascii_iequals(path_text(a.front().filename()), path_text(y.filename()));
  });
  const ExecutableFacts& first = records.of(a.front()).version();
  const ExecutableFacts& second = records.of(*twin).version();
  return first.product_name && first.file_description && first.product_name == second.product_name &&
         first.file_description == second.file_description;
}

namespace {

// Among builds for the same processor, the one a person starts: the folder
// with the shorter name, which carries no qualifier (x64 before x64Vk,
// Release before Release SDL2); of names as long, the first.
bool plainer(const fs::path& a, const fs::path& b) {
  return path_text(a.filename()).size() < path_text(b.filename()).size();
}

}  // namespace

std::optional<ArchFolders> find_arch_folders(FileSystem& fs, FolderFacts& folders, ExecutableRecords& records,
                                             const fs::path& folder, std::uint16_t processor_architecture) {
  const auto listing = fs.list(folder);
  if (!listing) return std::nullopt;
  // The sub-folders named for a processor that hold executables are
  // builds; so is any other such sub-folder whose program is one of
  // theirs (x64Vk beside x64), and, when none is named for a processor,
  // sibling folders whose programs are one (Release and Release SDL2).
  std::vector<fs::path> named;
  std::vector<std::optional<std::uint16_t>> named_machines;
  std::vector<fs::path> others;
  for (const DirEntry& entry : *listing) {
    if (!entry.is_real_directory()) continue;
    const auto name = strict_path_text(entry.path.filename());
    const auto machine = name ? arch_folder_machine(*name) : std::nullopt;
    if (machine && folders.has_executable(entry.path)) {
      named.push_back(entry.path);
      named_machines.push_back(machine);
    } else {
      others.push_back(entry.path);
    }
  }
  std::vector<fs::path> builds = named;
  std::vector<std::optional<std::uint16_t>> machines_by_name = named_machines;
  std::vector<fs::path> other_folders;
  // The first build's executables, which every variant must match.
  std::vector<fs::path> first = builds.empty() ? std::vector<fs::path>{} : executables_in(fs, builds[0]);
  for (const fs::path& other : others) {
    std::vector<fs::path> inside = executables_in(fs, other);
    const bool build = !inside.empty() && (builds.empty() || same_program(records, first, inside));
    (build ? builds : other_folders).push_back(other);
    if (!build) continue;
    machines_by_name.push_back(std::nullopt);
    if (first.empty()) first = std::move(inside);
  }
  if (builds.size() < 2) return std::nullopt;
  for (const fs::path& other : other_folders) {
    if (folders.is_program_folder(other)) return std::nullopt;
  }
  std::vector<std::optional<std::uint16_t>> machines;
  for (std::size_t i = 0; i < builds.size(); ++i) {
    const auto read = builds_machine(fs, records, builds[i]);
    machines.push_back(read ? read : machines_by_name[i]);
  }
  auto native = most_native(machines, processor_architecture);
  if (!native) return std::nullopt;
  for (std::size_t i = 0; i < builds.size(); ++i) {
    if (i != *native && machines[i] == machines[*native] && plainer(builds[i], builds[*native])) native = i;
  }
  ArchFolders layout{builds[*native], {}};
  for (std::size_t i = 0; i < builds.size(); ++i) {
    if (i != *native) layout.others.push_back(builds[i]);
  }
  return layout;
}

std::optional<FolderVerdict> arch_folders_verdict(FolderContext& context, const fs::path& folder) {
  if (context.folders.has_executable(folder)) return std::nullopt;
  const auto layout = find_arch_folders(context.fs, context.folders, context.records, folder,
                                        context.recognition.processor_architecture);
  if (!layout) return std::nullopt;
  FolderVerdict verdict = program_inside(context, folder, layout->native, "arch_folders");
  verdict.layout = LayoutChoice{LayoutChoice::Kind::ArchBuilds, layout->native, layout->others};
  return verdict;
}

}  // namespace pinwright
