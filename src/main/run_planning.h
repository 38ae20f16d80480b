// Turning the command line and the configuration file into the run plan.
#pragma once

#include <cstdint>
#include <optional>

#include "config/config.h"
#include "config/run_plan.h"
#include "executable/file_system.h"
#include "main/command_line.h"

namespace pinwright {

// What the plan takes from the computer it runs on: the disk, through which
// the ignore list's paths are resolved (without one they are name
// fragments only), and the native processor architecture.
struct SystemFacts {
  FileSystem* fs = nullptr;
  std::uint16_t processor_architecture = 0;
};

// The plan for the run that `cli` asks for, with `config` loaded from the
// file `cli` names (absent when it names none). Decides and does nothing
// else: a configured ratio that it passes over is recorded in
// `rejected_ratio` for the run to report.
//
// The mode: removal when asked for, else discovery when there is a tree,
// else the configuration-only run. The configuration's switches count in
// discovery only; it can turn a switch on, never off. The score ratio is the
// configuration's when it lies within 0.0 to 1.0, else the command line's,
// else 0.3.
//
// The shortcut folders are where the shortcut writer puts shortcuts: an
// entry's own `dest`, else the destination (the shortcut folder, else the
// template's `dest`).
RunPlan plan_run(const Cli& cli, std::optional<ConfigInfo> config, const SystemFacts& system = {});

}  // namespace pinwright
