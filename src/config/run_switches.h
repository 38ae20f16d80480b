// The switches of a run: what the command line turns on, and, in the
// discovery run, what the configuration file turns on too.
#pragma once

#include "config/config.h"

namespace pinwright {

struct RunSwitches {
  bool only_match = false;        // shortcuts only for configured programs
  bool create_dir = false;        // a folder per program in the shortcut folder
  bool install = false;           // run install scripts
  bool install_parallel = false;  // ... all at once
  bool list = false;              // only list the programs
  bool use_filename = false;      // name shortcuts after the file stem
  bool start = false;             // start every program found
  bool dry_run = false;           // say what would be done, do nothing
  bool prune = false;             // delete own shortcuts of programs gone
  bool remove = false;            // delete every own shortcut of the tree

  bool operator==(const RunSwitches&) const = default;
};

// `command_line` with the switches that `config` turns on as well. The
// configuration can only add: it never turns off what the user asked for.
inline RunSwitches merged_with(RunSwitches command_line, const ConfigInfo& config) {
  command_line.only_match |= config.only_match;
  command_line.install |= config.install;
  command_line.install_parallel |= config.install_parallel;
  command_line.use_filename |= config.use_filename;
  return command_line;
}

}  // namespace pinwright
