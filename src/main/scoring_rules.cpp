// The pure rules of main-program scoring.
#include <cmath>
#include <limits>

#include "main/scoring.h"
#include "utils/pe_image.h"
#include "utils/text.h"

namespace pinwright {

// Scales `ratio` to points and rounds: if kMaxScore were 100, 0.625 would give 62.5 and then 63.
int score_threshold(float ratio) {
  const float product = ratio * static_cast<float>(kMaxScore);
  // NaN passes both range checks below, as every comparison with it is false, and casting it to
  // int is undefined.
  if (std::isnan(product)) return 0;
  const float rounded = std::round(product);  // halves away from zero
  // The bound is 2^31 because float cannot hold the largest int exactly; casting a value at or
  // above it is undefined.
  if (rounded >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (rounded < -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(rounded);
}

// Whole tags go before the bare separators, or "_x64" would lose its underscore and leave "x64"
// behind. "My-App_x64.exe" becomes "my-app.exe", "myapp.exe", then "myapp".
std::string normalise_exe_name(std::string_view name) {
  std::string text = ascii_lower(name);
  for (const std::string_view noise : {"_x86", "_x32", "_x64", "-win64-shipping", " ", "-", "_", ".exe"}) {
    std::string kept;
    kept.reserve(text.size());
    std::size_t pos = 0;
    for (std::size_t found = text.find(noise); found != std::string::npos; found = text.find(noise, pos)) {
      kept.append(text, pos, found - pos);
      // Resuming after the match means text joined by a removal is not searched again for the same
      // tag.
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
  return !folder.empty() && (contains(program, folder) || contains(folder, program));
}

bool machine_matches(std::uint16_t machine, std::uint16_t processor_architecture) {
  // PROCESSOR_ARCHITECTURE_INTEL, _ARM64 and _AMD64.
  constexpr std::uint16_t kIntel = 0, kArm64 = 12, kAmd64 = 9;
  return (machine == kMachineX86 && processor_architecture == kIntel) ||
         (machine == kMachineArm64 && processor_architecture == kArm64) ||
         (machine == kMachineX64 && processor_architecture == kAmd64);
}

// Pairs keep their order: 10 and -5 points for a and b give "a+10, b-5"; zero is written "+0".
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

}  // namespace pinwright
