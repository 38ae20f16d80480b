// The one way a fuzz target reports a broken promise: a line naming the
// target and what went wrong (scripts/dev lists findings by it), then an
// abort, which libFuzzer keeps as a finding with its input. The build names
// each target in PINWRIGHT_FUZZ_TARGET.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace pinwright::fuzz {

inline void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "%s: %s\n", PINWRIGHT_FUZZ_TARGET, what);
    std::abort();
  }
}

}  // namespace pinwright::fuzz
