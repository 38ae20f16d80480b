// The discovery run over trees whose shape once made it quadratic: every
// folder must be read from the disk a bounded number of times.
#include "discovery/scan.h"

#include <gtest/gtest.h>

#include <fstream>

#include "fixtures.h"
#include "platform/directory_walk.h"
#include "temp_folder.h"

namespace pinwright {
namespace {

namespace fs = std::filesystem;

void make_program(const fs::path& folder) {
  fs::create_directories(folder);
  fs::copy_file(fixture_path("gui_x64.exe"), folder / "program.exe");
  std::ofstream(folder / "settings.ini") << "[main]\n";
}

// Lists the programs of `target` and returns how many folder listings that
// read from the disk.
std::size_t listings_read_by_scan(const fs::path& target) {
  const std::size_t before = folder_listings_read();
  RunPlan plan;
  plan.tree = path_text(target);
  plan.switches.list = true;
  scan(windows_file_system(), plan);
  return folder_listings_read() - before;
}

// Removes what `make_program` made at the bottom of a chain and the chain
// itself, one entry at a time: the standard library cannot remove a tree
// deeper than MAX_PATH characters at once, but single files and folders in
// their verbatim form ("\\?\C:\...") it can.
void remove_chain(const fs::path& top, const fs::path& program_folder) {
  const auto verbatim = [](const fs::path& path) { return fs::path(L"\\\\?\\") += fs::absolute(path); };
  for (const char* file : {"program.exe", "settings.ini"}) fs::remove(verbatim(program_folder / file));
  for (fs::path folder = program_folder; folder != top; folder = folder.parent_path()) fs::remove(verbatim(folder));
}

TEST(ScanCost, ADeepChainIsReadOnceAFolder) {
  TempFolder root;
  constexpr int kDepth = 150;  // well beyond what any cache of recent folders holds
  fs::path folder = root.path();
  for (int i = 0; i < kDepth; ++i) folder /= "d" + std::to_string(i);
  make_program(folder / "Program");
  // The chain, the program folder and its root climb: each listed once.
  EXPECT_LE(listings_read_by_scan(root.path()), std::size_t{kDepth} + 4);
  remove_chain(root.path(), folder / "Program");
}

TEST(ScanCost, AWideCategoryIsReadOnceAFolder) {
  TempFolder root;
  constexpr int kPrograms = 300;
  for (int i = 0; i < kPrograms; ++i) make_program(root / "Category" / ("Program" + std::to_string(i)));
  EXPECT_LE(listings_read_by_scan(root.path()), std::size_t{kPrograms} + 4);
}

}  // namespace
}  // namespace pinwright
