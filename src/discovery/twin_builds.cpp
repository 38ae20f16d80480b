/*
 * Ranks how natively a processor runs a build, recognises builds of one program by name or version
 * strings, and picks the better build from a list. The ranking is the base: the preference test
 * compares two ranks, and both pickers replace their best only on a strict gain, so an earlier
 * entry keeps its place on a tie. No state is kept, and everything known about a build is passed
 * in by the caller.
 */
#include "discovery/twin_builds.h"

#include <algorithm>
#include <array>

#include "executable/pe_image.h"
#include "utils/text.h"

namespace pinwright {

namespace {

// Architecture tags, the longest first so that "64bit" is taken off the
// end of a word before "64" is. "x86_64" is two words, "x86" and "64".
constexpr std::array<std::string_view, 15> kArchitectureTags = {"aarch64", "32bit", "64bit", "amd64", "arm64",
                                                                "win32",   "win64", "i386",  "i686",  "ia32",
                                                                "x32",     "x64",   "x86",   "32",    "64"};

constexpr bool is_separator(char c) {
  return c == '-' || c == '_' || c == '.' || c == ' ' || c == '(' || c == ')' || c == '[' || c == ']';
}

// Two missing or two empty strings do not count as equal, so executables without version details
// are not paired for lacking them.
bool nonempty_equal(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  return a && b && !a->empty() && *a == *b;
}

}  // namespace

std::optional<int> native_rank(std::uint16_t machine, std::uint16_t processor_architecture) {
  switch (processor_architecture) {
    case kProcessorAmd64:
      if (machine == kMachineX64) return 0;
      if (machine == kMachineX86) return 1;
      break;
    case kProcessorArm64:
      if (machine == kMachineArm64) return 0;
      if (machine == kMachineX64) return 1;
      if (machine == kMachineX86) return 2;
      break;
    case kProcessorIntel:
      if (machine == kMachineX86) return 0;
      break;
    default:
      break;
  }
  return std::nullopt;
}

bool prefers(std::uint16_t machine, std::optional<std::uint16_t> other, std::uint16_t processor_architecture) {
  const auto rank = native_rank(machine, processor_architecture);
  // A build the computer cannot run is not preferred even when the other cannot run either.
  if (!rank) return false;
  // An unknown machine has no rank, just like one that cannot run, so any runnable build beats it.
  const auto other_rank = other ? native_rank(*other, processor_architecture) : std::nullopt;
  return !other_rank || *rank < *other_rank;
}

std::string arch_free_name(std::string_view stem) {
  const std::string lower = ascii_lower(stem);
  std::vector<std::string> words;
  std::string word;
  for (const char c : lower) {
    if (is_separator(c)) {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  // Whole-word tags go first, so that the ending is then taken from a real word:
  // "clipboard_x86_64" splits into "clipboard", "x86" and "64", and only "clipboard" stays.
  std::erase_if(words, [](const std::string& w) { return is_one_of(w, kArchitectureTags); });
  if (!words.empty()) {
    std::string& last = words.back();
    for (const std::string_view tag : kArchitectureTags) {
      // One tag at most is cut, and only from the last word left. The order of the tags matters:
      // "toolx64" loses "x64" and gives "tool", where trying "64" first would leave "toolx".
      if (last.size() > tag.size() && last.ends_with(tag)) {
        last.resize(last.size() - tag.size());
        break;
      }
    }
  }
  std::string joined;
  for (const std::string& w : words) joined += w;
  return joined;
}

bool are_twins(const BuildFacts& a, const BuildFacts& b) {
  if (!a.machine || !b.machine || *a.machine == *b.machine) return false;
  const std::string name = arch_free_name(a.stem);
  // Stems such as "x86" and "x64" are all tag and come out empty, which says nothing about the
  // program, so such a pair must agree in its version strings instead.
  if (!name.empty() && name == arch_free_name(b.stem)) return true;
  return nonempty_equal(a.product, b.product) && nonempty_equal(a.description, b.description);
}

std::optional<std::size_t> preferred_twin(std::span<const BuildFacts> builds, std::size_t index,
                                          std::uint16_t processor_architecture) {
  const BuildFacts& build = builds[index];
  std::optional<std::size_t> best;
  for (std::size_t i = 0; i < builds.size(); ++i) {
    if (i == index || !builds[i].machine || !are_twins(build, builds[i])) continue;
    if (!prefers(*builds[i].machine, build.machine, processor_architecture)) continue;
    // With x86, x64 and ARM64 twins on an ARM64 computer, the x86 build (rank 2) first finds x64
    // (rank 1) and then trades it for ARM64 (rank 0).
    if (!best || prefers(*builds[i].machine, builds[*best].machine, processor_architecture)) best = i;
  }
  return best;
}

std::optional<std::uint16_t> arch_folder_machine(std::string_view name) {
  const std::string lower = ascii_lower(name);
  constexpr std::array<std::string_view, 6> kX86 = {"x86", "win32", "32bit", "bin32", "i386", "ia32"};
  constexpr std::array<std::string_view, 5> kX64 = {"x64", "amd64", "win64", "64bit", "bin64"};
  if (is_one_of(lower, kX86)) return kMachineX86;
  if (is_one_of(lower, kX64)) return kMachineX64;
  if (lower == "arm64") return kMachineArm64;
  return std::nullopt;
}

std::optional<std::size_t> most_native(std::span<const std::optional<std::uint16_t>> machines,
                                       std::uint16_t processor_architecture) {
  std::optional<std::size_t> best;
  for (std::size_t i = 0; i < machines.size(); ++i) {
    if (!machines[i]) continue;
    // The first pick only has to be runnable; later ones must rank strictly better. On an x64
    // computer, x86, unknown, x64 picks index 0, then index 2.
    if (best ? prefers(*machines[i], machines[*best], processor_architecture)
             : native_rank(*machines[i], processor_architecture).has_value()) {
      best = i;
    }
  }
  return best;
}

}  // namespace pinwright
