// The twin rules of twin_builds.h applied to the executables discovery
// meets, their facts read through the run's executable records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "discovery/recognition.h"
#include "executable/executable_record.h"

namespace pinwright {

// For each of `executables`, all directly in one folder, the index of the
// twin it gives way to (preferred_twin), or nothing. An executable for which
// `pinned` holds (one the configuration names) never gives way. Version
// resources are read only when two of the executables are for different
// processors.
std::vector<std::optional<std::size_t>> twins_giving_way(
    std::span<const std::filesystem::path> executables, ExecutableRecords& records,
    std::uint16_t processor_architecture, const std::function<bool(const std::filesystem::path&)>& pinned);

// When the candidate `decision` chose has a twin among the candidates of its
// own folder that the computer prefers, that twin becomes the choice: the
// score judged that the folder holds a program, and the twin is the same
// program. Returns the candidate so passed over. A candidate the
// configuration names is kept.
std::optional<std::size_t> give_way_to_native_twin(RecognitionDecision& decision, ExecutableRecords& records,
                                                   std::uint16_t processor_architecture);

}  // namespace pinwright
