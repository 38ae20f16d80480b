// What an executable file says about itself to the system: graphical or
// console, machine type and Authenticode certificate table from its PE
// headers, what it links, and whether it carries icons. Each header probe,
// and the probe of the links, maps the file read-only, reads it (see
// pe_image.h and pe_links.h) and releases it before returning.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "executable/pe_links.h"
#include "utils/result.h"

namespace pinwright {

// Whether `path` is a GUI program (Subsystem 2). Errors: the system's text
// when the file cannot be opened or mapped, otherwise the texts of
// `image_is_gui`. An empty file is "file too small to be a valid PE".
Result<bool> probe_subsystem(const std::filesystem::path& path);

// The COFF machine type of `path` (kMachineX86, kMachineX64, kMachineArm64 or
// any other value unchanged). Errors as for `probe_subsystem`.
Result<std::uint16_t> probe_machine(const std::filesystem::path& path);

// Whether `path` carries a non-empty, well-formed certificate table; false on
// every failure (see `image_has_certificate_table`).
bool has_certificate_table(const std::filesystem::path& path);

// The header facts from a single mapping of the file, the first three each
// exactly what its own probe would return, and the CLR header's flags of a
// .NET program (see `image_clr_flags`).
struct PeFacts {
  Result<bool> gui;
  Result<std::uint16_t> machine;
  bool certificate_table = false;
  std::optional<std::uint32_t> clr_flags;
  std::optional<std::string> open_error;  // the file could not be opened or mapped
};
PeFacts probe_pe_facts(const std::filesystem::path& path);

// What `path` links (see `read_executable_links`); nothing when the file
// cannot be opened or mapped.
std::optional<ExecutableLinks> probe_links(const std::filesystem::path& path);

// How many icons the shell finds in `path`; 0 for a damaged file.
unsigned icon_count(const std::filesystem::path& path);

// This computer's own processor architecture, as GetNativeSystemInfo gives
// it (PROCESSOR_ARCHITECTURE_AMD64 is 9); see `machine_matches`.
std::uint16_t native_processor_architecture();

}  // namespace pinwright
