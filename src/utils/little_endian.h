// Little-endian integers in byte ranges, as PE files and version resources
// store them, read the same on any processor.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>

namespace pinwright {

// The little-endian integer at `offset` of `bytes`; the caller has checked
// that it lies within them.
template <typename T>
T read_le(std::span<const std::byte> bytes, std::uint64_t offset) {
  assert(offset <= bytes.size() && sizeof(T) <= bytes.size() - offset);
  T value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    value = static_cast<T>(value |
                           static_cast<T>(std::to_integer<T>(bytes[static_cast<std::size_t>(offset) + i]) << (8 * i)));
  }
  return value;
}

inline std::uint16_t read16(std::span<const std::byte> bytes, std::uint64_t offset) {
  return read_le<std::uint16_t>(bytes, offset);
}
inline std::uint32_t read32(std::span<const std::byte> bytes, std::uint64_t offset) {
  return read_le<std::uint32_t>(bytes, offset);
}
inline std::uint64_t read64(std::span<const std::byte> bytes, std::uint64_t offset) {
  return read_le<std::uint64_t>(bytes, offset);
}

}  // namespace pinwright
