#include "executable/pe_links.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "executable/pe_layout.h"
#include "utils/little_endian.h"

namespace pinwright {

namespace {

using namespace pe_layout;

// An import lookup entry with its top bit set imports by ordinal. One that
// imports by name holds the RVA of a hint (two bytes) and the name in its
// low 31 bits; the bits above them are zero.
constexpr std::uint64_t kOrdinalFlag32 = 0x80000000;
constexpr std::uint64_t kOrdinalFlag64 = 0x8000000000000000;
constexpr std::uint64_t kNameRvaLimit = 0x80000000;
constexpr std::uint64_t kHintSize = 2;
constexpr std::string_view kUser32 = "user32.dll";

// IMAGE_COR20_HEADER: where the metadata directory lies.
constexpr std::uint64_t kClrMetadataField = 8;

// The metadata root: "BSJB", versions and a reserved field, the length of
// the version string, the string, then two bytes of flags, the number of
// streams and the stream headers (offset, size, a NUL-terminated name padded
// to four bytes, at most 32 bytes with the NUL).
constexpr std::uint32_t kMetadataSignature = 0x424A5342;
constexpr std::uint64_t kMetadataRootSize = 16;
constexpr std::uint64_t kVersionLengthField = 12;
constexpr std::uint64_t kStreamHeaderSize = 8;
constexpr std::uint64_t kMaxStreamNameSize = 32;

// The tables stream: a reserved field, two version bytes, the heap-size
// flags and a reserved byte, the mask of the tables present, the mask of
// the sorted ones, then a row count for each table present.
constexpr std::uint64_t kTablesHeaderSize = 24;
constexpr std::uint64_t kHeapSizesField = 6;
constexpr std::uint64_t kValidMaskField = 8;
constexpr std::uint8_t kLargeStrings = 0x01;
constexpr std::uint8_t kLargeGuids = 0x02;
constexpr std::uint8_t kLargeBlobs = 0x04;
// The runtime's own flag for four bytes of extra data behind the row
// counts, which its edit-and-continue images write.
constexpr std::uint8_t kExtraData = 0x40;
// A token addresses a row by 24 bits: a table of more rows cannot be.
constexpr std::uint32_t kMaxRows = 0x00FFFFFF;

// The metadata tables, numbered as the tables stream numbers them. The
// ones without a name in ECMA-335 (the Ptr tables, ENCLog and ENCMap) are
// those of unoptimised and edit-and-continue metadata, laid out as the
// runtime lays them out.
enum Table : std::uint8_t {
  kModule = 0x00,
  kTypeRef = 0x01,
  kTypeDef = 0x02,
  kFieldPtr = 0x03,
  kField = 0x04,
  kMethodPtr = 0x05,
  kMethodDef = 0x06,
  kParamPtr = 0x07,
  kParam = 0x08,
  kInterfaceImpl = 0x09,
  kMemberRef = 0x0A,
  kConstant = 0x0B,
  kCustomAttribute = 0x0C,
  kFieldMarshal = 0x0D,
  kDeclSecurity = 0x0E,
  kClassLayout = 0x0F,
  kFieldLayout = 0x10,
  kStandAloneSig = 0x11,
  kEventMap = 0x12,
  kEventPtr = 0x13,
  kEvent = 0x14,
  kPropertyMap = 0x15,
  kPropertyPtr = 0x16,
  kProperty = 0x17,
  kMethodSemantics = 0x18,
  kMethodImpl = 0x19,
  kModuleRef = 0x1A,
  kTypeSpec = 0x1B,
  kImplMap = 0x1C,
  kFieldRva = 0x1D,
  kEncLog = 0x1E,
  kEncMap = 0x1F,
  kAssembly = 0x20,
  kAssemblyProcessor = 0x21,
  kAssemblyOs = 0x22,
  kAssemblyRef = 0x23,
  kFile = 0x26,
  kExportedType = 0x27,
  kManifestResource = 0x28,
  kGenericParam = 0x2A,
  kMethodSpec = 0x2B,
  kGenericParamConstraint = 0x2C,
};
constexpr std::size_t kTableSlots = 64;

// The NUL-terminated name at the start of `bytes`; nothing when it is
// empty or longer than kMaxLinkNameLength.
std::optional<std::string> name_at(Bytes bytes) {
  const Bytes window = bytes.first(std::min<std::size_t>(bytes.size(), kMaxLinkNameLength + 1));
  const auto end = std::find(window.begin(), window.end(), std::byte{0});
  if (end == window.end() || end == window.begin()) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(window.data()), static_cast<std::size_t>(end - window.begin()));
}

std::string ascii_lowercase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The names of the functions that the lookup table at `rva` imports by
// name, each entry read taken from `budget`.
void read_imported_names(const AddressMap& map, std::uint32_t rva, bool pe32_plus, std::size_t& budget,
                         std::vector<std::string>& names) {
  const auto entries = map.from(rva);
  if (!entries) return;
  const std::uint64_t entry_size = pe32_plus ? 8 : 4;
  const std::uint64_t ordinal_flag = pe32_plus ? kOrdinalFlag64 : kOrdinalFlag32;
  for (std::uint64_t offset = 0; budget > 0; offset += entry_size) {
    const auto entry = slice(*entries, offset, entry_size);
    if (!entry) return;
    --budget;
    const std::uint64_t value = pe32_plus ? read64(*entry, 0) : read32(*entry, 0);
    if (value == 0) return;
    if ((value & ordinal_flag) != 0 || value >= kNameRvaLimit) continue;
    const auto hint_and_name = map.from(static_cast<std::uint32_t>(value));
    if (!hint_and_name || hint_and_name->size() < kHintSize) continue;
    if (auto name = name_at(hint_and_name->subspan(kHintSize))) names.push_back(std::move(*name));
  }
}

void read_imports(const AddressMap& map, const OptionalHeader& header, ExecutableLinks& links) {
  const DataDirectory& directory = header.directories[kImportDirectory];
  if (!present(directory)) return;
  const auto table = map.from(directory.address);
  if (!table) return;
  std::size_t budget = kMaxImportedFunctions;
  for (std::uint64_t index = 0; index < kMaxLinkedDlls; ++index) {
    const auto descriptor = slice(*table, index * kImportDescriptorSize, kImportDescriptorSize);
    if (!descriptor) return;
    const std::uint32_t lookup_table = read32(*descriptor, 0);
    const std::uint32_t name = read32(*descriptor, 12);
    const std::uint32_t address_table = read32(*descriptor, 16);
    // The loader stops at the first descriptor that lacks either.
    if (name == 0 || address_table == 0) return;
    const auto name_bytes = map.from(name);
    auto dll = name_bytes ? name_at(*name_bytes) : std::nullopt;
    if (!dll) continue;
    *dll = ascii_lowercase(std::move(*dll));
    if (*dll == kUser32) {
      // Before binding, the import address table holds the same entries as
      // the lookup table, which some linkers leave out.
      read_imported_names(map, lookup_table != 0 ? lookup_table : address_table, header.pe32_plus, budget,
                          links.user32_functions);
    }
    links.dlls.push_back(std::move(*dll));
  }
}

struct MetadataStreams {
  std::optional<Bytes> tables;
  std::optional<Bytes> strings;
};

// The tables stream and the string heap of the metadata `metadata`, the
// first of each name; nothing when the root or a stream header is unsound or
// a stream does not lie inside the metadata.
std::optional<MetadataStreams> find_streams(Bytes metadata) {
  const auto root = slice(metadata, 0, kMetadataRootSize);
  if (!root || read32(*root, 0) != kMetadataSignature) return std::nullopt;
  const std::uint64_t flags_offset = kMetadataRootSize + read32(*root, kVersionLengthField);
  const auto flags = slice(metadata, flags_offset, 4);
  if (!flags) return std::nullopt;
  const std::uint16_t stream_count = read16(*flags, 2);
  MetadataStreams streams;
  std::uint64_t offset = flags_offset + 4;
  for (std::uint16_t i = 0; i < stream_count; ++i) {
    const auto header = slice(metadata, offset, kStreamHeaderSize);
    if (!header) return std::nullopt;
    const Bytes rest = metadata.subspan(static_cast<std::size_t>(offset + kStreamHeaderSize));
    const Bytes name_field = rest.first(std::min<std::size_t>(rest.size(), kMaxStreamNameSize));
    const auto end = std::find(name_field.begin(), name_field.end(), std::byte{0});
    if (end == name_field.end()) return std::nullopt;
    const std::string_view name(reinterpret_cast<const char*>(name_field.data()),
                                static_cast<std::size_t>(end - name_field.begin()));
    const auto bytes = slice(metadata, read32(*header, 0), read32(*header, 4));
    if (!bytes) return std::nullopt;
    if ((name == "#~" || name == "#-") && !streams.tables) streams.tables = bytes;
    if (name == "#Strings" && !streams.strings) streams.strings = bytes;
    offset += kStreamHeaderSize + (name.size() + 1 + 3) / 4 * 4;
  }
  return streams;
}

// The size in bytes of a row of each table up to AssemblyRef, from the row
// counts of all tables and the heap-size flags, as ECMA-335 II.22 lays the
// rows out and II.24.2.6 sizes their indexes.
class RowSizes {
 public:
  RowSizes(const std::array<std::uint32_t, kTableSlots>& rows, std::uint8_t heap_sizes) : rows_(rows) {
    const std::uint64_t string = (heap_sizes & kLargeStrings) != 0 ? 4 : 2;
    const std::uint64_t guid = (heap_sizes & kLargeGuids) != 0 ? 4 : 2;
    const std::uint64_t blob = (heap_sizes & kLargeBlobs) != 0 ? 4 : 2;
    string_size_ = string;
    blob_size_ = blob;

    const std::uint64_t type_def_or_ref = coded({kTypeDef, kTypeRef, kTypeSpec}, 2);
    const std::uint64_t has_constant = coded({kField, kParam, kProperty}, 2);
    const std::uint64_t has_custom_attribute = coded({kMethodDef,        kField,        kTypeRef,
                                                      kTypeDef,          kParam,        kInterfaceImpl,
                                                      kMemberRef,        kModule,       kDeclSecurity,
                                                      kProperty,         kEvent,        kStandAloneSig,
                                                      kModuleRef,        kTypeSpec,     kAssembly,
                                                      kAssemblyRef,      kFile,         kExportedType,
                                                      kManifestResource, kGenericParam, kGenericParamConstraint,
                                                      kMethodSpec},
                                                     5);
    const std::uint64_t has_field_marshal = coded({kField, kParam}, 1);
    const std::uint64_t has_decl_security = coded({kTypeDef, kMethodDef, kAssembly}, 2);
    const std::uint64_t member_ref_parent = coded({kTypeDef, kTypeRef, kModuleRef, kMethodDef, kTypeSpec}, 3);
    const std::uint64_t has_semantics = coded({kEvent, kProperty}, 1);
    const std::uint64_t method_def_or_ref = coded({kMethodDef, kMemberRef}, 1);
    const std::uint64_t member_forwarded = coded({kField, kMethodDef}, 1);
    // Three of its five tags are unused; it takes three bits all the same.
    const std::uint64_t custom_attribute_type = coded({kMethodDef, kMemberRef}, 3);
    const std::uint64_t resolution_scope = coded({kModule, kModuleRef, kAssemblyRef, kTypeRef}, 2);

    sizes_[kModule] = 2 + string + 3 * guid;
    sizes_[kTypeRef] = resolution_scope + 2 * string;
    sizes_[kTypeDef] = 4 + 2 * string + type_def_or_ref + index(kField) + index(kMethodDef);
    sizes_[kFieldPtr] = index(kField);
    sizes_[kField] = 2 + string + blob;
    sizes_[kMethodPtr] = index(kMethodDef);
    sizes_[kMethodDef] = 4 + 2 + 2 + string + blob + index(kParam);
    sizes_[kParamPtr] = index(kParam);
    sizes_[kParam] = 2 + 2 + string;
    sizes_[kInterfaceImpl] = index(kTypeDef) + type_def_or_ref;
    sizes_[kMemberRef] = member_ref_parent + string + blob;
    sizes_[kConstant] = 2 + has_constant + blob;  // the type byte and its padding byte
    sizes_[kCustomAttribute] = has_custom_attribute + custom_attribute_type + blob;
    sizes_[kFieldMarshal] = has_field_marshal + blob;
    sizes_[kDeclSecurity] = 2 + has_decl_security + blob;
    sizes_[kClassLayout] = 2 + 4 + index(kTypeDef);
    sizes_[kFieldLayout] = 4 + index(kField);
    sizes_[kStandAloneSig] = blob;
    sizes_[kEventMap] = index(kTypeDef) + index(kEvent);
    sizes_[kEventPtr] = index(kEvent);
    sizes_[kEvent] = 2 + string + type_def_or_ref;
    sizes_[kPropertyMap] = index(kTypeDef) + index(kProperty);
    sizes_[kPropertyPtr] = index(kProperty);
    sizes_[kProperty] = 2 + string + blob;
    sizes_[kMethodSemantics] = 2 + index(kMethodDef) + has_semantics;
    sizes_[kMethodImpl] = index(kTypeDef) + 2 * method_def_or_ref;
    sizes_[kModuleRef] = string;
    sizes_[kTypeSpec] = blob;
    sizes_[kImplMap] = 2 + member_forwarded + string + index(kModuleRef);
    sizes_[kFieldRva] = 4 + index(kField);
    sizes_[kEncLog] = 4 + 4;
    sizes_[kEncMap] = 4;
    sizes_[kAssembly] = 4 + 4 * 2 + 4 + blob + 2 * string;
    sizes_[kAssemblyProcessor] = 4;
    sizes_[kAssemblyOs] = 4 + 4 + 4;
    sizes_[kAssemblyRef] = 4 * 2 + 4 + blob + 2 * string + blob;
  }

