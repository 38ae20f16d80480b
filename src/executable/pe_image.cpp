/*
 * Takes facts from the bytes of a PE image and checks that the structures they point to lie inside
 * it. parse_pe_image is the strict reading: it follows the directories that are present and fails
 * at the first one out of bounds. image_is_gui and image_machine try it first and fall back on
 * reading one field at its place in the headers. The certificate and CLR queries need the headers
 * and their own table, so damage elsewhere does not affect them. check_resource_bounds demands the
 * strict reading and then walks the resource tree, judging version and icon resources separately.
 * Directory addresses are relative to the loaded image and go through AddressMap, except the
 * certificate table's, which is a file offset.
 */
#include "executable/pe_image.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "executable/pe_layout.h"
#include "utils/little_endian.h"

namespace pinwright {

namespace {

using namespace pe_layout;

constexpr std::uint64_t kResourceTableHeaderSize = 16;
constexpr std::uint64_t kResourceEntrySize = 8;
constexpr std::uint64_t kResourceDataEntrySize = 16;
// This top bit is used in both fields of a resource entry. In the name it marks an offset to a
// name string instead of a numeric id; in the target it marks a further table instead of a data
// entry. It has to be masked off before the rest is used as an offset.
constexpr std::uint32_t kResourceSubdirectoryFlag = 0x80000000;
constexpr std::uint32_t kResourceTypeIcon = 3;
constexpr std::uint32_t kResourceTypeGroupIcon = 14;
constexpr std::uint32_t kResourceTypeVersion = 16;
// The largest version resource the program believes: real ones take a few
// KiB, and a forged size makes the system allocate whatever it says.
constexpr std::uint32_t kMaxVersionResourceSize = 64 * 1024;

constexpr std::uint64_t kExportDirectorySize = 40;
constexpr std::uint64_t kCertificateHeaderSize = 8;
constexpr std::uint16_t kCertificateRevision1 = 0x0100;
constexpr std::uint16_t kCertificateRevision2 = 0x0200;
constexpr std::uint16_t kFirstCertificateType = 1;  // WIN_CERT_TYPE_X509
constexpr std::uint16_t kLastCertificateType = 4;   // WIN_CERT_TYPE_TS_STACK_SIGNED

Result<void> check_exports(const AddressMap& map, const DataDirectory& directory) {
  const auto table = map.range(directory.address, kExportDirectorySize);
  if (!table) return make_error("export directory outside the file");
  const std::uint32_t name = read32(*table, 12);
  // The counts are widened to 64 bits before they are multiplied: a count of 0x40000000 times 4
  // would wrap to 0 in 32 bits and pass the range check.
  const std::uint64_t function_count = read32(*table, 20);
  const std::uint64_t name_count = read32(*table, 24);
  if (name != 0 && !map.range(name, 1)) return make_error("export name outside the file");
  if (function_count != 0 && !map.range(read32(*table, 28), function_count * 4)) {
    return make_error("export address table outside the file");
  }
  // The two tables run in parallel, with a 4-byte name address and a 2-byte ordinal per name: 3
  // names need 12 and 6 bytes. With no names, neither address is looked at.
  if (name_count != 0 &&
      (!map.range(read32(*table, 32), name_count * 4) || !map.range(read32(*table, 36), name_count * 2))) {
    return make_error("export name tables outside the file");
  }
  return {};
}

// The directory's stated size is not used; the descriptors are walked until the terminating one.
// Running out of bytes first is an error, which also bounds the loop.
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
    // A descriptor ends the list when both its name and its address table are zero; the lookup
    // table has no say in it.
    if (name == 0 && address_table == 0) return {};
    // An image may leave the lookup table at zero, in which case the address table stands in for
    // it. The check covers the first byte of the name and the first thunk, not the whole string or
    // table.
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
  // Four address-sized fields followed by two 32-bit ones: 4 * 8 + 8 = 40 bytes in PE32+, 4 * 4 +
  // 8 = 24 in PE32.
  const auto tls = map.range(directory.address, header.pe32_plus ? 40 : 24);
  if (!tls) return make_error("TLS directory outside the file");
  const auto address = [&](std::uint64_t index) {
    return header.pe32_plus ? read64(*tls, index * field) : read32(*tls, index * field);
  };
  // Turns a virtual address into an offset from the image base: with base 0x400000, 0x401000
  // becomes 0x1000. An address below the base is refused before the subtraction could wrap, and a
  // distance beyond 32 bits before the cast could cut it.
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
  // The array has no stored length; a zero entry ends it. Each callback before that must lead to
  // bytes in the file, unlike the template data above.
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
  // Slices the image itself instead of asking an AddressMap, because this directory's address
  // counts from the start of the file.
  const auto table = slice(image, directory.address, directory.size);
  if (!table) return make_error("certificate table outside the file");
  for (std::uint64_t offset = 0; offset < table->size();) {
    const auto header = slice(*table, offset, kCertificateHeaderSize);
    if (!header) return make_error("certificate entry truncated");
    const std::uint32_t length = read32(*header, 0);
    const std::uint16_t revision = read16(*header, 4);
    const std::uint16_t type = read16(*header, 6);
    // The length includes the 8-byte header. Requiring at least that much guarantees that the
    // offset advances, and comparing with what is left keeps the entry inside the table.
    if (length < kCertificateHeaderSize || length > table->size() - offset) {
      return make_error("certificate entry length out of range");
    }
    if (revision != kCertificateRevision1 && revision != kCertificateRevision2) {
      return make_error("unknown certificate revision");
    }
    if (type < kFirstCertificateType || type > kLastCertificateType) return make_error("unknown certificate type");
    // Rounds up to the next multiple of 8: an entry of 13 bytes at offset 0 puts the next one at
    // (0 + 13 + 7) / 8 * 8 = 16. A last entry without padding may carry the offset past the
    // table's end, which simply ends the loop.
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
    // Entries with names and entries with ids are counted in two 16-bit fields, and their sum can
    // exceed 16 bits. The entries must be found inside the tree before the count is used to
    // reserve memory.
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
    // The walk has a fixed depth of type, name and language, then the data entry. A table where
    // data should be, or data where a table should be, fails; because the depth is fixed, an
    // offset leading back to an earlier table cannot make it endless. A table without entries
    // passes.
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
        // The data entry itself is found by an offset within the tree, but the address it holds is
        // relative to the image, so it goes through the map.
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

  // Held by reference: the map must outlive the tree.
  const AddressMap& map_;
  Bytes tree_;
};

// Where the PE signature lies, by the direct reading.
Result<std::uint32_t> locate_pe_header(Bytes image) {
  if (image.size() < kDosHeaderSize) return make_error("file too small to be a valid PE");
  const std::uint32_t pe_offset = read32(image, kPeOffsetField);
  // This range covers the signature and the COFF header together, so the signature test below and
  // the machine field in read_machine_directly need no bounds check of their own.
  if (!slice(image, pe_offset, kSignatureAndCoffSize)) {
    return make_error("invalid PE header offset or file truncated");
  }
  if (read32(image, pe_offset) != kPeSignature) return make_error("invalid PE signature");
  return pe_offset;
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
  // Having no optional header is not an error: the caller gets the machine and nothing more. An
  // optional header that is there but could not be read fails with the reason read_headers
  // recorded.
  if (!headers->optional) {
    if (headers->optional_error) return *headers->optional_error;
    return facts;
  }
  const OptionalHeader* header = &*headers->optional;
  facts.has_optional_header = true;
  facts.subsystem = header->subsystem;
  const auto& directories = header->directories;
  // This is the size the directory states. The table behind it is examined further down, and only
  // when the options ask for it.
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
  // locate_pe_header vouches for nothing beyond the COFF header, so this field needs its own
  // check. It is measured against the end of the file, not against the optional header's stated
  // size.
  const auto field = slice(image, std::uint64_t{*pe_offset} + kSignatureAndCoffSize + kSubsystemField, 2);
  if (!field) return make_error("PE optional header too small; cannot determine subsystem");
  return read16(*field, 0) == kSubsystemWindowsGui;
}

Result<bool> image_is_gui(std::span<const std::byte> image) {
  const auto facts = parse_pe_image(image, {});
  // A strict failure may come from something unrelated, such as an import name outside the file,
  // and the subsystem can still be readable then.
  if (!facts) return read_gui_subsystem_directly(image);
  // There is no fallback here: without an optional header the section table follows the COFF
  // header directly, and the direct reading would take its bytes for a subsystem.
  if (!facts->has_optional_header) return make_error("PE file has no optional header; cannot determine subsystem");
  return facts->subsystem == kSubsystemWindowsGui;
}

// The machine lies in the COFF header, so unlike image_is_gui this needs no optional header.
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
  // check_certificates accepts an empty table, so the size has to be tested first or an image
  // without certificates would count as having them.
  return directory.size != 0 && check_certificates(image, directory).ok();
}

std::optional<std::uint32_t> image_clr_flags(std::span<const std::byte> image) {
  const auto headers = read_headers(image);
  if (!headers) return std::nullopt;
  return clr_flags_of(image, *headers);
}

// The machine field alone cannot tell: a .NET image for any CPU carries the x86 value too. It must
// also be IL only and neither require nor prefer 32 bits. Without CLR flags the answer is false.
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
  // The section table starts where the optional header ends by its stated size. With the PE header
  // at 0x80, the optional header starts at 0x98, and a size of 0xF0 puts the sections at 0x188.
  const AddressMap map(image, header->size_of_headers,
                       image.subspan(optional_offset + optional_size, section_count * kSectionHeaderSize));
  if (!map.sections_complete()) return {};

