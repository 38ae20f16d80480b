#include "discovery/arch_folders.h"

#include "discovery/executable_filter.h"
#include "discovery/folder_rules.h"
#include "discovery/twin_builds.h"
#include "platform/directory_walk.h"
#include "utils/path_text.h"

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

std::optional<ArchFolders> find_arch_folders(FileSystem& fs, FolderFacts& folders, ExecutableRecords& records,
                                             const fs::path& folder, std::uint16_t processor_architecture) {
  const auto listing = fs.list(folder);
  if (!listing) return std::nullopt;
  std::vector<fs::path> builds;
  std::vector<std::optional<std::uint16_t>> named_machines;
  std::vector<fs::path> other_folders;
  for (const DirEntry& entry : *listing) {
    if (!entry.is_real_directory()) continue;
    const auto name = strict_path_text(entry.path.filename());
    const auto machine = name ? arch_folder_machine(*name) : std::nullopt;
    if (machine && folders.has_executable(entry.path)) {
      builds.push_back(entry.path);
      named_machines.push_back(machine);
    } else {
      other_folders.push_back(entry.path);
    }
  }
  if (builds.size() < 2) return std::nullopt;
  for (const fs::path& other : other_folders) {
    if (folders.is_program_folder(other)) return std::nullopt;
  }
  std::vector<std::optional<std::uint16_t>> machines;
  for (std::size_t i = 0; i < builds.size(); ++i) {
    const auto read = builds_machine(fs, records, builds[i]);
    machines.push_back(read ? read : named_machines[i]);
  }
  const auto native = most_native(machines, processor_architecture);
  if (!native) return std::nullopt;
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
  FolderVerdict verdict = context.folders.is_single_file(layout->native)
                              ? loose_programs(context, folder, layout->native)
                              : recognised_program(context, folder, layout->native);
  verdict.kind = FolderKind::Green;
  verdict.rule = "arch_folders";
  verdict.layout = LayoutChoice{LayoutChoice::Kind::ArchBuilds, layout->native, layout->others};
  return verdict;
}

}  // namespace pinwright
