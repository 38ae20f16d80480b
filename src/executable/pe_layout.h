// How a PE image is laid out: the fixed places of its header fields, its
// headers as far as they are sound, and the map from relative virtual
// addresses to the bytes of the file. The readers of pe_image.cpp and
// pe_links.cpp share it; nothing outside this folder includes it.
//
// Every offset and size read from an image is hostile: each read goes
// through `slice` or the map's ranges, and no arithmetic on file values can
// wrap.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "utils/little_endian.h"
#include "utils/result.h"

namespace pinwright::pe_layout {

using Bytes = std::span<const std::byte>;

inline constexpr std::uint16_t kDosSignature = 0x5A4D;     // "MZ"
inline constexpr std::uint32_t kPeSignature = 0x00004550;  // "PE\0\0"
inline constexpr std::uint64_t kDosHeaderSize = 64;
inline constexpr std::uint64_t kPeOffsetField = 0x3C;  // e_lfanew
// Behind e_lfanew: the signature, then the 20-byte COFF file header.
inline constexpr std::uint64_t kSignatureAndCoffSize = 24;
inline constexpr std::uint64_t kMachineField = 4;
inline constexpr std::uint64_t kSectionCountField = 6;
inline constexpr std::uint64_t kOptionalHeaderSizeField = 20;
// Subsystem lies at offset 68 of the optional header in PE32 and PE32+ alike.
inline constexpr std::uint64_t kSubsystemField = 68;
inline constexpr std::uint64_t kSizeOfHeadersField = 60;
inline constexpr std::uint64_t kSectionHeaderSize = 40;
inline constexpr std::uint64_t kDataDirectorySize = 8;
inline constexpr std::uint32_t kMaxDataDirectories = 16;

inline constexpr std::uint16_t kMagicPe32 = 0x10B;
inline constexpr std::uint16_t kMagicPe32Plus = 0x20B;

inline constexpr std::size_t kExportDirectory = 0;
inline constexpr std::size_t kImportDirectory = 1;
inline constexpr std::size_t kResourceDirectory = 2;
inline constexpr std::size_t kCertificateDirectory = 4;
inline constexpr std::size_t kDebugDirectory = 6;
inline constexpr std::size_t kTlsDirectory = 9;
inline constexpr std::size_t kClrDirectory = 14;

// IMAGE_COR20_HEADER: its size, and where its Flags lie.
inline constexpr std::uint64_t kClrHeaderSize = 72;
inline constexpr std::uint64_t kClrFlagsField = 16;

// IMAGE_IMPORT_DESCRIPTOR
inline constexpr std::uint64_t kImportDescriptorSize = 20;

// The `length` bytes of `bytes` at `offset`, when all of them are there.
inline std::optional<Bytes> slice(Bytes bytes, std::uint64_t offset, std::uint64_t length) {
  if (offset > bytes.size() || length > bytes.size() - offset) return std::nullopt;
  return bytes.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
}

struct DataDirectory {
  std::uint32_t address = 0;  // An RVA; a file offset for the certificate table.
  std::uint32_t size = 0;
};

struct OptionalHeader {
  bool pe32_plus = false;
  std::uint16_t subsystem = 0;
  std::uint64_t image_base = 0;
  std::uint32_t size_of_headers = 0;
  std::array<DataDirectory, kMaxDataDirectories> directories{};
};

// The fixed part and the data directories of an optional header; fails on
// an unknown magic, a header too small for its magic and more data
// directories than there may be or than the header holds.
Result<OptionalHeader> parse_optional_header(Bytes header);

struct Section {
  std::uint32_t virtual_address = 0;
  std::uint64_t mapped_size = 0;  // Bytes of the section that the file supplies.
  std::uint32_t raw_offset = 0;
  std::uint32_t raw_size = 0;     // as the section header claims
  std::uint32_t memory_size = 0;  // Bytes the loader reserves for it, zero-filled past the file's.
};

// Finds the file bytes behind relative virtual addresses the way the loader
// lays an image out: the headers at address 0, then each section's raw data
// at its virtual address. Memory that a section only zero-fills has no bytes
// in the file and does not resolve.
class AddressMap {
 public:
  AddressMap(Bytes file, std::uint32_t size_of_headers, Bytes section_table) : file_(file) {
    headers_end_ = std::min<std::uint64_t>(size_of_headers, file.size());
    const std::size_t count = section_table.size() / kSectionHeaderSize;
    sections_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      const Bytes header = section_table.subspan(i * kSectionHeaderSize, kSectionHeaderSize);
      const std::uint32_t virtual_size = read32(header, 8);
      const std::uint32_t raw_size = read32(header, 16);
      const std::uint32_t extent = virtual_size != 0 ? virtual_size : raw_size;
      sections_.push_back({read32(header, 12), std::min(extent, raw_size), read32(header, 20), raw_size, extent});
    }
    std::stable_sort(sections_.begin(), sections_.end(),
                     [](const Section& a, const Section& b) { return a.virtual_address < b.virtual_address; });
  }

