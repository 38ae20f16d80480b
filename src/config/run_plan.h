// The run plan: every setting a run goes by, decided once, before the run
// begins, from the command line and the configuration file. The runs and the
// scan read it; none of them decides a setting again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "config/run_switches.h"

namespace pinwright {

enum class RunMode {
  Discovery,          // walk the tree and act on every program found
  ConfigurationOnly,  // act on the configuration's entries, walk nothing
  Remove,             // delete the run's own shortcuts
};

// The mode's stable English name, as reports give it.
constexpr std::string_view run_mode_name(RunMode mode) {
  switch (mode) {
    case RunMode::Discovery:
      return "discovery";
    case RunMode::ConfigurationOnly:
      return "configuration";
    case RunMode::Remove:
      return "remove";
  }
  return "discovery";
}

// An `ignore` entry of the configuration, resolved: the existing path it
// names by its canonical form (nothing when it names none, and the entry is
// a fragment of names), and its text, Unicode-lowercased.
struct IgnoreEntry {
  std::optional<std::filesystem::path> canonical;
  std::string lowered;
};

struct RunPlan {
  RunMode mode = RunMode::Discovery;

  // The paths as the command line gave them (already expanded and checked).
  std::optional<std::string> tree;
  std::optional<std::string> shortcut_folder;
  std::optional<std::string> config_path;

  // The configuration loaded from `config_path`; absent without one.
  std::optional<ConfigInfo> config;

  // Where a shortcut goes when its configured entry names no `dest` of its
  // own: the shortcut folder, else the configuration template's `dest`.
  // The shortcuts are written there, and pruning sweeps it.
  std::optional<std::string> destination;

  // The switches as the command line gave them, which is what reports show
  // as the run's settings.
  RunSwitches asked;

  // The switches in force: in a discovery run the command line's with those
  // the configuration turns on; in the other runs the command line's alone.
  RunSwitches switches;

  // The share of the highest possible score that a main program must
  // exceed. Only discovery scores.
  float score_ratio = 0.0f;

  // A ratio the configuration gave outside 0.0 to 1.0, which the plan passed
  // over; the discovery run warns about it.
  std::optional<float> rejected_ratio;

  // The score a main program must exceed: the ratio of the highest score.
  int score_threshold = 0;

  // The processor the computer runs natively (GetNativeSystemInfo's
  // wProcessorArchitecture): builds for it are preferred.
  std::uint16_t processor_architecture = 0;

  // The folders the walk never enters, by name: the system's own, and the
  // configuration file's name, which can never be a program's folder.
  std::vector<std::string> system_folders;

  // The configuration's `ignore` entries as the run resolved them, once.
  std::vector<IgnoreEntry> ignore;

  // Whether the walk says what it meets (each folder's kind, what it could
  // not read or passed over): not in list mode, whose output is the list.
  bool walk_lines = true;

  // Every folder the run's shortcuts go to: the destination, then each
  // configured entry's own `dest`, each once. Pruning and removal sweep
  // them.
  std::vector<std::string> shortcut_folders;

  // The configuration's `[[shortcut]]` entries; none without one.
  const std::vector<Lnk>& configured_shortcuts() const {
    static const std::vector<Lnk> kNone;
    return config ? config->shortcut : kNone;
  }
};

}  // namespace pinwright
