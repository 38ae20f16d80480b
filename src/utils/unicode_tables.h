// The Unicode tables behind utils/unicode.h, generated into
// unicode_tables.cpp by tools/gen_unicode_tables.py. Only unicode.cpp reads
// them.
#pragma once

#include <cstdint>
#include <span>

namespace pinwright::unicode_tables {

// Code points `first` to `last`, both included.
struct Range {
  char32_t first;
  char32_t last;
};

// Every `stride`-th code point from `first` to `last` maps to itself plus
// `delta`; the code points skipped by a stride of 2 have no mapping.
struct CaseRun {
  char32_t first;
  char32_t last;
  std::int32_t delta;
  std::uint8_t stride;
};

// A code point whose case mapping has two or three code points; unused
// places of `mapping` are 0.
struct MultiCase {
  char32_t code_point;
  char32_t mapping[3];
};

// Sorted, disjoint ranges.
extern const std::span<const Range> kWhiteSpace;
extern const std::span<const Range> kAlphabetic;
extern const std::span<const Range> kNumeric;  // general category Nd, Nl or No
extern const std::span<const Range> kCased;
extern const std::span<const Range> kCaseIgnorable;

// Sorted, disjoint runs of single code point mappings.
extern const std::span<const CaseRun> kUpper;
extern const std::span<const CaseRun> kLower;

// Sorted by code point; they take precedence over the runs.
extern const std::span<const MultiCase> kUpperMulti;
extern const std::span<const MultiCase> kLowerMulti;

}  // namespace pinwright::unicode_tables
