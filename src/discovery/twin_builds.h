// Builds of one program for several processors. Portable programs often
// ship an x86 and an x64 build side by side (tool.exe and tool64.exe,
// name-x86.exe and name-x64.exe) or in folders named for the processor
// (x86\, x64\). One program wants one shortcut: to the build this computer
// runs natively. The rules here are pure; the processor architecture is a
// parameter (GetNativeSystemInfo's wProcessorArchitecture), so that they can
// be tried for any computer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pinwright {

// PROCESSOR_ARCHITECTURE_INTEL, _AMD64 and _ARM64.
inline constexpr std::uint16_t kProcessorIntel = 0;
inline constexpr std::uint16_t kProcessorAmd64 = 9;
inline constexpr std::uint16_t kProcessorArm64 = 12;

// How well a computer of `processor_architecture` runs a build for
// `machine`: 0 natively, higher numbers through emulation (x86 on x64; x64,
// then x86, on ARM64); nothing when it cannot run it at all.
std::optional<int> native_rank(std::uint16_t machine, std::uint16_t processor_architecture);

// Whether a computer prefers a build for `machine` to one for `other`: it
// runs it, and more natively than `other` (or `other` not at all).
bool prefers(std::uint16_t machine, std::optional<std::uint16_t> other, std::uint16_t processor_architecture);

// The name of an executable (its file stem) lowercased ASCII-wise with its
// architecture tags removed: "x64", "x86", "amd64", "i686", "win32", "32",
// "64", "64bit" and the like, as words of their own ("name-x64",
// "clipboard_x86_64", "app x86 setup") or at the end ("tool64",
// "notifu64"). What is left of the words is joined without separators.
std::string arch_free_name(std::string_view stem);

// What tells builds of one program apart and alike.
struct BuildFacts {
  std::string stem;                        // the file stem, as text
  std::optional<std::uint16_t> machine;    // nothing when unreadable
  std::optional<std::string> product;      // the version resource's ProductName
  std::optional<std::string> description;  // and its FileDescription
};

// Whether two executables of one folder are builds of one program for
// different processors: their machines are known and differ, and either
// their names are equal without architecture tags (and not empty), or both
// carry the same non-empty product name and the same non-empty description.
bool are_twins(const BuildFacts& a, const BuildFacts& b);

// The twin that build `index` of one folder gives way to: of its twins that
// the computer prefers to it, the one it prefers most (the first met on a
// tie); nothing when no twin is preferred. A build for a processor the
// computer cannot run gives way to any twin it can.
std::optional<std::size_t> preferred_twin(std::span<const BuildFacts> builds, std::size_t index,
                                          std::uint16_t processor_architecture);

// The machine a folder's name announces for the builds in it: x86, x64,
// amd64, arm64, win32, win64, 32bit, 64bit, bin32, bin64, i386, ia32 (any
// letter case); nothing for any other name.
std::optional<std::uint16_t> arch_folder_machine(std::string_view name);

// Of builds for `machines` (one each; nothing: unknown), the index of the one
// the computer runs most natively, the first on a tie; nothing when it runs
// none of them.
std::optional<std::size_t> most_native(std::span<const std::optional<std::uint16_t>> machines,
                                       std::uint16_t processor_architecture);

}  // namespace pinwright
