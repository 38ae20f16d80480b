/*
 * Applies the twin rules to executables on disk, once for a whole folder and once for a candidate
 * already chosen by recognition. Both ways look at the machines in the headers first and ask for
 * version strings only when the machines leave a twin possible. The folder-wide function only
 * reports who gives way, while the other changes the decision in place and returns the index it
 * replaced.
 */
#include "discovery/twin_choice.h"

#include <algorithm>

#include "discovery/twin_builds.h"
#include "utils/path_identity.h"
#include "utils/path_text.h"

namespace pinwright {

namespace fs = std::filesystem;

namespace {

// The facts of `executable` that tell twins, the version strings only when
// `with_version`.
BuildFacts build_facts(ExecutableRecords& records, const fs::path& executable, bool with_version) {
  ExecutableRecord& record = records.of(executable);
  BuildFacts facts{path_text(executable.stem()), record.headers().machine, {}, {}};
  if (with_version) {
    const ExecutableFacts& version = record.version();
    facts.product = version.product_name;
    facts.description = version.file_description;
  }
  return facts;
}

bool machines_differ(std::span<const BuildFacts> builds) {
  std::optional<std::uint16_t> first;
  for (const BuildFacts& build : builds) {
    if (!build.machine) continue;
    // Every known machine before this one was equal, or the loop would have returned, so comparing
    // with the latest is enough.
    if (first && *first != *build.machine) return true;
    first = build.machine;
  }
  return false;
}

}  // namespace

std::vector<std::optional<std::size_t>> twins_giving_way(std::span<const fs::path> executables,
                                                         ExecutableRecords& records,
                                                         std::uint16_t processor_architecture,
                                                         const std::function<bool(const fs::path&)>& pinned) {
  std::vector<std::optional<std::size_t>> giving_way(executables.size());
  if (executables.size() < 2) return giving_way;
  std::vector<BuildFacts> builds;
  for (const fs::path& executable : executables) builds.push_back(build_facts(records, executable, false));
  if (!machines_differ(builds)) return giving_way;
  // The facts are gathered again in the same order, now with version strings, so an index still
  // means the same executable in both lists.
  for (std::size_t i = 0; i < builds.size(); ++i) builds[i] = build_facts(records, executables[i], true);
  for (std::size_t i = 0; i < builds.size(); ++i) {
    // An empty `pinned` function pins nothing. A pinned executable stays in `builds`, so others
    // can still give way to it.
    if (!pinned || !pinned(executables[i])) giving_way[i] = preferred_twin(builds, i, processor_architecture);
  }
  return giving_way;
}

std::optional<std::size_t> give_way_to_native_twin(RecognitionDecision& decision, ExecutableRecords& records,
                                                   std::uint16_t processor_architecture) {
  if (!decision.chosen) return std::nullopt;
  const std::size_t chosen = *decision.chosen;
  const ScoredCandidate& candidate = decision.candidates[chosen];
  if (candidate.evidence.config_match) return std::nullopt;
  const auto chosen_machine = records.of(candidate.path).headers().machine;
  // Only candidates of its own folder that the computer prefers to it can
  // be its native twin; their version strings are read only then.
  std::vector<std::size_t> rivals;
  for (std::size_t i = 0; i < decision.candidates.size(); ++i) {
    const fs::path& path = decision.candidates[i].path;
    if (i == chosen || !same_path(path.parent_path(), candidate.path.parent_path())) continue;
    const auto machine = records.of(path).headers().machine;
    // When the chosen machine is unknown, every runnable neighbour passes here, but are_twins
    // needs both machines and turns them all down later.
    if (machine && prefers(*machine, chosen_machine, processor_architecture)) rivals.push_back(i);
  }
  if (rivals.empty()) return std::nullopt;
  // The chosen candidate takes index 0 and the rivals follow, so rival k sits at k + 1.
  std::vector<BuildFacts> builds{build_facts(records, candidate.path, true)};
  for (const std::size_t i : rivals) builds.push_back(build_facts(records, decision.candidates[i].path, true));
  const auto twin = preferred_twin(builds, 0, processor_architecture);
  if (!twin) return std::nullopt;
  // preferred_twin skips the index it is asked about, so the twin is at least 1 and the
  // subtraction cannot wrap: twin 2 is rivals[1].
  decision.chosen = rivals[*twin - 1];
  return chosen;
}

}  // namespace pinwright
