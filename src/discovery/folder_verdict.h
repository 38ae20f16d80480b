// What the scan decided of one folder, as a value: its kind and the rule
// that decided it, the programs chosen and what was passed over and why,
// what could not be read, the scores, and whether it claims its subtree.
// The rules of folder_rules.h make verdicts without printing or changing
// anything; the scan reports them and acts on them (scan_tree.h).
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "discovery/portable_apps.h"
#include "discovery/recognition.h"
#include "report/run_facts.h"
#include "shortcut/shortcut.h"

namespace pinwright {

// Why an executable the scan met is no program of its own.
enum class PassedOver {
  DeviceName,   // named like a device (COM1.exe): Windows would open the device
  Ignored,      // the configuration's ignore list names it
  Installer,    // it installs a program, or itself
  Uninstaller,  // it removes one
  Updater,      // it replaces one with a newer version
  Helper,       // it serves one: reports its crashes, hosts its plug-ins
  Twin,         // a build of a program whose native build lies beside it
  // A command-line program among others in a folder of loose executables:
  // started from a shortcut, it opens a window that closes at once.
  CommandLineTool,
  // A GUI program among them that describes itself as the folder's
  // command-line tools do: one more tool of the box (a JDK's jconsole).
  ToolOfBox,
};

// How a program was chosen.
enum class ProgramOrigin {
  // Met by the walk itself, or found in a folder of loose executables.
  Walk,
  // The main program of a program folder: recognised among its candidates,
  // or the one its layout names (a launcher, an updater's stub).
  GreenFolder,
};

// An executable a verdict took up: a program, or one passed over.
struct ExecutableVerdict {
  std::filesystem::path path;
  std::optional<PassedOver> passed_over;      // nothing: a program
  std::optional<std::filesystem::path> twin;  // the twin a Twin gives way to
  ProgramOrigin origin = ProgramOrigin::Walk;
  ShortcutHints hints;  // what the program's own description adds
};

// The account of a layout rule: the build, version or launchers it chose,
// and the folders and files of the layout it passed over.
struct LayoutChoice {
  enum class Kind { ArchBuilds, UpdaterVersions, PortableLaunchers, VersionPointer };
  Kind kind = Kind::ArchBuilds;
  // The native build; the updater's program; the pointer to the newest
  // version.
  std::filesystem::path chosen;
  std::vector<std::filesystem::path> passed_over;
};

struct FolderVerdict {
  std::filesystem::path folder;
  FolderKind kind = FolderKind::Green;
  std::string_view rule;  // the name of the rule that decided

  // The folder's PortableApps.com description, when it has one, whether it
  // was recognised or why not.
  std::optional<PortableAppsLayout> description;
  std::optional<LayoutChoice> layout;
  // The candidates scored, for a folder whose program was recognised.
  std::optional<RecognitionDecision> recognition;

  // The folder the verdict deals with as a whole (the program's root): the
  // walk enters nothing inside it. Nothing for a category or a hybrid.
  std::optional<std::filesystem::path> claims;
  // Whether the install scripts of `claims` run before its programs.
  bool runs_install_scripts = false;
  // The programs chosen and the executables passed over, in the order the
  // scan acts on them.
  std::vector<ExecutableVerdict> executables;
};

}  // namespace pinwright
