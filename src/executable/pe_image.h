// Facts from the headers of a Windows executable (Portable Executable image),
// read from its bytes. Nothing here touches a file: the Windows probes in
// pe_probe.h map the file and hand its bytes over, and the tests hand over
// images built in memory.
//
// Every offset and size inside an image is treated as hostile: all reads are
// range-checked against the byte span, and no arithmetic on file values can
// wrap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "utils/result.h"

namespace pinwright {

// COFF machine types the program tells apart; every other value passes
// through unchanged.
inline constexpr std::uint16_t kMachineX86 = 0x014C;
inline constexpr std::uint16_t kMachineX64 = 0x8664;
inline constexpr std::uint16_t kMachineArm64 = 0xAA64;

// Flags of the CLR header of a .NET image (COMIMAGE_FLAGS_ILONLY,
// _32BITREQUIRED and _32BITPREFERRED).
inline constexpr std::uint32_t kClrFlagIlOnly = 0x00000001;
inline constexpr std::uint32_t kClrFlag32BitRequired = 0x00000002;
inline constexpr std::uint32_t kClrFlag32BitPreferred = 0x00020000;

// IMAGE_SUBSYSTEM_WINDOWS_GUI; every other subsystem counts as not graphical.
inline constexpr std::uint16_t kSubsystemWindowsGui = 2;

struct PeParseOptions {
  // Walk the attribute certificate table (data directory 4) and reject an
  // image whose table lies outside the file or is not a well-formed sequence
  // of WIN_CERTIFICATE entries.
  bool parse_attribute_certificates = false;
  // Resolve the TLS directory (data directory 9), its template data and its
  // callback array, and reject an image where they do not resolve. The
  // template data may lie in memory that a section only zero-fills, as the
  // loader allows.
  bool parse_tls_data = false;
};

struct PeHeaderFacts {
  std::uint16_t machine = 0;
  bool has_optional_header = false;
  // The optional header's Subsystem; 0 when there is no optional header.
  std::uint16_t subsystem = 0;
  // The size recorded in data directory 4 (Certificate Table); 0 when the
  // image has fewer than five data directories or no optional header.
  std::uint32_t certificate_table_size = 0;
};

// Parses `image` strictly as a PE image, resolving relative virtual addresses
// through its section table. Fails on a missing "MZ" or "PE\0\0" signature,
// truncated headers, an optional header that does not fit the file or is too
// small for its magic, an unknown magic, more than 16 data directories or
// more than the optional header holds, a section table cut off by the end of
// the file, and an export, import or debug directory that does not resolve to
// bytes of the file. `options` add the certificate table and the TLS data to
// what must be sound.
Result<PeHeaderFacts> parse_pe_image(std::span<const std::byte> image, const PeParseOptions& options);

// The fallback that reads fields at their fixed offsets behind e_lfanew,
// without any other check. Errors: "file too small to be a valid PE",
// "invalid PE header offset or file truncated", "invalid PE signature".
Result<std::uint16_t> read_machine_directly(std::span<const std::byte> image);

// Like `read_machine_directly`, then whether the Subsystem field is GUI;
// a file that ends before it gives
// "PE optional header too small; cannot determine subsystem".
Result<bool> read_gui_subsystem_directly(std::span<const std::byte> image);

// Whether `image` is a GUI program: the strict parse when it succeeds (an
// error when the image has no optional header), the direct reading otherwise.
Result<bool> image_is_gui(std::span<const std::byte> image);

// The COFF machine type: the strict parse when it succeeds, the direct
// reading otherwise.
Result<std::uint16_t> image_machine(std::span<const std::byte> image);

// Whether `image` has a non-empty, well-formed certificate table (a sequence
// of WIN_CERTIFICATE entries inside the file). Only the headers that locate
// the table must be sound: a file whose sections, imports or TLS data the
// strict parse refuses keeps its signature. The certificates themselves are
// not examined. Every failure gives false.
bool image_has_certificate_table(std::span<const std::byte> image);

// The Flags of the CLR header (data directory 14) of a .NET image; nothing
// when the image has none or it does not lie inside the file. Like the
// certificate table, this needs only the headers and the section table.
std::optional<std::uint32_t> image_clr_flags(std::span<const std::byte> image);

// Whether an image with COFF machine `machine` and CLR header flags
// `clr_flags` is a .NET program built for any CPU: IL only, for x86, and
// neither requiring nor preferring 32 bits. Windows runs such a program as
// a native process, 64-bit on x64 and ARM64.
bool is_any_cpu_image(std::uint16_t machine, std::optional<std::uint32_t> clr_flags);

// Which resources of `image` the system may be asked to read. The system's
// own readers (the version and icon functions) trust the file and fault on
// damaged ones, so they are given only files where this holds: the image
// parses strictly, every section's raw data lies inside the file, and every
// table, data entry and data block on the way to resources of that kind
// lies inside it too. A version resource larger than 64 KiB is not believed.
// An image without resources is safe for both.
struct ResourceSafety {
  bool version = false;
  bool icons = false;
};
ResourceSafety check_resource_bounds(std::span<const std::byte> image);

}  // namespace pinwright
