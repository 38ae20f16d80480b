// A small PE image built in memory for the tests of the readers of PE
// images (pe_image.h, pe_links.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "executable/pe_image.h"

namespace pinwright {

// A small, valid PE image built in memory: DOS header with e_lfanew 0x80,
// COFF header, optional header with 16 data directories, one section at RVA
// 0x1000 whose 0x200 raw bytes lie at file offset 0x200. Tests place tables in
// the section and then damage single fields.
class TestImage {
 public:
  static constexpr std::size_t kPeOffset = 0x80;
  static constexpr std::size_t kOptionalOffset = kPeOffset + 24;
  static constexpr std::uint32_t kSectionRva = 0x1000;
  static constexpr std::size_t kSectionFileOffset = 0x200;
  static constexpr std::size_t kSectionSize = 0x200;

  explicit TestImage(bool pe32_plus = true, std::uint16_t machine = kMachineX64, std::uint16_t subsystem = 2)
      : pe32_plus_(pe32_plus), bytes_(kSectionFileOffset + kSectionSize) {
    put16(0, 0x5A4D);
    put32(0x3C, kPeOffset);
    put32(kPeOffset, 0x00004550);
    put16(kPeOffset + 4, machine);
    put16(kPeOffset + 6, 1);  // NumberOfSections
    put16(kPeOffset + 20, static_cast<std::uint16_t>(fixed_size() + 16 * 8));
    put16(kOptionalOffset, pe32_plus ? 0x20B : 0x10B);
    if (pe32_plus) {
      put64(kOptionalOffset + 24, kImageBase);
    } else {
      put32(kOptionalOffset + 28, static_cast<std::uint32_t>(kImageBase));
    }
    put32(kOptionalOffset + 60, 0x200);  // SizeOfHeaders
    put16(kOptionalOffset + 68, subsystem);
    put32(directory_count_offset(), 16);
    const std::size_t section = section_header_offset();
    put32(section + 8, kSectionSize);  // VirtualSize
    put32(section + 12, kSectionRva);
    put32(section + 16, kSectionSize);  // SizeOfRawData
    put32(section + 20, kSectionFileOffset);
  }

  static constexpr std::uint64_t kImageBase = 0x140000000;

  std::size_t fixed_size() const { return pe32_plus_ ? 112 : 96; }
  std::size_t directory_count_offset() const { return kOptionalOffset + (pe32_plus_ ? 108 : 92); }
  std::size_t section_header_offset() const { return kOptionalOffset + get16(kPeOffset + 20); }
  std::size_t directory_offset(int index) const { return kOptionalOffset + fixed_size() + 8 * index; }
  static std::size_t file_offset(std::uint32_t rva) { return kSectionFileOffset + (rva - kSectionRva); }

  void set_directory(int index, std::uint32_t address, std::uint32_t size) {
    put32(directory_offset(index), address);
    put32(directory_offset(index) + 4, size);
  }

  // Makes the section hold `size` bytes in memory and in the file; tables
  // added behind it (a certificate table) are lost.
  void grow_section(std::size_t size) {
    bytes_.resize(kSectionFileOffset + size);
    put32(section_header_offset() + 8, static_cast<std::uint32_t>(size));
    put32(section_header_offset() + 16, static_cast<std::uint32_t>(size));
  }

  // Writes `text` and a NUL at `offset`.
  void put_string(std::size_t offset, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) bytes_.at(offset + i) = static_cast<std::uint8_t>(text[i]);
    bytes_.at(offset + text.size()) = 0;
  }

  // Appends a certificate table of one entry of `length` bytes and points
  // data directory 4 at it.
  void add_certificate(std::uint32_t length = 16, std::uint16_t revision = 0x0200, std::uint16_t type = 2) {
    const std::size_t offset = bytes_.size();
    bytes_.resize(offset + std::max<std::size_t>(8, (length + 7) / 8 * 8));
    put32(offset, length);
    put16(offset + 4, revision);
    put16(offset + 6, type);
    set_directory(4, static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(bytes_.size() - offset));
  }

  void put16(std::size_t offset, std::uint16_t value) { put(offset, value, 2); }
  void put32(std::size_t offset, std::uint32_t value) { put(offset, value, 4); }
  void put64(std::size_t offset, std::uint64_t value) { put(offset, value, 8); }
  void put_va(std::size_t offset, std::uint64_t value) {
    if (pe32_plus_) {
      put64(offset, value);
    } else {
      put32(offset, static_cast<std::uint32_t>(value));
    }
  }
  std::uint16_t get16(std::size_t offset) const {
    return static_cast<std::uint16_t>(bytes_.at(offset) | bytes_.at(offset + 1) << 8);
  }

  bool pe32_plus() const { return pe32_plus_; }
  std::vector<std::uint8_t>& bytes() { return bytes_; }
  std::span<const std::byte> span() const { return std::as_bytes(std::span(bytes_)); }

 private:
  void put(std::size_t offset, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes_.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
  }

  bool pe32_plus_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace pinwright
