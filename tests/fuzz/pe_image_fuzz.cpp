// Fuzz target for the PE header parser: any bytes are a result or an error,
// never a read outside the input. A libFuzzer target with clang, otherwise
// a program that replays the files it is given (replay_main.cpp).
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "executable/pe_image.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly `size` bytes, so that the sanitizers see any read
  // beyond the end.
  const std::vector<std::byte> bytes(reinterpret_cast<const std::byte*>(data),
                                     reinterpret_cast<const std::byte*>(data) + size);
  const std::span<const std::byte> image(bytes);
  for (const bool certificates : {false, true}) {
    (void)pinwright::parse_pe_image(image, {certificates, certificates});
  }
  const auto gui = pinwright::image_is_gui(image);
  const auto machine = pinwright::image_machine(image);
  const bool certificate = pinwright::image_has_certificate_table(image);
  const auto clr_flags = pinwright::image_clr_flags(image);
  // A file whose machine cannot be read has no readable subsystem, no
  // certificate table and no CLR header either.
  pinwright::fuzz::check(machine.ok() || !gui.ok(), "a subsystem read where the machine could not be");
  pinwright::fuzz::check(machine.ok() || (!certificate && !clr_flags), "header facts where the machine could not be");
  return 0;
}
