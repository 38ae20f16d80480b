// The switches of a run: what the command line turns on, and, in the
// discovery run, what the configuration file turns on too (the run plan
// combines them, run_plan.h).
#pragma once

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

}  // namespace pinwright
