// The rules of main-program scoring: the points of each piece of evidence,
// the threshold, and the choice of the best candidate.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "discovery/executable_role.h"

namespace pinwright {

// The largest score a candidate can reach, all evidence together.
inline constexpr int kMaxScore = 395;

// What the icon and the version description, the dear evidence read last,
// can add to a score; and what the version resource's names can add when
// the file's own name is not like its folder's.
inline constexpr int kIconPoints = 40;
inline constexpr int kDearEvidencePoints = kIconPoints + 30;
inline constexpr int kVersionNameMatchPoints = 40;
inline constexpr int kOnlyProgramPoints = 40;
// What a console program that links a GUI framework (gui_links.h) earns:
// as much as takes it from the console penalty to a GUI program's points,
// for it is one.
inline constexpr int kGuiLinksPoints = 80;

// The score a candidate must exceed: `ratio` × 395 in single precision,
// rounded half away from zero, clamped to the int range, NaN giving 0.
int score_threshold(float ratio);

// Lowercases ASCII letters and removes "_x86", "_x32", "_x64",
// "-win64-shipping", spaces, "-", "_" and ".exe", in that order.
std::string normalise_exe_name(std::string_view name);

// Whether a program's file stem and its folder's name are alike: the
// normalised folder name is not empty and one contains the other.
bool names_match(std::string_view stem, std::string_view folder_name);

// Whether a name from a program's version resource (product name,
// description, original file name) is like its folder's name: as
// `names_match`, but the version's name must be of some length, for a
// short product name ("Go") is part of too many folder names.
bool version_name_matches(std::string_view version_name, std::string_view folder_name);

// Whether a program of PE machine type `machine` runs as a process of the
// machine's own processor architecture (GetNativeSystemInfo's
// wProcessorArchitecture). `clr_flags` are the CLR header's flags of a .NET
// program: one built for any CPU runs natively on x64 and ARM64 too.
bool machine_matches(std::uint16_t machine, std::optional<std::uint32_t> clr_flags,
                     std::uint16_t processor_architecture);

// The score details as printed: "gui+50, icon+40", "gui_penalty-30".
using ScoreDetails = std::vector<std::pair<std::string, int>>;
std::string format_score_details(const ScoreDetails& details);

// The evidence that scoring weighs for one executable.
struct ScoreEvidence {
  bool config_match = false;  // a configured entry names it
  bool name_match = false;    // its stem and its folder's name are alike
  std::optional<bool> gui;    // GUI or console; nothing when unreadable
  bool icon = false;
  bool description = false;  // its version resource has a FileDescription
  bool arch = false;         // built for this computer's processor
  bool signature = false;    // it carries a certificate table
  std::uint64_t size = 0;    // bytes
  // Beyond the table: its version resource names it like its folder, and
  // what it is for, when it is no program of its own.
  bool version_name_match = false;
  bool only_program = false;  // a described console program, its folder's only one
  bool gui_links = false;     // a console program that links a GUI framework
  ExecutableRole role = ExecutableRole::Program;
  // a GUI build beside its console twin that only runs scripts (pythonw)
  bool windowless_twin = false;
};

// Whether `component` is one of the evidence beyond the scoring table
// (name_version_match, only_program, gui_links, installer, uninstaller,
// updater, helper, windowless_twin), which the tree view shows beside a folder's score.
bool is_beyond_table(std::string_view component);

// The components that `evidence` earns, in the order of the scoring table.
ScoreDetails score_details(const ScoreEvidence& evidence);
int total_score(const ScoreDetails& details);

// What is known of a candidate's score before its dear evidence is read:
// `lower` counts the cheap evidence alone, `upper` adds what the dear
// evidence could still bring (or equals the exact score once it is read).
struct ScoreBounds {
  int lower = 0;
  int upper = 0;
};

// Whether candidate `i` of `bounds` could still be chosen if its best
// possible score were `upper`: above `floor`, and neither below another's
// worst nor equal to that of an earlier one.
bool could_win(std::span<const ScoreBounds> bounds, std::size_t i, int upper, int floor);

// The index of the first candidate, in the order they were met, with the
// highest score above `floor`; nothing when none is above it.
// `exact_score(i)` reads the rest of candidate i's evidence and returns its
// score. It is asked only of candidates that could still win: never of one
// that `could_win` rules out; and not at all when a sole contender is already above
// `floor` by its cheap evidence.
std::optional<std::size_t> choose_best(std::span<const ScoreBounds> bounds, int floor,
                                       const std::function<int(std::size_t)>& exact_score);

}  // namespace pinwright
