// The pure rules of main-program scoring.
#include <algorithm>
#include <cmath>
#include <limits>

#include "discovery/scoring.h"
#include "executable/pe_image.h"
#include "utils/text.h"

namespace pinwright {

namespace {

constexpr int kConfigMatchPoints = 100;
constexpr int kNameMatchPoints = 40;
constexpr int kGuiPoints = 50;
constexpr int kConsolePenalty = -30;
constexpr int kDescriptionPoints = 30;
constexpr int kArchitecturePoints = 45;
constexpr int kSignaturePoints = 60;
constexpr int kMaxSizePoints = 30;
// The threshold is a share of the best score a program could have.
static_assert(kConfigMatchPoints + kNameMatchPoints + kGuiPoints + kIconPoints + kDescriptionPoints +
                  kArchitecturePoints + kSignaturePoints + kMaxSizePoints ==
              kMaxScore);
static_assert(kIconPoints + kDescriptionPoints == kDearEvidencePoints);
static_assert(kGuiLinksPoints == kGuiPoints - kConsolePenalty);
constexpr std::uint64_t kMebibyte = std::uint64_t{1024} * 1024;

}  // namespace

// A ratio of 0.5 gives 197.5, hence 198.
int score_threshold(float ratio) {
  const float product = ratio * static_cast<float>(kMaxScore);
  if (std::isnan(product)) return 0;
  const float rounded = std::round(product);  // halves away from zero
  // Casting an out-of-range float to int is undefined, so both ends are clamped first. The limit
  // is 2^31 because float cannot hold the largest int exactly; -2^31 itself fits, hence the strict
  // comparison below.
  if (rounded >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (rounded < -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(rounded);
}

std::string normalise_exe_name(std::string_view name) {
  std::string text = ascii_lower(name);
  // The order matters: stripping "_" or "-" first would break up the longer suffixes and leave
  // "x64" behind. "My_App-Win64-Shipping.exe" becomes "my_app.exe", then "myapp.exe", then
  // "myapp".
  for (const std::string_view noise : {"_x86", "_x32", "_x64", "-win64-shipping", " ", "-", "_", ".exe"}) {
    std::string kept;
    kept.reserve(text.size());
    std::size_t pos = 0;
    for (std::size_t found = text.find(noise); found != std::string::npos; found = text.find(noise, pos)) {
      kept.append(text, pos, found - pos);
      pos = found + noise.size();
    }
    kept.append(text, pos);
    text = std::move(kept);
  }
  return text;
}

bool names_match(std::string_view stem, std::string_view folder_name) {
  const std::string program = normalise_exe_name(stem);
  const std::string folder = normalise_exe_name(folder_name);
  // An empty folder name would be part of every program name, so it is ruled out first.
  return !folder.empty() && (contains(program, folder) || contains(folder, program));
}

bool version_name_matches(std::string_view version_name, std::string_view folder_name) {
  constexpr std::size_t kShortestName = 3;
  // The length is taken after normalising, so "G-o.exe" counts as two characters and fails.
  return normalise_exe_name(version_name).size() >= kShortestName && names_match(version_name, folder_name);
}

bool machine_matches(std::uint16_t machine, std::optional<std::uint32_t> clr_flags,
                     std::uint16_t processor_architecture) {
  // PROCESSOR_ARCHITECTURE_INTEL, _ARM64 and _AMD64.
  constexpr std::uint16_t kIntel = 0, kArm64 = 12, kAmd64 = 9;
  // Tested first because such an image can carry the x86 machine type, which the comparison below
  // accepts only on an Intel processor.
  if (is_any_cpu_image(machine, clr_flags) && (processor_architecture == kAmd64 || processor_architecture == kArm64)) {
    return true;
  }
  return (machine == kMachineX86 && processor_architecture == kIntel) ||
         (machine == kMachineArm64 && processor_architecture == kArm64) ||
         (machine == kMachineX64 && processor_architecture == kAmd64);
}

std::string format_score_details(const ScoreDetails& details) {
  std::string text;
  for (const auto& [name, points] : details) {
    if (!text.empty()) text += ", ";
    text += name;
    text += points < 0 ? "-" : "+";
    // Widened before negating, since the lowest int has no positive counterpart.
    text += std::to_string(points < 0 ? -static_cast<long long>(points) : points);
  }
  return text;
}

ScoreDetails score_details(const ScoreEvidence& evidence) {
  ScoreDetails details;
  const auto add = [&](bool applies, const char* component, int points) {
    if (applies) details.emplace_back(component, points);
  };
  add(evidence.config_match, "config_match", kConfigMatchPoints);
  add(evidence.name_match, "name_parent_match", kNameMatchPoints);
  if (evidence.gui) add(true, *evidence.gui ? "gui" : "gui_penalty", *evidence.gui ? kGuiPoints : kConsolePenalty);
  add(evidence.icon, "icon", kIconPoints);
  add(evidence.description, "description", kDescriptionPoints);
  add(evidence.arch, "arch", kArchitecturePoints);
  add(evidence.signature, "signature", kSignaturePoints);
  const int size_points = evidence.size >= kMebibyte
                              ? static_cast<int>(std::min<std::uint64_t>(evidence.size / kMebibyte, kMaxSizePoints))
                              : 0;
  add(size_points > 0, "size", size_points);
  // Name likeness through the version resource counts once, and only where
  // the file's name did not already earn it.
  add(evidence.version_name_match && !evidence.name_match, "name_version_match", kVersionNameMatchPoints);
  add(evidence.only_program, "only_program", kOnlyProgramPoints);
  // A GUI program's subsystem already earned what its links could say.
  add(evidence.gui_links && evidence.gui == false, "gui_links", kGuiLinksPoints);
  // An installer, an uninstaller, an updater, a helper or a windowless twin
  // never outscores anything, and never passes a threshold that a program
  // could pass.
  if (const auto component = role_component(evidence.role)) details.emplace_back(std::string(*component), -kMaxScore);
  if (evidence.windowless_twin) details.emplace_back(std::string(kWindowlessTwinComponent), -kMaxScore);
  return details;
}

bool is_beyond_table(std::string_view component) {
  return component == "name_version_match" || component == "only_program" || component == "gui_links" ||
         component == "installer" || component == "uninstaller" || component == "updater" || component == "helper" ||
         component == kWindowlessTwinComponent;
}

int total_score(const ScoreDetails& details) {
  int total = 0;
  for (const auto& [component, points] : details) total += points;
  return total;
}

bool could_win(std::span<const ScoreBounds> bounds, std::size_t i, int upper, int floor) {
  if (upper <= floor) return false;
  for (std::size_t j = 0; j < bounds.size(); ++j) {
    if (j == i) continue;
    const int rival = bounds[j].lower;
    if (upper < rival || (upper == rival && j < i)) return false;
  }
  return true;
}

std::optional<std::size_t> choose_best(std::span<const ScoreBounds> bounds, int floor,
                                       const std::function<int(std::size_t)>& exact_score) {
  std::vector<std::size_t> contenders;
  for (std::size_t i = 0; i < bounds.size(); ++i) {
    if (could_win(bounds, i, bounds[i].upper, floor)) contenders.push_back(i);
  }
  if (contenders.size() == 1 && bounds[contenders.front()].lower > floor) return contenders.front();
  std::optional<std::size_t> best;
  int best_score = floor;
  for (const std::size_t i : contenders) {
    if (const int score = exact_score(i); score > best_score) {
      best_score = score;
      best = i;
    }
  }
  return best;
}

}  // namespace pinwright
