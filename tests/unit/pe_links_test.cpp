#include "executable/pe_links.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "pe_test_image.h"

namespace pinwright {
namespace {

using Strings = std::vector<std::string>;

constexpr std::uint32_t kRva = TestImage::kSectionRva;

// Hands out room in the section of a TestImage, growing it as needed.
class SectionSpace {
 public:
  SectionSpace(TestImage& image, std::uint32_t start) : image_(image), next_(start) {}

  std::uint32_t take(std::size_t size) {
    const std::uint32_t rva = next_;
    next_ += static_cast<std::uint32_t>((size + 7) / 8 * 8);
    const std::size_t needed = next_ - kRva;
    if (needed > section_size_) {
      section_size_ = std::max(needed, section_size_ * 2);
      image_.grow_section(section_size_);
    }
    return rva;
  }

 private:
  TestImage& image_;
  std::uint32_t next_;
  std::size_t section_size_ = TestImage::kSectionSize;
};

std::size_t at(std::uint32_t rva) { return TestImage::file_offset(rva); }

// One DLL of an import table: its name as the table spells it and its
// functions, "#N" for the import of ordinal N.
struct Import {
  std::string dll;
  Strings functions;
  bool lookup_table = true;  // otherwise only the import address table lists them
};

// Writes `imports` into `image`: the descriptors and their terminator at
// the start of the section, then each DLL's name, its lookup table, its
// import address table and the hint/name entries. Returns where the
// descriptors lie in the file.
std::size_t write_imports(TestImage& image, const std::vector<Import>& imports) {
  SectionSpace space(image, kRva);
  const std::uint32_t descriptors = space.take((imports.size() + 1) * 20);
  const std::size_t entry = image.pe32_plus() ? 8 : 4;
  const std::uint64_t ordinal_flag = image.pe32_plus() ? 0x8000000000000000 : 0x80000000;
  for (std::size_t i = 0; i < imports.size(); ++i) {
    const Import& import = imports[i];
    const std::uint32_t name = space.take(import.dll.size() + 1);
    image.put_string(at(name), import.dll);
    const std::uint32_t lookup = space.take((import.functions.size() + 1) * entry);
    const std::uint32_t address = space.take((import.functions.size() + 1) * entry);
    for (std::size_t f = 0; f < import.functions.size(); ++f) {
      const std::string& function = import.functions[f];
      std::uint64_t value = 0;
      if (function.starts_with('#')) {
        value = ordinal_flag | std::stoul(function.substr(1));
      } else {
        value = space.take(2 + function.size() + 1);
        image.put_string(at(static_cast<std::uint32_t>(value)) + 2, function);
      }
      image.put_va(at(lookup) + f * entry, value);
      image.put_va(at(address) + f * entry, value);
    }
    const std::size_t descriptor = at(descriptors) + i * 20;
    if (import.lookup_table) image.put32(descriptor, lookup);
    image.put32(descriptor + 12, name);
    image.put32(descriptor + 16, address);
  }
  image.set_directory(1, descriptors, static_cast<std::uint32_t>((imports.size() + 1) * 20));
  return at(descriptors);
}

ExecutableLinks links_of(const TestImage& image) { return read_executable_links(image.span()); }

TEST(ExecutableLinks, ReadsTheImportTable) {
  for (const bool pe32_plus : {true, false}) {
    SCOPED_TRACE(pe32_plus ? "PE32+" : "PE32");
    TestImage image(pe32_plus);
    write_imports(image, {{"KERNEL32.dll", {"GetModuleHandleW", "ExitProcess"}},
                          {"User32.DLL", {"CreateWindowExW", "#17", "GetMessageW"}},
                          {"gdi32.dll", {"TextOutW"}}});
    const ExecutableLinks links = links_of(image);
    EXPECT_EQ(links.dlls, (Strings{"kernel32.dll", "user32.dll", "gdi32.dll"}));
    EXPECT_EQ(links.user32_functions, (Strings{"CreateWindowExW", "GetMessageW"}));
    EXPECT_TRUE(links.assembly_references.empty());
  }
}

TEST(ExecutableLinks, ReadsUser32FromTheImportAddressTableWithoutALookupTable) {
  TestImage image;
  write_imports(image, {{"user32.dll", {"MessageBoxW", "#5", "DispatchMessageW"}, false}});
  EXPECT_EQ(links_of(image).user32_functions, (Strings{"MessageBoxW", "DispatchMessageW"}));
}

TEST(ExecutableLinks, StopsAtTheDescriptorWhereTheLoaderStops) {
  for (const std::size_t field : {12, 16}) {  // Name, FirstThunk
    SCOPED_TRACE(field);
    TestImage image;
    const std::size_t descriptors =
        write_imports(image, {{"a.dll", {}}, {"user32.dll", {"GetMessageW"}}, {"c.dll", {}}});
    image.put32(descriptors + 20 + field, 0);
    const ExecutableLinks links = links_of(image);
    EXPECT_EQ(links.dlls, (Strings{"a.dll"}));
    EXPECT_TRUE(links.user32_functions.empty());
  }
}

TEST(ExecutableLinks, StopsAtItsLimits) {
  TestImage image;
  std::vector<Import> imports(kMaxLinkedDlls + 44, Import{"many.dll", {}});
  imports[1] = {"user32.dll", Strings(kMaxImportedFunctions + 900, "GetMessageW")};
  write_imports(image, imports);
  const ExecutableLinks links = links_of(image);
  EXPECT_EQ(links.dlls.size(), kMaxLinkedDlls);
  EXPECT_EQ(links.dlls[1], "user32.dll");
  EXPECT_EQ(links.user32_functions.size(), kMaxImportedFunctions);
}

// An import that does not lie inside the file is passed over, and the rest
// is read.
TEST(ExecutableLinks, PassesOverImportsOutsideTheFile) {
  struct Case {
    const char* what;
    std::function<void(TestImage&, std::size_t descriptors)> damage;
    Strings dlls;
    Strings user32_functions;
  };
  const Strings all_dlls{"kernel32.dll", "user32.dll", "gdi32.dll"};
  const Strings all_functions{"CreateWindowExW", "GetMessageW"};
  const auto lookup_entry = [](TestImage& image, std::size_t descriptors, std::size_t index) {
    return TestImage::file_offset(image.get16(descriptors + 20) | std::uint32_t{image.get16(descriptors + 22)} << 16) +
           index * (image.pe32_plus() ? 8 : 4);
  };
  const Case cases[] = {
      {"a DLL name outside the file",
       [](TestImage& i, std::size_t d) { i.put32(d + 12, 0x7FFF0000); },
       {"user32.dll", "gdi32.dll"},
       all_functions},
      {"a DLL name longer than any",
       [](TestImage& i, std::size_t d) {
         i.grow_section(0x2000);
         i.put32(d + 12, kRva + 0x1000);
         i.put_string(at(kRva + 0x1000), std::string(kMaxLinkNameLength + 1, 'x'));
       },
       {"user32.dll", "gdi32.dll"},
       all_functions},
      {"a DLL name of the longest length",
       [](TestImage& i, std::size_t d) {
         i.grow_section(0x2000);
         i.put32(d + 12, kRva + 0x1000);
         i.put_string(at(kRva + 0x1000), std::string(kMaxLinkNameLength, 'x'));
       },
       {std::string(kMaxLinkNameLength, 'x'), "user32.dll", "gdi32.dll"},
       all_functions},
      {"a DLL name that the file cuts off",
       [](TestImage& i, std::size_t d) {
         const std::size_t end = i.bytes().size();
         i.put32(d + 12, kRva + static_cast<std::uint32_t>(end - TestImage::kSectionFileOffset - 4));
         i.put_string(end - 4, "abc");
         i.bytes().back() = 'd';
       },
       {"user32.dll", "gdi32.dll"},
       all_functions},
      {"user32's lookup table outside the file",
       [](TestImage& i, std::size_t d) { i.put32(d + 20, 0x7FFF0000); },
       all_dlls,
       {}},
      {"a function name outside the file",
       [&](TestImage& i, std::size_t d) { i.put_va(lookup_entry(i, d, 0), 0x7FFF0000); },
       all_dlls,
       {"GetMessageW"}},
      {"a lookup entry with bits above the name's address",
       [&](TestImage& i, std::size_t d) {
         // A bit the 32-bit address would drop: the name must not be read.
         i.put32(lookup_entry(i, d, 2) + 4, 0x00000100);
       },
       all_dlls,
       {"CreateWindowExW"}},
      {"the import directory outside the file",
       [](TestImage& i, std::size_t) { i.set_directory(1, 0x7FFF0000, 60); },
       {},
       {}},
      {"no import directory", [](TestImage& i, std::size_t) { i.set_directory(1, 0, 0); }, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestImage image;
    const std::size_t descriptors = write_imports(image, {{"kernel32.dll", {"ExitProcess"}},
                                                          {"user32.dll", {"CreateWindowExW", "#3", "GetMessageW"}},
                                                          {"gdi32.dll", {"TextOutW"}}});
    c.damage(image, descriptors);
    const ExecutableLinks links = links_of(image);
    EXPECT_EQ(links.dlls, c.dlls);
    EXPECT_EQ(links.user32_functions, c.user32_functions);
  }
}

TEST(ExecutableLinks, KeepsTheDescriptorsBeforeTheEndOfAnUnterminatedTable) {
  TestImage image;
  write_imports(image, {{"a.dll", {}}, {"b.dll", {}}});
  // Two descriptors at the very end of the section, without a terminator.
  const std::uint32_t end = kRva + TestImage::kSectionSize;
  const std::size_t descriptors = at(end - 40);
  for (std::size_t i = 0; i < 40; ++i) image.bytes()[descriptors + i] = image.bytes()[at(kRva) + i];
  image.set_directory(1, end - 40, 40);
  EXPECT_EQ(links_of(image).dlls, (Strings{"a.dll", "b.dll"}));
}

TEST(ExecutableLinks, NothingOfWhatIsNoImage) {
  const std::vector<std::uint8_t> cases[] = {{}, {'M', 'Z'}, std::vector<std::uint8_t>(4096, 0)};
  for (const auto& bytes : cases) {
    EXPECT_EQ(read_executable_links(std::as_bytes(std::span(bytes))), ExecutableLinks{});
  }
}

// The metadata tables, by number, as the tables stream numbers them.
enum : int {
  kModule = 0x00,
  kTypeRef = 0x01,
  kTypeDef = 0x02,
  kFieldPtr = 0x03,
  kField = 0x04,
  kMethodDef = 0x06,
  kInterfaceImpl = 0x09,
  kMemberRef = 0x0A,
  kConstant = 0x0B,
  kCustomAttribute = 0x0C,
  kFieldMarshal = 0x0D,
  kFieldLayout = 0x10,
  kEvent = 0x14,
  kProperty = 0x17,
  kModuleRef = 0x1A,
  kImplMap = 0x1C,
  kFieldRva = 0x1D,
  kAssembly = 0x20,
  kAssemblyRef = 0x23,
  kGenericParam = 0x2A,
};

// The row sizes of the tables before AssemblyRef with every table small
// and two-byte heap indexes, and with four-byte heap indexes: worked out by
// hand from the columns of ECMA-335 II.22 (and, for the Ptr tables, ENCLog
// and ENCMap, from the runtime's layout).
using RowSizeTable = std::map<int, std::size_t>;
const RowSizeTable kSmallRows{{0x00, 10}, {0x01, 6}, {0x02, 14}, {0x03, 2}, {0x04, 6},  {0x05, 2}, {0x06, 14},
                              {0x07, 2},  {0x08, 6}, {0x09, 4},  {0x0A, 6}, {0x0B, 6},  {0x0C, 6}, {0x0D, 4},
                              {0x0E, 6},  {0x0F, 8}, {0x10, 6},  {0x11, 2}, {0x12, 4},  {0x13, 2}, {0x14, 6},
                              {0x15, 4},  {0x16, 2}, {0x17, 6},  {0x18, 6}, {0x19, 6},  {0x1A, 2}, {0x1B, 2},
                              {0x1C, 8},  {0x1D, 6}, {0x1E, 8},  {0x1F, 4}, {0x20, 22}, {0x21, 4}, {0x22, 12}};
const RowSizeTable kLargeHeapRows{{0x00, 18}, {0x01, 10}, {0x02, 18}, {0x03, 2},  {0x04, 10}, {0x05, 2}, {0x06, 18},
                                  {0x07, 2},  {0x08, 8},  {0x09, 4},  {0x0A, 10}, {0x0B, 8},  {0x0C, 8}, {0x0D, 6},
                                  {0x0E, 8},  {0x0F, 8},  {0x10, 6},  {0x11, 4},  {0x12, 4},  {0x13, 2}, {0x14, 8},
                                  {0x15, 4},  {0x16, 2},  {0x17, 10}, {0x18, 6},  {0x19, 6},  {0x1A, 4}, {0x1B, 4},
                                  {0x1C, 10}, {0x1D, 6},  {0x1E, 8},  {0x1F, 4},  {0x20, 28}, {0x21, 4}, {0x22, 12}};

// The metadata of a .NET program as a test lays it out: which tables it
// has, with how many rows and of what size, and its AssemblyRef names.
struct MetadataSpec {
  std::uint8_t heap_sizes = 0;
  std::map<int, std::uint32_t> rows;  // every table present, AssemblyRef included
  RowSizeTable row_sizes;             // of the tables before AssemblyRef
  Strings references{"mscorlib", "System.Windows.Forms", "gtk-sharp"};
  std::string tables_stream = "#~";
};

// Where the parts of the metadata lie in the file.
struct MetadataPlaces {
  std::size_t clr_header = 0;
  std::size_t root = 0;
  std::size_t tables_header = 0;   // the stream header of the tables stream
  std::size_t strings_header = 0;  // and of the string heap
  std::size_t guid_header = 0;     // and of an empty GUID heap, the last
  std::map<int, std::size_t> row_counts;
  std::size_t assembly_refs = 0;
  std::size_t assembly_ref_row = 0;  // its size
  std::size_t name_field = 0;        // where the Name lies in a row
};

// A .NET program: a CLR header at the start of the section, then the
// metadata root with a tables stream and a string heap, laid out as `spec`
// says.
MetadataPlaces write_metadata(TestImage& image, const MetadataSpec& spec) {
  const bool large_strings = (spec.heap_sizes & 0x01) != 0;
  const std::size_t blob = (spec.heap_sizes & 0x04) != 0 ? 4 : 2;
  const std::size_t string = large_strings ? 4 : 2;

  std::vector<std::uint8_t> strings{0};
  std::vector<std::uint32_t> name_indexes;
  for (const std::string& name : spec.references) {
    name_indexes.push_back(static_cast<std::uint32_t>(strings.size()));
    strings.insert(strings.end(), name.begin(), name.end());
    strings.push_back(0);
  }
  while (strings.size() % 4 != 0) strings.push_back(0);

  std::uint64_t valid = 0;
  for (const auto& [table, count] : spec.rows) valid |= std::uint64_t{1} << table;
  const std::size_t counts_end = 24 + 4 * spec.rows.size() + ((spec.heap_sizes & 0x40) != 0 ? 4 : 0);
  std::size_t before_refs = counts_end;
  for (const auto& [table, count] : spec.rows) {
    if (table < kAssemblyRef) before_refs += count * spec.row_sizes.at(table);
  }
  const std::size_t ref_row = 12 + blob + 2 * string + blob;
  const std::size_t ref_count = spec.rows.contains(kAssemblyRef) ? spec.rows.at(kAssemblyRef) : 0;
  const std::size_t tables_size = (before_refs + ref_count * ref_row + 3) / 4 * 4;

  // The root: signature, versions 1.1, reserved, a 12-byte version string,
  // flags, three streams; each stream header takes 8 bytes and its padded
  // name. The last, an empty GUID heap, has room for a name of the most
  // bytes a reader looks at.
  const std::size_t tables_name = (spec.tables_stream.size() + 4) / 4 * 4;
  const std::size_t root_size = 16 + 12 + 4 + 8 + tables_name + 8 + 12 + 8 + 32;
  const std::size_t metadata_size = root_size + tables_size + strings.size();

  SectionSpace space(image, kRva);
  const std::uint32_t clr = space.take(72);
  const std::uint32_t root = space.take(metadata_size);
  image.set_directory(14, clr, 72);
  image.put32(at(clr), 72);
  image.put32(at(clr) + 8, root);
  image.put32(at(clr) + 12, static_cast<std::uint32_t>(metadata_size));
  image.put32(at(clr) + 16, 1);  // IL only

  MetadataPlaces places;
  places.clr_header = at(clr);
  places.root = at(root);
  const std::size_t r = places.root;
  image.put32(r, 0x424A5342);
  image.put16(r + 4, 1);
  image.put16(r + 6, 1);
  image.put32(r + 12, 12);
  image.put_string(r + 16, "v4.0.30319");
  image.put16(r + 30, 3);
  places.tables_header = r + 32;
  image.put32(places.tables_header, static_cast<std::uint32_t>(root_size));
  image.put32(places.tables_header + 4, static_cast<std::uint32_t>(tables_size));
  image.put_string(places.tables_header + 8, spec.tables_stream);
  places.strings_header = places.tables_header + 8 + tables_name;
  image.put32(places.strings_header, static_cast<std::uint32_t>(root_size + tables_size));
  image.put32(places.strings_header + 4, static_cast<std::uint32_t>(strings.size()));
  image.put_string(places.strings_header + 8, "#Strings");
  places.guid_header = places.strings_header + 8 + 12;
  image.put32(places.guid_header, static_cast<std::uint32_t>(root_size));
  image.put32(places.guid_header + 4, 0);
  image.put_string(places.guid_header + 8, "#GUID");

  const std::size_t t = r + root_size;
  image.bytes()[t + 4] = 2;  // version 2.0
  image.bytes()[t + 6] = spec.heap_sizes;
  image.bytes()[t + 7] = 1;
  image.put64(t + 8, valid);
  std::size_t count_at = t + 24;
  for (const auto& [table, count] : spec.rows) {
    places.row_counts[table] = count_at;
    image.put32(count_at, count);
    count_at += 4;
  }
  places.assembly_refs = t + before_refs;
  places.assembly_ref_row = ref_row;
  places.name_field = 12 + blob;
  for (std::size_t i = 0; i < ref_count; ++i) {
    const std::uint32_t name = name_indexes[i % name_indexes.size()];
    const std::size_t field = places.assembly_refs + i * ref_row + places.name_field;
    if (large_strings) {
      image.put32(field, name);
    } else {
      image.put16(field, static_cast<std::uint16_t>(name));
    }
  }
  const std::size_t s = t + tables_size;
  std::copy(strings.begin(), strings.end(), image.bytes().begin() + static_cast<std::ptrdiff_t>(s));
  return places;
}

// Every table before AssemblyRef with `rows` rows (none: absent), three
// references, and `overrides` of the rows and of their sizes.
MetadataSpec spec_of(std::uint8_t heap_sizes, std::uint32_t rows,
                     const std::map<int, std::uint32_t>& row_overrides = {}, const RowSizeTable& size_overrides = {}) {
  MetadataSpec spec;
  spec.heap_sizes = heap_sizes;
  spec.row_sizes = (heap_sizes & 0x07) == 0x07 ? kLargeHeapRows : kSmallRows;
  for (int table = 0; table < kAssemblyRef; ++table) {
    if (rows != 0) spec.rows[table] = rows;
  }
  spec.rows[kAssemblyRef] = 3;
  for (const auto& [table, count] : row_overrides) {
    if (count == 0) {
      spec.rows.erase(table);
    } else {
      spec.rows[table] = count;
    }
  }
  for (const auto& [table, size] : size_overrides) spec.row_sizes[table] = size;
  return spec;
}

const Strings kReferences{"mscorlib", "System.Windows.Forms", "gtk-sharp"};

// The row sizes depend on the heap-size flags and, through the sizes of
// the indexes, on the row counts of the tables indexed: each case sets
// counts on either side of a threshold and gives the sizes that change.
TEST(ExecutableLinks, ReadsTheAssemblyReferencesWhateverTheRowSizes) {
  struct Case {
    const char* what;
    MetadataSpec spec;
  };
  const Case cases[] = {
      {"one row in every table", spec_of(0x00, 1)},
      {"four-byte heap indexes", spec_of(0x07, 1)},
      {"four-byte string indexes only", spec_of(0x01, 1, {},
                                                {{kModule, 12},
                                                 {kTypeRef, 10},
                                                 {kTypeDef, 18},
                                                 {kField, 8},
                                                 {kMethodDef, 16},
                                                 {0x08, 8},
                                                 {kMemberRef, 8},
                                                 {kEvent, 8},
                                                 {kProperty, 8},
                                                 {kModuleRef, 4},
                                                 {kImplMap, 10},
                                                 {kAssembly, 26}})},
      {"four-byte GUID indexes only", spec_of(0x02, 1, {}, {{kModule, 16}})},
      {"four-byte blob indexes only", spec_of(0x04, 1, {},
                                              {{kField, 8},
                                               {kMethodDef, 16},
                                               {kMemberRef, 8},
                                               {kConstant, 8},
                                               {kCustomAttribute, 8},
                                               {kFieldMarshal, 6},
                                               {0x0E, 8},
                                               {0x11, 4},
                                               {kProperty, 8},
                                               {0x1B, 4},
                                               {kAssembly, 24}})},
      {"only some tables", spec_of(0x00, 0, {{kModule, 1}, {kTypeRef, 7}, {kMethodDef, 2}, {kMemberRef, 5}})},
      {"no tables before AssemblyRef", spec_of(0x00, 0)},
      // Five and three tag bits reach their limits first.
      {"TypeRef just below two tag bits' limit",
       spec_of(0x00, 1, {{kTypeRef, 0x3FFF}}, {{kMemberRef, 8}, {kCustomAttribute, 8}})},
      {"TypeRef at two tag bits' limit", spec_of(0x00, 1, {{kTypeRef, 0x4000}},
                                                 {{kTypeRef, 8},
                                                  {kTypeDef, 16},
                                                  {kInterfaceImpl, 6},
                                                  {kMemberRef, 8},
                                                  {kCustomAttribute, 8},
                                                  {kEvent, 8}})},
      {"MemberRef just below five tag bits' limit", spec_of(0x00, 1, {{kMemberRef, 0x7FF}})},
      {"MemberRef at five tag bits' limit", spec_of(0x00, 1, {{kMemberRef, 0x800}}, {{kCustomAttribute, 8}})},
      {"MethodDef at three tag bits' limit",
       spec_of(0x00, 1, {{kMethodDef, 0x2000}}, {{kMemberRef, 8}, {kCustomAttribute, 10}})},
      {"Field at the limit of two-byte indexes", spec_of(0x00, 1, {{kField, 0x10000}},
                                                         {{kTypeDef, 16},
                                                          {kFieldPtr, 4},
                                                          {kFieldLayout, 8},
                                                          {kFieldRva, 8},
                                                          {kConstant, 8},
                                                          {kFieldMarshal, 6},
                                                          {kImplMap, 10},
                                                          {kCustomAttribute, 8}})},
      {"a table behind AssemblyRef that an index reaches",
       spec_of(0x00, 1, {{kGenericParam, 0x800}}, {{kCustomAttribute, 8}})},
      {"extra data behind the row counts", spec_of(0x40, 1)},
      {"an uncompressed tables stream", [] {
         MetadataSpec spec = spec_of(0x00, 1);
         spec.tables_stream = "#-";
         return spec;
       }()},
  };
  for (const bool pe32_plus : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      TestImage image(pe32_plus, kMachineX86);
      write_metadata(image, c.spec);
      const ExecutableLinks links = links_of(image);
      EXPECT_EQ(links.assembly_references, kReferences);
      EXPECT_TRUE(links.dlls.empty());
    }
  }
}

// The coded indexes of ECMA-335 II.24.2.6 as data: their tag bits, the
// tables they index, and the columns of the tables before AssemblyRef that
// hold them (how many per row).
struct CodedIndex {
  const char* name;
  unsigned tag_bits;
  std::vector<int> tables;
  std::map<int, std::size_t> columns;
};
const CodedIndex kCodedIndexes[] = {
    {"TypeDefOrRef", 2, {0x02, 0x01, 0x1B}, {{0x02, 1}, {0x09, 1}, {0x14, 1}}},
    {"HasConstant", 2, {0x04, 0x08, 0x17}, {{0x0B, 1}}},
    {"HasCustomAttribute",
     5,
     {0x06, 0x04, 0x01, 0x02, 0x08, 0x09, 0x0A, 0x00, 0x0E, 0x17, 0x14,
      0x11, 0x1A, 0x1B, 0x20, 0x23, 0x26, 0x27, 0x28, 0x2A, 0x2C, 0x2B},
     {{0x0C, 1}}},
    {"HasFieldMarshal", 1, {0x04, 0x08}, {{0x0D, 1}}},
    {"HasDeclSecurity", 2, {0x02, 0x06, 0x20}, {{0x0E, 1}}},
    {"MemberRefParent", 3, {0x02, 0x01, 0x1A, 0x06, 0x1B}, {{0x0A, 1}}},
    {"HasSemantics", 1, {0x14, 0x17}, {{0x18, 1}}},
    {"MethodDefOrRef", 1, {0x06, 0x0A}, {{0x19, 2}}},
    {"MemberForwarded", 1, {0x04, 0x06}, {{0x1C, 1}}},
    {"CustomAttributeType", 3, {0x06, 0x0A}, {{0x0C, 1}}},
    {"ResolutionScope", 2, {0x00, 0x1A, 0x23, 0x01}, {{0x01, 1}}},
};
// The row indexes into a table, and the columns that hold them.
const std::map<int, std::map<int, std::size_t>> kRowIndexes{
    {0x02, {{0x09, 1}, {0x0F, 1}, {0x12, 1}, {0x15, 1}, {0x19, 1}}},  // TypeDef
    {0x04, {{0x02, 1}, {0x03, 1}, {0x10, 1}, {0x1D, 1}}},             // Field
    {0x06, {{0x02, 1}, {0x05, 1}, {0x18, 1}}},                        // MethodDef
    {0x08, {{0x06, 1}, {0x07, 1}}},                                   // Param
    {0x14, {{0x12, 1}, {0x13, 1}}},                                   // Event
    {0x17, {{0x15, 1}, {0x16, 1}}},                                   // Property
    {0x1A, {{0x1C, 1}}},                                              // ModuleRef
};

// Each table in turn grows to each limit of an index's size, while every
// other table has one row: exactly the columns that index it widen.
TEST(ExecutableLinks, ReadsTheAssemblyReferencesWhateverTableGrows) {
  for (int grown = 0x00; grown <= 0x2C; ++grown) {
    for (const std::uint32_t rows : {0x800u, 0x2000u, 0x4000u, 0x8000u, 0x10000u}) {
      SCOPED_TRACE(testing::Message() << "table 0x" << std::hex << grown << ", 0x" << rows << " rows");
      RowSizeTable sizes;
      for (const CodedIndex& index : kCodedIndexes) {
        const bool reaches = std::find(index.tables.begin(), index.tables.end(), grown) != index.tables.end();
        if (!reaches || rows < (1u << (16 - index.tag_bits))) continue;
        for (const auto& [table, count] : index.columns) sizes[table] += 2 * count;
      }
      if (rows >= 0x10000 && kRowIndexes.contains(grown)) {
        for (const auto& [table, count] : kRowIndexes.at(grown)) sizes[table] += 2 * count;
      }
      for (auto& [table, size] : sizes) size += kSmallRows.at(table);
      MetadataSpec spec = spec_of(0x00, 1, {{grown, rows}}, sizes);
      TestImage image(false, kMachineX86);
      write_metadata(image, spec);
      const std::size_t references = grown == kAssemblyRef ? kMaxAssemblyReferences : 3;
      EXPECT_EQ(links_of(image).assembly_references.size(), references);
      EXPECT_EQ(links_of(image).assembly_references.at(1), "System.Windows.Forms");
    }
  }
}

// A token addresses a row by 24 bits, so a table of more rows cannot be
// real, even when the stream holds them.
TEST(ExecutableLinks, NoAssemblyReferencesPastTheRowsATokenAddresses) {
  for (const std::uint32_t rows : {0x00FFFFFFu, 0x01000000u}) {
    SCOPED_TRACE(rows);
    TestImage image(false, kMachineX86);
    write_metadata(image, spec_of(0x00, 0, {{kFieldPtr, rows}}));
    EXPECT_EQ(links_of(image).assembly_references, rows == 0x00FFFFFF ? kReferences : Strings{});
  }
}

TEST(ExecutableLinks, ReadsAtMostTheirLimitOfAssemblyReferences) {
  TestImage image(false, kMachineX86);
  write_metadata(image, spec_of(0x00, 1, {{kAssemblyRef, kMaxAssemblyReferences + 76}}));
  const ExecutableLinks links = links_of(image);
  ASSERT_EQ(links.assembly_references.size(), kMaxAssemblyReferences);
  EXPECT_EQ(links.assembly_references[3], "mscorlib");
}

// Metadata that does not hold together gives no references at all; a row
// whose name is no string of the heap is passed over.
TEST(ExecutableLinks, NoAssemblyReferencesFromUnsoundMetadata) {
  struct Case {
    const char* what;
    std::function<void(TestImage&, const MetadataPlaces&)> damage;
    Strings references;
  };
  using P = const MetadataPlaces&;
  const Case cases[] = {
      {"no BSJB signature", [](TestImage& i, P p) { i.put32(p.root, 0x424A5343); }, {}},
      {"a version string past the end", [](TestImage& i, P p) { i.put32(p.root + 12, 0xFFFFFFF0); }, {}},
      {"more streams than headers", [](TestImage& i, P p) { i.put16(p.root + 30, 40); }, {}},
      {"a stream past the metadata", [](TestImage& i, P p) { i.put32(p.strings_header, 0xFFFFFF00); }, {}},
      {"a stream larger than the metadata", [](TestImage& i, P p) { i.put32(p.tables_header + 4, 0x10000000); }, {}},
      {"a stream name without its NUL",
       [](TestImage& i, P p) {
         // The last stream, after both that are read, named by 32 bytes
         // without a NUL: the whole metadata is unsound.
         for (std::size_t k = 0; k < 32; ++k) i.bytes()[p.guid_header + 8 + k] = 'x';
       },
       {}},
      {"no string heap", [](TestImage& i, P p) { i.put_string(p.strings_header + 8, "#Strungs"); }, {}},
      {"no tables stream", [](TestImage& i, P p) { i.put_string(p.tables_header + 8, "#="); }, {}},
      {"the metadata directory outside the file", [](TestImage& i, P p) { i.put32(p.clr_header + 8, 0x7FFF0000); }, {}},
      {"metadata larger than the file", [](TestImage& i, P p) { i.put32(p.clr_header + 12, 0x00100000); }, {}},
      {"the CLR header outside the file", [](TestImage& i, P) { i.set_directory(14, 0x7FFF0000, 72); }, {}},
      {"the last reference cut off",
       [](TestImage& i, P p) {
         i.put32(p.tables_header + 4, static_cast<std::uint32_t>(p.assembly_refs + 3 * p.assembly_ref_row - 1 -
                                                                 (p.root + i.get16(p.tables_header))));
       },
       {}},
      {"more references than rows", [](TestImage& i, P p) { i.put32(p.row_counts.at(kAssemblyRef), 1000); }, {}},
      {"a table's rows past the end", [](TestImage& i, P p) { i.put32(p.row_counts.at(kTypeDef), 0x00FFFFFF); }, {}},
      {"more rows than a token addresses",
       [](TestImage& i, P p) { i.put32(p.row_counts.at(kTypeDef), 0x01000000); },
       {}},
      {"a row count whose size would wrap 32 bits",
       [](TestImage& i, P p) { i.put32(p.row_counts.at(kTypeDef), 0xFFFFFFFF); },
       {}},
      {"row counts past the stream", [](TestImage& i, P p) { i.put32(p.tables_header + 4, 24 + 8); }, {}},
      {"a name past the heap",
       [](TestImage& i, P p) { i.put16(p.assembly_refs + p.assembly_ref_row + p.name_field, 0x7FFF); },
       {"mscorlib", "gtk-sharp"}},
      {"an empty name",
       [](TestImage& i, P p) { i.put16(p.assembly_refs + p.name_field, 0); },
       {"System.Windows.Forms", "gtk-sharp"}},
      {"a name the heap cuts off",
       [](TestImage& i, P p) {
         // The heap ends inside "gtk-sharp" (at the 4-byte padding's start).
         i.put32(p.strings_header + 4, i.get16(p.strings_header + 4) - 4u);
       },
       {"mscorlib", "System.Windows.Forms"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestImage image(false, kMachineX86);
    const MetadataPlaces places = write_metadata(image, spec_of(0x00, 1));
    c.damage(image, places);
    EXPECT_EQ(links_of(image).assembly_references, c.references);
  }
}

}  // namespace
}  // namespace pinwright
