/*
 * Every probe here opens its own mapping, passes the bytes to a parser that knows nothing of
 * files, and returns a result that outlives the mapping. Only the icon count goes on to the shell,
 * once the bounds check has passed.
 */
#include "platform/win32.h"  // before the other Windows headers

#include <shellapi.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "executable/pe_image.h"
#include "executable/pe_links.h"
#include "executable/pe_probe.h"
#include "platform/mapped_file.h"

namespace pinwright {

Result<bool> probe_subsystem(const std::filesystem::path& path) {
  const auto file = MappedFile::open(path);
  if (!file) return file.error();
  return image_is_gui(file->bytes());
}

Result<std::uint16_t> probe_machine(const std::filesystem::path& path) {
  const auto file = MappedFile::open(path);
  if (!file) return file.error();
  return image_machine(file->bytes());
}

bool has_certificate_table(const std::filesystem::path& path) {
  const auto file = MappedFile::open(path);
  return file && image_has_certificate_table(file->bytes());
}

PeFacts probe_pe_facts(const std::filesystem::path& path) {
  const auto file = MappedFile::open(path);
  // The one open failure fills both results, and its message also goes in `open_error`.
  if (!file) return {file.error(), file.error(), false, std::nullopt, file.error().message};
  // `open_error` stays empty even if the parsers reject the bytes, so it tells an unopenable file
  // from a malformed one.
  return {image_is_gui(file->bytes()), image_machine(file->bytes()), image_has_certificate_table(file->bytes()),
          image_clr_flags(file->bytes()), std::nullopt};
}

std::optional<ExecutableLinks> probe_links(const std::filesystem::path& path) {
  const auto file = MappedFile::open(path);
  if (!file) return std::nullopt;
  return read_executable_links(file->bytes());
}

unsigned icon_count(const std::filesystem::path& path) {
  // The shell's icon reader trusts the file; a damaged one must not reach it.
  if (const auto file = MappedFile::open(path); !file || !check_resource_bounds(file->bytes()).icons) return 0;
  // Index -1 with null arrays makes the shell return the count and extract nothing, so no icon
  // handles need destroying. The mapping's scope ended with the `if`.
  return ExtractIconExW(path.c_str(), -1, nullptr, nullptr, 0);
}

std::uint16_t native_processor_architecture() {
  static const std::uint16_t architecture = [] {
    SYSTEM_INFO info{};
    // A 32-bit build on x64 Windows gets 9 here, where GetSystemInfo would give 0.
    GetNativeSystemInfo(&info);
    return info.wProcessorArchitecture;
  }();
  return architecture;
}

}  // namespace pinwright
