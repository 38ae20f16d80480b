/*
 * Checks the probes of executable files against fixtures on disk whose answers are known:
 * subsystem, machine, certificate table and links. The header facts are asked for twice, through
 * the single probes and through probe_pe_facts, so that the two routes cannot drift apart.
 * Damaged, missing and locked files cover the failures, where a probe that returns a value gives
 * an error with a message and has_certificate_table gives plain false. Tests that change or lock a
 * file work on a copy in a TempFolder, because the fixtures are shared between tests.
 */
#include "platform/win32.h"  // before the other Windows headers

#include "executable/pe_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "executable/file_system.h"
#include "executable/pe_image.h"
#include "executable/pe_links.h"
#include "executable/version_resource.h"
#include "fixtures.h"
#include "platform/win_error.h"
#include "platform/win_handle.h"
#include "temp_folder.h"

namespace pinwright {
namespace {

constexpr std::uint16_t kMachineArm32 = 0x01C4;

// The ASSERT lines leave only this helper, not the test that called it, so one unreadable fixture
// does not stop the checks of the next.
void expect_facts(const std::filesystem::path& path, bool gui, std::uint16_t machine, bool certificate_table) {
  // Failures are reported at lines inside this helper, which are the same for all fixtures; the
  // trace adds the file name.
  SCOPED_TRACE(path.filename().string());
  const auto subsystem = probe_subsystem(path);
  ASSERT_TRUE(subsystem) << subsystem.error().message;
  EXPECT_EQ(*subsystem, gui);
  const auto machine_type = probe_machine(path);
  ASSERT_TRUE(machine_type) << machine_type.error().message;
  EXPECT_EQ(*machine_type, machine);
  EXPECT_EQ(has_certificate_table(path), certificate_table);

  // The combined result holds gui and machine separately, since one can fail without the other.
  // Both must be present before they are dereferenced below.
  const PeFacts facts = probe_pe_facts(path);
  ASSERT_TRUE(facts.gui && facts.machine);
  EXPECT_EQ(*facts.gui, gui);
  EXPECT_EQ(*facts.machine, machine);
  EXPECT_EQ(facts.certificate_table, certificate_table);
}

TEST(PeProbe, BuiltPrograms) {
  expect_facts(fixture_path("gui_x64.exe"), true, kMachineX64, false);
  expect_facts(fixture_path("gui_x86.exe"), true, kMachineX86, false);
  expect_facts(fixture_path("console_x64.exe"), false, kMachineX64, false);
  expect_facts(fixture_path("console_x86.exe"), false, kMachineX86, false);
  expect_facts(fixture_path("unsigned_x64.exe"), true, kMachineX64, false);
  expect_facts(fixture_path("signed_x64.exe"), true, kMachineX64, true);
  expect_facts(fixture_path("arm64.exe"), true, kMachineArm64, false);
  expect_facts(fixture_path("arm32.exe"), true, kMachineArm32, false);
}

// A section without raw data, as Delphi's linker writes .tls: the loader
// zero-fills it, and the program keeps its signature, its icon and its
// version resource.
TEST(PeProbe, SectionWithoutRawData) {
  expect_facts(fixture_path("rawless_tls_x64.exe"), true, kMachineX64, false);
  expect_facts(fixture_path("signed_rawless_tls_x64.exe"), true, kMachineX64, true);
  EXPECT_EQ(icon_count(fixture_path("signed_rawless_tls_x64.exe")), 1u);
  EXPECT_EQ(version_string(fixture_path("signed_rawless_tls_x64.exe"), "FileDescription").value(), "Fixture Viewer");
}

TEST(PeProbe, DamagedFiles) {
  struct Case {
    const char* file;
    std::string machine_error;  // empty: the machine is x64
    // The machine stands in the COFF header, the subsystem behind it in the optional header. That
    // is why truncated_optional_header.exe still gives x64 but has an error here, while the other
    // rows fail both probes alike.
    std::string subsystem_error;
  };
  const std::string too_small = "file too small to be a valid PE";
  const std::string bad_offset = "invalid PE header offset or file truncated";
  const Case cases[] = {
      {"empty.exe", too_small, too_small},
      {"too_small.exe", too_small, too_small},
      {"lfanew_past_end.exe", bad_offset, bad_offset},
      {"ne_header.exe", "invalid PE signature", "invalid PE signature"},
      {"truncated_optional_header.exe", "", "PE optional header too small; cannot determine subsystem"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto path = fixture_path(c.file);
    const auto machine = probe_machine(path);
    if (c.machine_error.empty()) {
      EXPECT_EQ(machine.value(), kMachineX64);
    } else {
      EXPECT_EQ(machine.error().message, c.machine_error);
    }
    EXPECT_EQ(probe_subsystem(path).error().message, c.subsystem_error);
    EXPECT_FALSE(has_certificate_table(path));
    // The combined probe must hand on the same message as the single one, not a general error of
    // its own.
    EXPECT_EQ(probe_pe_facts(path).gui.error().message, c.subsystem_error);
  }
}

// The comparison is case-sensitive, so the lower-case DLL names expected below also pin the
// spelling in which links are listed.
bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// What the programs of the test build link, read through the file system
// the program reads them with.
TEST(PeProbe, Links) {
  // Both widths are read because import entries take 8 bytes in a 64-bit image and 4 in a 32-bit
  // one.
  for (const char* file : {"window_x64.exe", "window_x86.exe"}) {
    SCOPED_TRACE(file);
    ExecutableFacts facts;
    windows_file_system().read_links(fixture_path(file), facts);
    ASSERT_TRUE(facts.links);
    EXPECT_TRUE(contains(facts.links->dlls, "kernel32.dll"));
    EXPECT_TRUE(contains(facts.links->dlls, "user32.dll"));
    for (const char* function : {"RegisterClassW", "CreateWindowExW", "GetMessageW", "DispatchMessageW"}) {
      EXPECT_TRUE(contains(facts.links->user32_functions, function)) << function;
    }
    EXPECT_TRUE(facts.links->assembly_references.empty());
  }

  // A .NET program marked as a console program, linking Windows Forms.
  ExecutableFacts winforms;
  // The two calls fill different parts of the same object: the headers give gui, the links give
  // links.
  windows_file_system().read_headers(fixture_path("winforms_console.exe"), winforms);
  windows_file_system().read_links(fixture_path("winforms_console.exe"), winforms);
  EXPECT_EQ(winforms.gui, false);
  ASSERT_TRUE(winforms.links);
  // The whole list is compared, so a second DLL would fail. With mscoree.dll as the sole import,
  // user32.dll cannot show that this program has windows; the reference to System.Windows.Forms
  // does.
  EXPECT_EQ(winforms.links->dlls, std::vector<std::string>{"mscoree.dll"});
  EXPECT_TRUE(winforms.links->user32_functions.empty());
  EXPECT_EQ(winforms.links->assembly_references, (std::vector<std::string>{"mscorlib", "System.Windows.Forms"}));

  // A program without windows imports nothing from user32.dll, a file that
  // is no program links nothing, and one that cannot be read has no links.
  EXPECT_TRUE(probe_links(fixture_path("console_x64.exe")).value().user32_functions.empty());
  EXPECT_EQ(probe_links(fixture_path("empty.exe")), ExecutableLinks{});
  const TempFolder folder;
  EXPECT_FALSE(probe_links(folder.path() / "missing.exe"));
}

// copy_file without options throws if the target exists, so a copy name can be used once per
// folder.
std::filesystem::path copy_fixture(const TempFolder& folder, const char* name, const char* copy_name) {
  const auto copy = folder.path() / copy_name;
  std::filesystem::copy_file(fixture_path(name), copy);
  return copy;
}

// Only the presence of the table counts: a signature broken by a changed byte
// still gives true, a table cut off by the end of the file gives false.
TEST(PeProbe, CertificateTableIsNotVerified) {
  TempFolder folder;
  const auto tampered = copy_fixture(folder, "signed_x64.exe", "tampered.exe");
  {
    // Opening with in and out together keeps the contents; out alone would empty the file. The
    // block closes the stream, so the changed byte is written before the probe reads the file.
    std::fstream file(tampered, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(0x400);
    file.put('\x5A');
  }
  EXPECT_TRUE(has_certificate_table(tampered));

  const auto cut = copy_fixture(folder, "signed_x64.exe", "cut.exe");
  // Losing 16 bytes makes the table run past the end of the file. The headers at the front are
  // untouched, so the subsystem below is still found.
  std::filesystem::resize_file(cut, std::filesystem::file_size(cut) - 16);
  EXPECT_FALSE(has_certificate_table(cut));
  EXPECT_TRUE(probe_subsystem(cut).value());
}

TEST(PeProbe, FilesThatCannotBeOpened) {
  TempFolder folder;
  const auto missing = folder.path() / "missing.exe";
  EXPECT_EQ(probe_machine(missing).error().message, win32_error_text(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(probe_subsystem(missing).error().message, win32_error_text(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(has_certificate_table(missing));
  EXPECT_FALSE(probe_pe_facts(missing).machine);

  const auto locked = copy_fixture(folder, "signed_x64.exe", "locked.exe");
  {
    // Share mode 0 refuses every further open while this handle lives, so the probes meet a
    // sharing violation. The block ends the lock.
    const UniqueHandle lock(CreateFileW(locked.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(lock);
    EXPECT_EQ(probe_machine(locked).error().message, win32_error_text(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(probe_subsystem(locked));
    EXPECT_FALSE(has_certificate_table(locked));
  }
  // The same file gives true once the lock is gone, so the false above came from the failed open
  // and not from the contents.
  EXPECT_TRUE(has_certificate_table(locked));

  // A file another program holds open for writing, but shares, is read.
  {
    // Windows also checks the reader's share mode against handles already open. The probe
    // therefore has to allow writing by others, or its open would fail here although this handle
    // shares everything.
    const UniqueHandle writer(CreateFileW(locked.c_str(), GENERIC_READ | GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(writer);
    EXPECT_EQ(probe_machine(locked).value(), kMachineX64);
    EXPECT_TRUE(has_certificate_table(locked));
  }
}

}  // namespace
}  // namespace pinwright