  const DataDirectory& resources = header->directories[kResourceDirectory];
  if (!present(resources)) return {true, true};  // nothing the system could read
  // The tree is bounded by the bytes the map gives from this address; the directory's stated size
  // is not consulted.
  const auto tree_bytes = map.from(resources.address);
  if (!tree_bytes) return {};
  const ResourceTree tree(map, *tree_bytes);
  const auto types = tree.table(0);
  if (!types) return {};
  ResourceSafety safety{true, true};
  for (const ResourceTree::Entry& type : *types) {
    // Types identified by a name have the top bit set and match none of these ids. They and other
    // numeric types are passed over, so a damaged resource of another kind changes neither answer.
    switch (type.name) {
      case kResourceTypeVersion:
        // A type id may occur more than once; joining with the earlier result keeps one failure
        // from being undone by a later sound entry.
        safety.version = safety.version && tree.sound(type, kMaxVersionResourceSize);
        break;
      case kResourceTypeIcon:
      case kResourceTypeGroupIcon:
        // Icons and icon groups share one answer, so a fault in either spoils it. UINT32_MAX sets
        // no limit of its own, leaving the file's bounds as the only one.
        safety.icons = safety.icons && tree.sound(type, UINT32_MAX);
        break;
      default:
        break;
    }
  }
  return safety;
}

}  // namespace pinwright