  // The file bytes from `rva` to the end of the headers or section data that
  // hold it.
  std::optional<Bytes> from(std::uint32_t rva) const {
    if (rva < headers_end_) return slice(file_, rva, headers_end_ - rva);
    auto next = std::upper_bound(sections_.begin(), sections_.end(), rva,
                                 [](std::uint32_t value, const Section& s) { return value < s.virtual_address; });
    if (next == sections_.begin()) return std::nullopt;
    const Section& section = *(next - 1);
    const std::uint64_t delta = rva - section.virtual_address;
    if (delta >= section.mapped_size) return std::nullopt;
    const std::uint64_t start = section.raw_offset + delta;
    const std::uint64_t end = std::min<std::uint64_t>(section.raw_offset + section.mapped_size, file_.size());
    if (start >= end) return std::nullopt;
    return slice(file_, start, end - start);
  }

  // Whether the `length` bytes from `rva` lie in the memory of one section,
  // file-backed or zero-filled. The loader gives a section without raw data
  // (SizeOfRawData 0, as linkers write a .tls or .bss section) its memory
  // all the same, filled with zeros.
  bool in_memory(std::uint32_t rva, std::uint64_t length) const {
    if (rva < headers_end_) return length <= headers_end_ - rva;
    auto next = std::upper_bound(sections_.begin(), sections_.end(), rva,
                                 [](std::uint32_t value, const Section& s) { return value < s.virtual_address; });
    if (next == sections_.begin()) return false;
    const Section& section = *(next - 1);
    const std::uint64_t delta = rva - section.virtual_address;
    return delta < section.memory_size && length <= section.memory_size - delta;
  }

  // Whether the raw data of every section lies inside the file: a file cut
  // short loses the end of its last sections.
  bool sections_complete() const {
    return std::all_of(sections_.begin(), sections_.end(), [&](const Section& s) {
      return std::uint64_t{s.raw_offset} + s.raw_size <= file_.size() || s.raw_size == 0;
    });
  }

  // Exactly `length` bytes from `rva`, all inside one region of the file.
  std::optional<Bytes> range(std::uint32_t rva, std::uint64_t length) const {
    const auto bytes = from(rva);
    if (!bytes) return std::nullopt;
    return slice(*bytes, 0, length);
  }

 private:
  Bytes file_;
  std::uint64_t headers_end_ = 0;
  std::vector<Section> sections_;
};

inline bool present(const DataDirectory& directory) { return directory.address != 0 && directory.size != 0; }

// The headers of an image as far as they are sound: the signatures, the
// COFF header, the optional header and the section table, each read only
// when everything before it lies inside the file.
struct ImageHeaders {
  std::uint16_t machine = 0;
  std::optional<OptionalHeader> optional;  // nothing when there is none or it is unsound
  std::optional<Error> optional_error;     // why an optional header that is there is unsound
  std::optional<Bytes> section_table;      // nothing when the file cuts it off
};

// The headers of `image` (see ImageHeaders). Fails when the DOS header, the
// PE signature, the COFF header or the optional header is cut off, or a
// signature is wrong.
Result<ImageHeaders> read_headers(Bytes image);

}  // namespace pinwright::pe_layout
