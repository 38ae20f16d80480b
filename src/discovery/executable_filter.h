// The one filter of the executables the scan meets: loose in a folder the
// walk passes through, in a folder of loose executables, and as the
// candidates of a program folder. An executable is passed over, in this
// order, when it is named like a device, when the ignore list names it,
// when it is an installer, an uninstaller, an updater or a helper, or when
// it is a build that gives way to its native twin beside it; an executable
// the configuration names is never passed over for what it is or for a twin.
// A folder of several loose programs is a toolbox: its command-line
// programs are passed over, and only its GUI programs are programs (a
// console program that links a GUI framework, gui_links.h, is one); a
// command-line program alone in its folder (a tool unpacked alone) stays
// one. A GUI program of a toolbox whose version description is one that
// two or more of its command-line tools share names no program of its own:
// that description names the box (a JDK's "OpenJDK Platform binary" on
// java, javac, jconsole and jaccessinspector alike), so the GUI program is
// one more tool of the box and is passed over too. A GUI program that
// describes itself ("CMake GUI" beside cmake, ctest and cpack; PuTTY's
// putty, puttygen and pageant) stays a program, and so does one that shares
// its description with a single command-line program (a program and its
// own console build), and one whose description is its product's name: it
// names the product's own program (LibreOffice's soffice, described
// "LibreOffice" as its python and regview are).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "config/config.h"
#include "discovery/folder_verdict.h"
#include "discovery/ignore_list.h"
#include "executable/executable_record.h"
#include "executable/file_system.h"

namespace pinwright {

// Whether `entry` is an executable: its name ends in .exe and it is a file,
// links followed.
bool is_executable(FileSystem& fs, const DirEntry& entry);

class ExecutableFilter {
 public:
  // Reads through `records`; `ignore` and `shortcuts` are the
  // configuration's (none without one). All must outlive the filter.
  ExecutableFilter(ExecutableRecords& records, const IgnoreList& ignore, const std::vector<Lnk>& shortcuts,
                   std::uint16_t processor_architecture)
      : records_(&records), ignore_(&ignore), shortcuts_(&shortcuts), processor_architecture_(processor_architecture) {}

  // Named like a device, or ignored: what bars an executable wherever it
  // lies, before anything of it is read.
  std::optional<PassedOver> barred(const std::filesystem::path& executable) const;

  // Installer, uninstaller, updater or helper, for one that is no program
  // of its own. The version resource is read only when it could tell.
  std::optional<PassedOver> role(const std::filesystem::path& executable) const;

  // For each of `executables`, all directly in one folder, the twin it
  // gives way to, or nothing.
  std::vector<std::optional<std::filesystem::path>> twins(std::span<const std::filesystem::path> executables) const;

  // The verdict on a loose executable judged alone, without its folder's
  // twins or the toolbox: barred, else its role, else a program.
  ExecutableVerdict lone_executable(const std::filesystem::path& executable) const;

  // The verdicts on the executables of `listing` (loose executables, links
  // not followed), in listing order: each program, and each one passed
  // over with its reason. `counted` says which of them the walk acts on
  // (all, by default): the twins and the toolbox are told among those.
  std::vector<ExecutableVerdict> loose_executables(const std::vector<DirEntry>& listing,
                                                   const std::function<bool(const DirEntry&)>& counted = {}) const;

  // Whether the configuration names `executable`.
  bool configured(const std::filesystem::path& executable) const;

 private:
  // A toolbox's command-line programs are passed over, and its GUI
  // programs that are tools of the box (see above).
  void pass_over_command_line_tools(std::vector<ExecutableVerdict>& verdicts) const;

  // The version description of `executable` as the toolbox compares it,
  // without the spaces around it and in lower case; nothing when it has
  // none.
  std::optional<std::string> description_of(const std::filesystem::path& executable) const;

  ExecutableRecords* records_;
  const IgnoreList* ignore_;
  const std::vector<Lnk>* shortcuts_;
  std::uint16_t processor_architecture_;
};

// Whether `entry` is a loose executable: an executable that is no link,
// for a link leads to a program that lies elsewhere.
bool is_loose_executable(const DirEntry& entry);

}  // namespace pinwright
