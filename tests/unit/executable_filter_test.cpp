// The executable filter's toolbox over folders held in memory: which loose
// programs of a folder of several are programs, by what they are built as
// and by what they link.
#include "discovery/executable_filter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "executable/memory_file_system.h"
#include "executable/pe_image.h"

namespace pinwright {
namespace {

namespace fs = std::filesystem;

// Without links given, the executable has link facts that are present but empty, not unread ones.
// The machine is fixed, so rows differ only in subsystem and links.
ExecutableFacts program_facts(bool gui, ExecutableLinks links = {}) {
  ExecutableFacts facts;
  facts.gui = gui;
  facts.machine = kMachineX64;
  facts.links = std::move(links);
  return facts;
}

// Only viewer.exe is built for the GUI subsystem; hexedit.exe and plot.exe must be kept for what
// they link although gui is false.
TEST(Toolbox, KeepsTheProgramsThatAreGuiProgramsByTheirSubsystemOrTheirLinks) {
  struct Executable {
    const char* name;
    ExecutableFacts facts;
    bool program;  // kept as a program among the others
  };
  // gtk and glib differ in one assembly, gtk-sharp, so hexedit.exe being kept and dbus-send.exe
  // passed over pins the decision on that name.
  const ExecutableLinks gtk{{"mscoree.dll"}, {}, {"mscorlib", "glib-sharp", "gtk-sharp"}};
  const ExecutableLinks glib{{"mscoree.dll"}, {}, {"mscorlib", "glib-sharp"}};
  // A native program shows its window through the functions it imports, not through assemblies.
  const ExecutableLinks window{
      {"kernel32.dll", "user32.dll"}, {"CreateWindowExW", "GetMessageW", "DispatchMessageW"}, {}};
  const std::vector<Executable> executables = {
      {"viewer.exe", program_facts(true), true},        {"hexedit.exe", program_facts(false, gtk), true},
      {"plot.exe", program_facts(false, window), true}, {"dbus-send.exe", program_facts(false, glib), false},
      {"grep.exe", program_facts(false), false},
  };
  InMemoryFileSystem disk;
  std::vector<DirEntry> listing;
  // Disk and listing are filled in the same order with the same size, so verdicts[i] can be
  // checked against executables[i] below.
  for (const Executable& executable : executables) {
    const fs::path path = fs::path("/Tools") / executable.name;
    disk.add_file(path, 100, executable.facts);
    listing.push_back({path, false, false, 100});
  }
  ExecutableRecords records(disk);
  const IgnoreList ignore;
  const std::vector<Lnk> shortcuts;
  const ExecutableFilter filter(records, ignore, shortcuts, 9);
  const std::vector<ExecutableVerdict> verdicts = filter.loose_executables(listing);
  ASSERT_EQ(verdicts.size(), executables.size());
  for (std::size_t i = 0; i < executables.size(); ++i) {
    SCOPED_TRACE(executables[i].name);
    // An empty passed_over means the program is kept; the rejected ones must give CommandLineTool
    // and no other reason.
    EXPECT_EQ(verdicts[i].passed_over,
              executables[i].program ? std::nullopt : std::optional(PassedOver::CommandLineTool));
  }
}

}  // namespace
}  // namespace pinwright
