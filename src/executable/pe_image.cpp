#include "executable/pe_image.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <optional>
#include <vector>

#include "utils/little_endian.h"

namespace pinwright {

namespace {

using Bytes = std::span<const std::byte>;

constexpr std::uint16_t kDosSignature = 0x5A4D;     // "MZ"
constexpr std::uint32_t kPeSignature = 0x00004550;  // "PE\0\0"
constexpr std::uint64_t kDosHeaderSize = 64;
constexpr std::uint64_t kPeOffsetField = 0x3C;  // e_lfanew
// Behind e_lfanew: the signature, then the 20-byte COFF file header.
constexpr std::uint64_t kSignatureAndCoffSize = 24;
constexpr std::uint64_t kMachineField = 4;
constexpr std::uint64_t kSectionCountField = 6;
constexpr std::uint64_t kOptionalHeaderSizeField = 20;
// Subsystem lies at offset 68 of the optional header in PE32 and PE32+ alike.
constexpr std::uint64_t kSubsystemField = 68;
constexpr std::uint64_t kSizeOfHeadersField = 60;
constexpr std::uint64_t kSectionHeaderSize = 40;
constexpr std::uint64_t kDataDirectorySize = 8;
constexpr std::uint32_t kMaxDataDirectories = 16;

constexpr std::uint16_t kMagicPe32 = 0x10B;
constexpr std::uint16_t kMagicPe32Plus = 0x20B;

constexpr std::size_t kExportDirectory = 0;
constexpr std::size_t kImportDirectory = 1;
constexpr std::size_t kResourceDirectory = 2;
constexpr std::size_t kCertificateDirectory = 4;
constexpr std::size_t kDebugDirectory = 6;
constexpr std::size_t kTlsDirectory = 9;
constexpr std::size_t kClrDirectory = 14;

// IMAGE_COR20_HEADER: its size, and where its Flags lie.
constexpr std::uint64_t kClrHeaderSize = 72;
constexpr std::uint64_t kClrFlagsField = 16;

constexpr std::uint64_t kResourceTableHeaderSize = 16;
constexpr std::uint64_t kResourceEntrySize = 8;
constexpr std::uint64_t kResourceDataEntrySize = 16;
constexpr std::uint32_t kResourceSubdirectoryFlag = 0x80000000;
constexpr std::uint32_t kResourceTypeIcon = 3;
constexpr std::uint32_t kResourceTypeGroupIcon = 14;
constexpr std::uint32_t kResourceTypeVersion = 16;
// The largest version resource the program believes: real ones take a few
// KiB, and a forged size makes the system allocate whatever it says.
constexpr std::uint32_t kMaxVersionResourceSize = 64 * 1024;

constexpr std::uint64_t kExportDirectorySize = 40;
constexpr std::uint64_t kImportDescriptorSize = 20;
constexpr std::uint64_t kCertificateHeaderSize = 8;
constexpr std::uint16_t kCertificateRevision1 = 0x0100;
constexpr std::uint16_t kCertificateRevision2 = 0x0200;
constexpr std::uint16_t kFirstCertificateType = 1;  // WIN_CERT_TYPE_X509
constexpr std::uint16_t kLastCertificateType = 4;   // WIN_CERT_TYPE_TS_STACK_SIGNED

// The `length` bytes of `bytes` at `offset`, when all of them are there.
std::optional<Bytes> slice(Bytes bytes, std::uint64_t offset, std::uint64_t length) {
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

Result<OptionalHeader> parse_optional_header(Bytes header) {
  if (header.size() < 2) return make_error("optional header too small for its magic");
  OptionalHeader result;
  const std::uint16_t magic = read16(header, 0);
  std::uint64_t fixed_size = 0;
  std::uint64_t directory_count_field = 0;
  if (magic == kMagicPe32) {
    fixed_size = 96;
    directory_count_field = 92;
  } else if (magic == kMagicPe32Plus) {
    result.pe32_plus = true;
    fixed_size = 112;
    directory_count_field = 108;
  } else {
    return make_error("unknown optional header magic");
  }
  if (header.size() < fixed_size) return make_error("optional header too small for its magic");

  result.subsystem = read16(header, kSubsystemField);
  result.image_base = result.pe32_plus ? read64(header, 24) : read32(header, 28);
  result.size_of_headers = read32(header, kSizeOfHeadersField);
  const std::uint32_t directory_count = read32(header, directory_count_field);
  if (directory_count > kMaxDataDirectories) return make_error("too many data directories");
  const auto table = slice(header, fixed_size, directory_count * kDataDirectorySize);
  if (!table) return make_error("data directories do not fit the optional header");
  for (std::uint32_t i = 0; i < directory_count; ++i) {
    result.directories[i] = {read32(*table, i * kDataDirectorySize), read32(*table, i * kDataDirectorySize + 4)};
  }
  return result;
}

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

bool present(const DataDirectory& directory) { return directory.address != 0 && directory.size != 0; }

Result<void> check_exports(const AddressMap& map, const DataDirectory& directory) {
  const auto table = map.range(directory.address, kExportDirectorySize);
  if (!table) return make_error("export directory outside the file");
  const std::uint32_t name = read32(*table, 12);
  const std::uint64_t function_count = read32(*table, 20);
  const std::uint64_t name_count = read32(*table, 24);
  if (name != 0 && !map.range(name, 1)) return make_error("export name outside the file");
  if (function_count != 0 && !map.range(read32(*table, 28), function_count * 4)) {
    return make_error("export address table outside the file");
  }
  if (name_count != 0 &&
      (!map.range(read32(*table, 32), name_count * 4) || !map.range(read32(*table, 36), name_count * 2))) {
    return make_error("export name tables outside the file");
  }
  return {};
}

Result<void> check_imports(const AddressMap& map, const DataDirectory& directory, bool pe32_plus) {
  const auto table = map.from(directory.address);
  if (!table) return make_error("import directory outside the file");
  const std::uint64_t thunk_size = pe32_plus ? 8 : 4;
  for (std::uint64_t offset = 0;; offset += kImportDescriptorSize) {
    const auto descriptor = slice(*table, offset, kImportDescriptorSize);
    if (!descriptor) return make_error("import directory not terminated");
    const std::uint32_t lookup_table = read32(*descriptor, 0);
    const std::uint32_t name = read32(*descriptor, 12);
    const std::uint32_t address_table = read32(*descriptor, 16);
    if (name == 0 && address_table == 0) return {};
    if (!map.range(name, 1) || !map.range(lookup_table != 0 ? lookup_table : address_table, thunk_size)) {
      return make_error("import descriptor points outside the file");
    }
  }
}

Result<void> check_debug(const AddressMap& map, const DataDirectory& directory) {
  if (!map.range(directory.address, directory.size)) return make_error("debug directory outside the file");
  return {};
}

// The TLS directory holds virtual addresses, not relative ones.
Result<void> check_tls(const AddressMap& map, const DataDirectory& directory, const OptionalHeader& header) {
  const std::uint64_t field = header.pe32_plus ? 8 : 4;
  const auto tls = map.range(directory.address, header.pe32_plus ? 40 : 24);
  if (!tls) return make_error("TLS directory outside the file");
  const auto address = [&](std::uint64_t index) {
    return header.pe32_plus ? read64(*tls, index * field) : read32(*tls, index * field);
  };
  const auto to_rva = [&](std::uint64_t va) -> std::optional<std::uint32_t> {
    if (va < header.image_base || va - header.image_base > UINT32_MAX) return std::nullopt;
    return static_cast<std::uint32_t>(va - header.image_base);
  };

  const std::uint64_t data_start = address(0);
  const std::uint64_t data_end = address(1);
  if (data_start != 0 || data_end != 0) {
    const auto rva = to_rva(data_start);
    // The loader copies the template from the mapped image, so it may lie
    // in memory that a section only zero-fills.
    if (!rva || data_end < data_start || !map.in_memory(*rva, data_end - data_start)) {
      return make_error("TLS template data outside the image");
    }
  }
  // The index slot (field 2) is written by the loader and usually lies in
  // zero-filled memory, so it is not required to have bytes in the file.
  const std::uint64_t callbacks = address(3);
  if (callbacks == 0) return {};
  const auto rva = to_rva(callbacks);
  const auto array = rva ? map.from(*rva) : std::nullopt;
  if (!array) return make_error("TLS callback array outside the file");
  for (std::uint64_t offset = 0;; offset += field) {
    const auto entry = slice(*array, offset, field);
    if (!entry) return make_error("TLS callback array not terminated");
    const std::uint64_t callback = header.pe32_plus ? read64(*entry, 0) : read32(*entry, 0);
    if (callback == 0) return {};
    const auto callback_rva = to_rva(callback);
    if (!callback_rva || !map.from(*callback_rva)) return make_error("TLS callback outside the file");
  }
}

// The certificate table is addressed by file offset and is a sequence of
// WIN_CERTIFICATE entries, each starting on an 8-byte boundary.
Result<void> check_certificates(Bytes image, const DataDirectory& directory) {
  if (directory.size == 0) return {};
  const auto table = slice(image, directory.address, directory.size);
  if (!table) return make_error("certificate table outside the file");
  for (std::uint64_t offset = 0; offset < table->size();) {
    const auto header = slice(*table, offset, kCertificateHeaderSize);
    if (!header) return make_error("certificate entry truncated");
    const std::uint32_t length = read32(*header, 0);
    const std::uint16_t revision = read16(*header, 4);
    const std::uint16_t type = read16(*header, 6);
    if (length < kCertificateHeaderSize || length > table->size() - offset) {
      return make_error("certificate entry length out of range");
    }
    if (revision != kCertificateRevision1 && revision != kCertificateRevision2) {
      return make_error("unknown certificate revision");
    }
    if (type < kFirstCertificateType || type > kLastCertificateType) return make_error("unknown certificate type");
    offset = (offset + length + 7) / 8 * 8;
  }
  return {};
}

// The resource tree: tables of entries, each leading to a table one level
// down or, at the third level, to a data entry naming the resource's bytes.
// Offsets inside the tree count from its start.
class ResourceTree {
 public:
  ResourceTree(const AddressMap& map, Bytes tree) : map_(map), tree_(tree) {}

  struct Entry {
    std::uint32_t name = 0;
    std::uint32_t target = 0;
  };

  // The entries of the table at `offset`, when the table and its name
  // strings lie inside the tree.
  std::optional<std::vector<Entry>> table(std::uint32_t offset) const {
    const auto header = slice(tree_, offset, kResourceTableHeaderSize);
    if (!header) return std::nullopt;
    const std::uint64_t count = std::uint64_t{read16(*header, 12)} + read16(*header, 14);
    const auto entries = slice(tree_, std::uint64_t{offset} + kResourceTableHeaderSize, count * kResourceEntrySize);
    if (!entries) return std::nullopt;
    std::vector<Entry> result;
    result.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
      const Entry entry{read32(*entries, i * kResourceEntrySize), read32(*entries, i * kResourceEntrySize + 4)};
      if ((entry.name & kResourceSubdirectoryFlag) != 0 && !name_inside(entry.name & ~kResourceSubdirectoryFlag)) {
        return std::nullopt;
      }
      result.push_back(entry);
    }
    return result;
  }

  // Whether every resource below the type entry `type` lies inside the
  // file, none of them larger than `max_size`.
  bool sound(const Entry& type, std::uint32_t max_size) const {
    if ((type.target & kResourceSubdirectoryFlag) == 0) return false;
    const auto names = table(type.target & ~kResourceSubdirectoryFlag);
    if (!names) return false;
    for (const Entry& name : *names) {
      if ((name.target & kResourceSubdirectoryFlag) == 0) return false;
      const auto languages = table(name.target & ~kResourceSubdirectoryFlag);
      if (!languages) return false;
      for (const Entry& language : *languages) {
        if ((language.target & kResourceSubdirectoryFlag) != 0) return false;
        const auto data = slice(tree_, language.target, kResourceDataEntrySize);
        if (!data) return false;
        const std::uint32_t size = read32(*data, 4);
        if (size > max_size || !map_.range(read32(*data, 0), size)) return false;
      }
    }
    return true;
  }

 private:
  // A name: its length in UTF-16 units, then the units.
  bool name_inside(std::uint32_t offset) const {
    const auto length = slice(tree_, offset, 2);
    return length && slice(tree_, std::uint64_t{offset} + 2, std::uint64_t{read16(*length, 0)} * 2).has_value();
  }

  const AddressMap& map_;
  Bytes tree_;
};

// Where the PE signature lies, by the direct reading.
Result<std::uint32_t> locate_pe_header(Bytes image) {
  if (image.size() < kDosHeaderSize) return make_error("file too small to be a valid PE");
  const std::uint32_t pe_offset = read32(image, kPeOffsetField);
  if (!slice(image, pe_offset, kSignatureAndCoffSize)) {
    return make_error("invalid PE header offset or file truncated");
  }
  if (read32(image, pe_offset) != kPeSignature) return make_error("invalid PE signature");
  return pe_offset;
}

// The headers of an image as far as they are sound: the signatures, the
// COFF header, the optional header and the section table, each read only
// when everything before it lies inside the file.
struct ImageHeaders {
  std::uint16_t machine = 0;
  std::optional<OptionalHeader> optional;  // nothing when there is none or it is unsound
  std::optional<Error> optional_error;     // why an optional header that is there is unsound
  std::optional<Bytes> section_table;      // nothing when the file cuts it off
};

Result<ImageHeaders> read_headers(Bytes image) {
  const auto dos_header = slice(image, 0, kDosHeaderSize);
  if (!dos_header) return make_error("DOS header truncated");
  if (read16(*dos_header, 0) != kDosSignature) return make_error("missing MZ signature");
  const std::uint64_t pe_offset = read32(*dos_header, kPeOffsetField);
  const auto file_header = slice(image, pe_offset, kSignatureAndCoffSize);
  if (!file_header) return make_error("PE header outside the file");
  if (read32(*file_header, 0) != kPeSignature) return make_error("invalid PE signature");

  ImageHeaders headers;
  headers.machine = read16(*file_header, kMachineField);
  const std::uint64_t section_count = read16(*file_header, kSectionCountField);
  const std::uint64_t optional_size = read16(*file_header, kOptionalHeaderSizeField);
  const std::uint64_t optional_offset = pe_offset + kSignatureAndCoffSize;
  const auto optional_bytes = slice(image, optional_offset, optional_size);
  if (!optional_bytes) return make_error("optional header truncated");
  headers.section_table = slice(image, optional_offset + optional_size, section_count * kSectionHeaderSize);
  if (optional_size == 0) return headers;
  if (auto header = parse_optional_header(*optional_bytes)) {
    headers.optional = *header;
  } else {
    headers.optional_error = header.error();
  }
  return headers;
}

// The Flags of the CLR header (data directory 14) of a .NET image, when the
// header lies inside the file.
std::optional<std::uint32_t> clr_flags_of(Bytes image, const ImageHeaders& headers) {
  if (!headers.optional || !headers.section_table) return std::nullopt;
  const DataDirectory& directory = headers.optional->directories[kClrDirectory];
  if (!present(directory)) return std::nullopt;
  const AddressMap map(image, headers.optional->size_of_headers, *headers.section_table);
  const auto header = map.range(directory.address, kClrHeaderSize);
  if (!header) return std::nullopt;
  return read32(*header, kClrFlagsField);
}

}  // namespace

Result<PeHeaderFacts> parse_pe_image(std::span<const std::byte> image, const PeParseOptions& options) {
  auto headers = read_headers(image);
  if (!headers) return headers.error();
  PeHeaderFacts facts;
  facts.machine = headers->machine;
  if (!headers->section_table) return make_error("section table truncated");
  if (!headers->optional) {
    if (headers->optional_error) return *headers->optional_error;
    return facts;
  }
  const OptionalHeader* header = &*headers->optional;
  facts.has_optional_header = true;
  facts.subsystem = header->subsystem;
  const auto& directories = header->directories;
  facts.certificate_table_size = directories[kCertificateDirectory].size;

  const AddressMap map(image, header->size_of_headers, *headers->section_table);
  if (present(directories[kExportDirectory])) {
    if (auto checked = check_exports(map, directories[kExportDirectory]); !checked) return checked.error();
  }
  if (present(directories[kImportDirectory])) {
    auto checked = check_imports(map, directories[kImportDirectory], header->pe32_plus);
    if (!checked) return checked.error();
  }
  if (present(directories[kDebugDirectory])) {
    if (auto checked = check_debug(map, directories[kDebugDirectory]); !checked) return checked.error();
  }
  if (options.parse_tls_data && present(directories[kTlsDirectory])) {
    if (auto checked = check_tls(map, directories[kTlsDirectory], *header); !checked) return checked.error();
  }
  if (options.parse_attribute_certificates) {
    auto checked = check_certificates(image, directories[kCertificateDirectory]);
    if (!checked) return checked.error();
  }
  return facts;
}

Result<std::uint16_t> read_machine_directly(std::span<const std::byte> image) {
  const auto pe_offset = locate_pe_header(image);
  if (!pe_offset) return pe_offset.error();
  return read16(image, std::uint64_t{*pe_offset} + kMachineField);
}

Result<bool> read_gui_subsystem_directly(std::span<const std::byte> image) {
  const auto pe_offset = locate_pe_header(image);
  if (!pe_offset) return pe_offset.error();
  const auto field = slice(image, std::uint64_t{*pe_offset} + kSignatureAndCoffSize + kSubsystemField, 2);
  if (!field) return make_error("PE optional header too small; cannot determine subsystem");
  return read16(*field, 0) == kSubsystemWindowsGui;
}

Result<bool> image_is_gui(std::span<const std::byte> image) {
  const auto facts = parse_pe_image(image, {});
  if (!facts) return read_gui_subsystem_directly(image);
  if (!facts->has_optional_header) return make_error("PE file has no optional header; cannot determine subsystem");
  return facts->subsystem == kSubsystemWindowsGui;
}

Result<std::uint16_t> image_machine(std::span<const std::byte> image) {
  const auto facts = parse_pe_image(image, {});
  if (!facts) return read_machine_directly(image);
  return facts->machine;
}

bool image_has_certificate_table(std::span<const std::byte> image) {
  // The certificate table is addressed by file offset: it needs the headers
  // that locate it, not the sections, imports or TLS data of the image.
  const auto headers = read_headers(image);
  if (!headers || !headers->optional) return false;
  const DataDirectory& directory = headers->optional->directories[kCertificateDirectory];
  return directory.size != 0 && check_certificates(image, directory).ok();
}

std::optional<std::uint32_t> image_clr_flags(std::span<const std::byte> image) {
  const auto headers = read_headers(image);
  if (!headers) return std::nullopt;
  return clr_flags_of(image, *headers);
}

bool is_any_cpu_image(std::uint16_t machine, std::optional<std::uint32_t> clr_flags) {
  return machine == kMachineX86 && clr_flags && (*clr_flags & kClrFlagIlOnly) != 0 &&
         (*clr_flags & (kClrFlag32BitRequired | kClrFlag32BitPreferred)) == 0;
}

ResourceSafety check_resource_bounds(std::span<const std::byte> image) {
  if (!parse_pe_image(image, {})) return {};
  // The strict parse has checked every header read below.
  const std::uint64_t pe_offset = read32(image, kPeOffsetField);
  const std::uint64_t section_count = read16(image, pe_offset + kSectionCountField);
  const std::uint64_t optional_size = read16(image, pe_offset + kOptionalHeaderSizeField);
  if (optional_size == 0) return {};
  const std::uint64_t optional_offset = pe_offset + kSignatureAndCoffSize;
  const auto header = parse_optional_header(image.subspan(optional_offset, optional_size));
  if (!header) return {};
  const AddressMap map(image, header->size_of_headers,
                       image.subspan(optional_offset + optional_size, section_count * kSectionHeaderSize));
  if (!map.sections_complete()) return {};

  const DataDirectory& resources = header->directories[kResourceDirectory];
  if (!present(resources)) return {true, true};  // nothing the system could read
  const auto tree_bytes = map.from(resources.address);
  if (!tree_bytes) return {};
  const ResourceTree tree(map, *tree_bytes);
  const auto types = tree.table(0);
  if (!types) return {};
  ResourceSafety safety{true, true};
  for (const ResourceTree::Entry& type : *types) {
    switch (type.name) {
      case kResourceTypeVersion:
        safety.version = safety.version && tree.sound(type, kMaxVersionResourceSize);
        break;
      case kResourceTypeIcon:
      case kResourceTypeGroupIcon:
        safety.icons = safety.icons && tree.sound(type, UINT32_MAX);
        break;
      default:
        break;
    }
  }
  return safety;
}

}  // namespace pinwright