  // The size of a row of `table`, which is at most AssemblyRef.
  std::uint64_t of(Table table) const { return sizes_[table]; }
  std::uint64_t string_size() const { return string_size_; }
  // Where the Name column lies in an AssemblyRef row: behind the four
  // version numbers, the flags and the public key or token.
  std::uint64_t assembly_ref_name_offset() const { return 4 * 2 + 4 + blob_size_; }

 private:
  // A row index into `table`: two bytes while its rows fit them.
  std::uint64_t index(Table table) const { return rows_[table] < 0x10000 ? 2 : 4; }

  // A coded index into `tables` with `tag_bits` bits of tag: two bytes while
  // the largest table's rows fit the bits left.
  std::uint64_t coded(std::initializer_list<Table> tables, unsigned tag_bits) const {
    std::uint32_t most = 0;
    for (const Table table : tables) most = std::max(most, rows_[table]);
    return most < (std::uint32_t{1} << (16 - tag_bits)) ? 2 : 4;
  }

  const std::array<std::uint32_t, kTableSlots>& rows_;
  std::array<std::uint64_t, kAssemblyRef + 1> sizes_{};
  std::uint64_t string_size_ = 2;
  std::uint64_t blob_size_ = 2;
};

// The names of the AssemblyRef rows of the tables stream `tables`, each
// looked up in the string heap `strings`; nothing when the stream's header,
// row counts or tables up to AssemblyRef are unsound.
std::optional<std::vector<std::string>> read_assembly_ref_names(Bytes tables, Bytes strings) {
  const auto header = slice(tables, 0, kTablesHeaderSize);
  if (!header) return std::nullopt;
  const std::uint8_t heap_sizes = std::to_integer<std::uint8_t>((*header)[kHeapSizesField]);
  const std::uint64_t valid = read64(*header, kValidMaskField);

  std::array<std::uint32_t, kTableSlots> rows{};
  const auto counts = slice(tables, kTablesHeaderSize, std::uint64_t{4} * std::popcount(valid));
  if (!counts) return std::nullopt;
  std::uint64_t next = 0;
  for (std::size_t table = 0; table < kTableSlots; ++table) {
    if ((valid & (std::uint64_t{1} << table)) == 0) continue;
    rows[table] = read32(*counts, next);
    next += 4;
    if (rows[table] > kMaxRows) return std::nullopt;
  }
  std::uint64_t offset = kTablesHeaderSize + counts->size() + ((heap_sizes & kExtraData) != 0 ? 4 : 0);

  // No product or sum below can wrap: each count is below 2^24 and each
  // row below 64 bytes.
  const RowSizes sizes(rows, heap_sizes);
  for (std::uint8_t table = kModule; table < kAssemblyRef; ++table) {
    offset += std::uint64_t{rows[table]} * sizes.of(static_cast<Table>(table));
  }
  const std::uint64_t row_size = sizes.of(kAssemblyRef);
  const auto table = slice(tables, offset, std::uint64_t{rows[kAssemblyRef]} * row_size);
  if (!table) return std::nullopt;

  std::vector<std::string> names;
  const std::uint64_t count = std::min<std::uint64_t>(rows[kAssemblyRef], kMaxAssemblyReferences);
  for (std::uint64_t row = 0; row < count; ++row) {
    const std::uint64_t field = row * row_size + sizes.assembly_ref_name_offset();
    const std::uint64_t name = sizes.string_size() == 4 ? read32(*table, field) : read16(*table, field);
    if (name >= strings.size()) continue;
    if (auto text = name_at(strings.subspan(static_cast<std::size_t>(name)))) names.push_back(std::move(*text));
  }
  return names;
}

void read_assembly_references(const AddressMap& map, const OptionalHeader& header, ExecutableLinks& links) {
  const DataDirectory& directory = header.directories[kClrDirectory];
  if (!present(directory)) return;
  const auto clr_header = map.range(directory.address, kClrHeaderSize);
  if (!clr_header) return;
  const auto metadata = map.range(read32(*clr_header, kClrMetadataField), read32(*clr_header, kClrMetadataField + 4));
  if (!metadata) return;
  const auto streams = find_streams(*metadata);
  if (!streams || !streams->tables || !streams->strings) return;
  if (auto names = read_assembly_ref_names(*streams->tables, *streams->strings)) {
    links.assembly_references = std::move(*names);
  }
}

}  // namespace

ExecutableLinks read_executable_links(std::span<const std::byte> image) {
  ExecutableLinks links;
  const auto headers = read_headers(image);
  if (!headers || !headers->optional || !headers->section_table) return links;
  const AddressMap map(image, headers->optional->size_of_headers, *headers->section_table);
  read_imports(map, *headers->optional, links);
  read_assembly_references(map, *headers->optional, links);
  return links;
}

}  // namespace pinwright
