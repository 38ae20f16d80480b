// Fuzz target for the reader of what an executable links: any bytes give
// links within their limits, never a read outside the input. A libFuzzer
// target with clang, otherwise a program that replays the files it is given
// (replay_main.cpp).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "executable/pe_image.h"
#include "executable/pe_links.h"
#include "fuzz_check.h"

namespace {

bool names_sound(const std::vector<std::string>& names) {
  return std::all_of(names.begin(), names.end(), [](const std::string& name) {
    return !name.empty() && name.size() <= pinwright::kMaxLinkNameLength && name.find('\0') == std::string::npos;
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly `size` bytes, so that the sanitizers see any read
  // beyond the end.
  const std::vector<std::byte> bytes(reinterpret_cast<const std::byte*>(data),
                                     reinterpret_cast<const std::byte*>(data) + size);
  const std::span<const std::byte> image(bytes);
  const pinwright::ExecutableLinks links = pinwright::read_executable_links(image);

  using pinwright::fuzz::check;
  check(links.dlls.size() <= pinwright::kMaxLinkedDlls, "more DLLs than the limit");
  check(links.user32_functions.size() <= pinwright::kMaxImportedFunctions, "more functions than the limit");
  check(links.assembly_references.size() <= pinwright::kMaxAssemblyReferences, "more references than the limit");
  check(names_sound(links.dlls) && names_sound(links.user32_functions) && names_sound(links.assembly_references),
        "an empty, overlong or NUL-holding name");
  check(std::none_of(links.dlls.begin(), links.dlls.end(),
                     [](const std::string& dll) {
                       return std::any_of(dll.begin(), dll.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
                     }),
        "a DLL name not lowercased");
  check(links.user32_functions.empty() ||
            std::find(links.dlls.begin(), links.dlls.end(), "user32.dll") != links.dlls.end(),
        "user32.dll functions without user32.dll");
  // A file whose machine cannot be read is no PE image and links nothing.
  check(pinwright::image_machine(image).ok() || links == pinwright::ExecutableLinks{},
        "links where the machine could not be read");
  return 0;
}
