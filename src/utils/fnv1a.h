// The 64-bit FNV-1a hash, fed in pieces: enough to tell that bytes changed,
// no defence against someone who makes two inputs collide on purpose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace pinwright {

class Fnv1a64 {
 public:
  void add(std::span<const std::byte> bytes) {
    constexpr std::uint64_t kPrime = 0x100000001b3;
    for (const std::byte b : bytes) {
      state_ ^= static_cast<std::uint64_t>(b);
      state_ *= kPrime;
    }
  }
  void add(std::string_view text) { add(std::as_bytes(std::span(text.data(), text.size()))); }
  std::uint64_t value() const { return state_; }

 private:
  std::uint64_t state_ = 0xcbf29ce484222325;  // the offset basis
};

// The hash of `bytes` in one piece.
inline std::uint64_t fnv1a64(std::span<const std::byte> bytes) {
  Fnv1a64 hash;
  hash.add(bytes);
  return hash.value();
}

}  // namespace pinwright
