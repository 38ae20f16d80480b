// Main-program scoring: which executable of a green folder is the program.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "main/scan_context.h"

namespace pinwright {

// The largest score a candidate can reach, all evidence together.
inline constexpr int kMaxScore = 395;

// The score a candidate must exceed: `ratio` × 395 in single precision,
// rounded half away from zero, clamped to the int range, NaN giving 0.
int score_threshold(float ratio);

// Lowercases ASCII letters and removes "_x86", "_x32", "_x64",
// "-win64-shipping", spaces, "-", "_" and ".exe", in that order.
std::string normalise_exe_name(std::string_view name);

// Whether a program's file stem and its folder's name are alike: the
// normalised folder name is not empty and one contains the other.
bool names_match(std::string_view stem, std::string_view folder_name);

// Whether a PE machine type is the machine's own processor architecture
// (GetNativeSystemInfo's wProcessorArchitecture).
bool machine_matches(std::uint16_t machine, std::uint16_t processor_architecture);

// The score details as printed: "gui+50, icon+40", "gui_penalty-30".
using ScoreDetails = std::vector<std::pair<std::string, int>>;
std::string format_score_details(const ScoreDetails& details);

// Scores the executables of the green folder `folder` (two levels deep),
// picks the best one above the threshold, marks its program root as
// handled, runs its install scripts and its program action; or reports the
// folder as not recognised and marks it as handled.
void score_green_folder(ScanContext& scan, const std::filesystem::path& folder);

}  // namespace pinwright
