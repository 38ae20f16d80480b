#include "executable/pe_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "pe_test_image.h"

namespace pinwright {
namespace {

constexpr std::uint32_t kRva = TestImage::kSectionRva;

PeParseOptions all_options() {
  PeParseOptions options;
  options.parse_attribute_certificates = true;
  options.parse_tls_data = true;
  return options;
}

std::span<const std::byte> as_span(const std::vector<std::uint8_t>& bytes) { return std::as_bytes(std::span(bytes)); }

TEST(ParsePeImage, ReadsTheFourFactsOfValidImages) {
  for (const bool pe32_plus : {true, false}) {
    TestImage image(pe32_plus, pe32_plus ? kMachineX64 : kMachineX86, 3);
    image.add_certificate(13);
    const auto facts = parse_pe_image(image.span(), all_options());
    ASSERT_TRUE(facts) << facts.error().message;
    EXPECT_EQ(facts->machine, pe32_plus ? kMachineX64 : kMachineX86);
    EXPECT_TRUE(facts->has_optional_header);
    EXPECT_EQ(facts->subsystem, 3);
    EXPECT_EQ(facts->certificate_table_size, 16u);
    EXPECT_EQ(image_is_gui(image.span()).value(), false);
    EXPECT_TRUE(image_has_certificate_table(image.span()));
  }
}

TEST(ParsePeImage, ImageWithoutOptionalHeader) {
  TestImage image;
  image.put16(TestImage::kPeOffset + 6, 0);   // no sections
  image.put16(TestImage::kPeOffset + 20, 0);  // no optional header
  const auto facts = parse_pe_image(image.span(), all_options());
  ASSERT_TRUE(facts) << facts.error().message;
  EXPECT_FALSE(facts->has_optional_header);
  EXPECT_EQ(facts->machine, kMachineX64);
  // The subsystem is undetermined even though the bytes at its offset exist.
  EXPECT_FALSE(image_is_gui(image.span()));
  EXPECT_EQ(image_machine(image.span()).value(), kMachineX64);
  EXPECT_FALSE(image_has_certificate_table(image.span()));
}

TEST(ParsePeImage, FewerThanFiveDirectoriesMeansNoCertificateTable) {
  TestImage image;
  image.put32(image.directory_count_offset(), 4);
  image.add_certificate();  // Written into directory 4, which is not counted.
  const auto facts = parse_pe_image(image.span(), all_options());
  ASSERT_TRUE(facts) << facts.error().message;
  EXPECT_EQ(facts->certificate_table_size, 0u);
  EXPECT_FALSE(image_has_certificate_table(image.span()));
}

// Well-formed tables in the section, so that each damaging case below
// breaks exactly one thing.
void add_valid_tables(TestImage& image) {
  // Import directory at +0x00: one descriptor and the terminator; name at
  // +0x40, lookup table at +0x50.
  image.set_directory(1, kRva, 40);
  image.put32(TestImage::file_offset(kRva), kRva + 0x50);
  image.put32(TestImage::file_offset(kRva + 12), kRva + 0x40);
  image.put32(TestImage::file_offset(kRva + 16), kRva + 0x50);
  // Export directory at +0x80 with one function and one name.
  image.set_directory(0, kRva + 0x80, 40);
  const std::size_t exports = TestImage::file_offset(kRva + 0x80);
  image.put32(exports + 12, kRva + 0x40);
  image.put32(exports + 20, 1);
  image.put32(exports + 24, 1);
  image.put32(exports + 28, kRva + 0xB0);
  image.put32(exports + 32, kRva + 0xB4);
  image.put32(exports + 36, kRva + 0xB8);
  // Debug directory: one 28-byte entry at +0xC0.
  image.set_directory(6, kRva + 0xC0, 28);
  // TLS directory at +0x100: template data +0x140..+0x148, callbacks at
  // +0x150 (one callback, then the terminator).
  image.set_directory(9, kRva + 0x100, image.pe32_plus() ? 40 : 24);
  const std::size_t tls = TestImage::file_offset(kRva + 0x100);
  const std::size_t field = image.pe32_plus() ? 8 : 4;
  const std::uint64_t base = image.pe32_plus() ? TestImage::kImageBase : TestImage::kImageBase & 0xFFFFFFFF;
  image.put_va(tls, base + kRva + 0x140);
  image.put_va(tls + field, base + kRva + 0x148);
  image.put_va(tls + 3 * field, base + kRva + 0x150);
  image.put_va(TestImage::file_offset(kRva + 0x150), base + kRva + 0x160);
  image.add_certificate();
}

TEST(ParsePeImage, HostileHeaderValues) {
  struct Case {
    const char* what;
    std::function<void(TestImage&)> damage;
    bool fails_without_options;  // Otherwise only the certificate/TLS parse fails.
    // The certificate table needs only the headers that locate it.
    bool keeps_certificate;
  };
  const Case cases[] = {
      {"no MZ", [](TestImage& i) { i.put16(0, 0x4D5A); }, true, false},
      {"e_lfanew past the end", [](TestImage& i) { i.put32(0x3C, 0x10000); }, true, false},
      {"e_lfanew near 4 GiB", [](TestImage& i) { i.put32(0x3C, 0xFFFFFFF0); }, true, false},
      {"NE signature", [](TestImage& i) { i.put32(TestImage::kPeOffset, 0x454E); }, true, false},
      {"optional header past the end", [](TestImage& i) { i.put16(TestImage::kPeOffset + 20, 0xFFFF); }, true, false},
      {"optional header smaller than its magic needs",
       [](TestImage& i) {
         i.put16(TestImage::kPeOffset + 6, 0);
         i.put16(TestImage::kPeOffset + 20, static_cast<std::uint16_t>(i.fixed_size() - 1));
       },
       true, false},
      {"optional header of one byte",
       [](TestImage& i) {
         i.put16(TestImage::kPeOffset + 6, 0);
         i.put16(TestImage::kPeOffset + 20, 1);
       },
       true, false},
      {"unknown magic", [](TestImage& i) { i.put16(TestImage::kOptionalOffset, 0x107); }, true, false},
      {"17 data directories", [](TestImage& i) { i.put32(i.directory_count_offset(), 17); }, true, false},
      {"huge directory count", [](TestImage& i) { i.put32(i.directory_count_offset(), 0xFFFFFFFF); }, true, false},
      {"directories beyond the optional header",
       [](TestImage& i) {
         i.put16(TestImage::kPeOffset + 6, 0);
         i.put16(TestImage::kPeOffset + 20, static_cast<std::uint16_t>(i.fixed_size() + 8 * 4));
       },
       true, false},
      {"section table cut off", [](TestImage& i) { i.put16(TestImage::kPeOffset + 6, 0xFFFF); }, true, true},
      {"import directory nowhere", [](TestImage& i) { i.set_directory(1, 0xFFFFFFF0, 40); }, true, true},
      {"import directory in zero-filled memory",
       [](TestImage& i) {
         i.put32(i.section_header_offset() + 8, 0x1000);  // VirtualSize beyond the raw data
         i.set_directory(1, kRva + 0x400, 40);
       },
       true, true},
      {"import descriptors run off the section",
       [](TestImage& i) {
         const std::uint32_t last = kRva + TestImage::kSectionSize - 20;
         i.set_directory(1, last, 20);
         i.put32(TestImage::file_offset(last + 12), kRva + 0x40);
         i.put32(TestImage::file_offset(last + 16), kRva + 0x50);
       },
       true, true},
      {"import name nowhere", [](TestImage& i) { i.put32(TestImage::file_offset(kRva + 12), 0x7FFFFFFF); }, true, true},
      {"export table of 2^32-1 functions",
       [](TestImage& i) { i.put32(TestImage::file_offset(kRva + 0x80 + 20), 0xFFFFFFFF); }, true, true},
      {"export names past the section",
       [](TestImage& i) { i.put32(TestImage::file_offset(kRva + 0x80 + 32), kRva + 0x1FE); }, true, true},
      {"debug directory larger than the section", [](TestImage& i) { i.set_directory(6, kRva + 0xC0, 0x1000); }, true,
       true},
      {"section at the top of the address space",
       [](TestImage& i) {
         i.put32(i.section_header_offset() + 12, 0xFFFFFF00);
         i.put32(i.section_header_offset() + 8, 0xFFFFFFFF);
       },
       true, true},
      {"certificate table past the end", [](TestImage& i) { i.set_directory(4, 0x300, 0x1000); }, false, false},
      {"certificate table offset near 4 GiB", [](TestImage& i) { i.set_directory(4, 0xFFFFFFF8, 0x10); }, false, false},
      {"certificate entry of length 0", [](TestImage& i) { i.put32(i.bytes().size() - 16, 0); }, false, false},
      {"certificate entry longer than the table", [](TestImage& i) { i.put32(i.bytes().size() - 16, 17); }, false,
       false},
      {"certificate table shorter than an entry header",
       [](TestImage& i) { i.set_directory(4, static_cast<std::uint32_t>(i.bytes().size() - 16), 4); }, false, false},
      {"second certificate entry truncated",
       [](TestImage& i) {
         i.bytes().resize(i.bytes().size() + 8);
         i.set_directory(4, static_cast<std::uint32_t>(i.bytes().size() - 24), 20);
       },
       false, false},
      {"unknown certificate revision", [](TestImage& i) { i.put16(i.bytes().size() - 12, 0x0300); }, false, false},
      {"unknown certificate type", [](TestImage& i) { i.put16(i.bytes().size() - 10, 0); }, false, false},
      {"TLS directory nowhere", [](TestImage& i) { i.set_directory(9, 0x80000000, 40); }, false, true},
      {"TLS data ends before it starts",
       [](TestImage& i) { i.put_va(TestImage::file_offset(kRva + 0x100), TestImage::kImageBase + kRva + 0x150); },
       false, true},
      {"TLS data below the image base", [](TestImage& i) { i.put_va(TestImage::file_offset(kRva + 0x100), 0x1000); },
       false, true},
      {"TLS data of 4 GiB",
       [](TestImage& i) { i.put_va(TestImage::file_offset(kRva + 0x100) + (i.pe32_plus() ? 8 : 4), ~0ull); }, false,
       true},
      {"TLS callbacks not terminated",
       [](TestImage& i) {
         for (std::uint32_t at = 0x150; at < TestImage::kSectionSize; at += 4) {
           i.put32(TestImage::file_offset(kRva + at), static_cast<std::uint32_t>(TestImage::kImageBase) + kRva);
         }
         if (i.pe32_plus()) {
           for (std::uint32_t at = 0x154; at < TestImage::kSectionSize; at += 8) {
             i.put32(TestImage::file_offset(kRva + at), static_cast<std::uint32_t>(TestImage::kImageBase >> 32));
           }
         }
       },
       false, true},
      {"TLS callback nowhere",
       [](TestImage& i) { i.put_va(TestImage::file_offset(kRva + 0x150), TestImage::kImageBase + 0x7FFF0000); }, false,
       true},
  };

  for (const bool pe32_plus : {true, false}) {
    TestImage valid(pe32_plus, pe32_plus ? kMachineX64 : kMachineX86);
    add_valid_tables(valid);
    ASSERT_TRUE(parse_pe_image(valid.span(), all_options()))
        << parse_pe_image(valid.span(), all_options()).error().message;
    ASSERT_TRUE(image_has_certificate_table(valid.span()));

    for (const auto& c : cases) {
      TestImage image = valid;
      c.damage(image);
      SCOPED_TRACE(std::string(c.what) + (pe32_plus ? " (PE32+)" : " (PE32)"));
      EXPECT_FALSE(parse_pe_image(image.span(), all_options()));
      EXPECT_EQ(!parse_pe_image(image.span(), {}), c.fails_without_options);
      EXPECT_EQ(image_has_certificate_table(image.span()), c.keeps_certificate);
    }
  }
}

TEST(ParsePeImage, CertificateTableIsOnlyReadWhenAsked) {
  TestImage image;
  image.set_directory(4, 0xFFFFFFF0, 0x100);
  const auto facts = parse_pe_image(image.span(), {});
  ASSERT_TRUE(facts);
  EXPECT_EQ(facts->certificate_table_size, 0x100u);
  EXPECT_FALSE(image_has_certificate_table(image.span()));
}

TEST(ParsePeImage, SeveralCertificateEntriesOnEightByteBoundaries) {
  TestImage image;
  image.add_certificate(13);  // padded to 16
  const std::size_t first = image.bytes().size() - 16;
  image.bytes().resize(first + 16 + 24);
  image.put32(first + 16, 20);  // padded to 24, the table's end
  image.put16(first + 20, 0x0100);
  image.put16(first + 22, 1);
  image.set_directory(4, static_cast<std::uint32_t>(first), 40);
  EXPECT_TRUE(image_has_certificate_table(image.span()));
  image.set_directory(4, static_cast<std::uint32_t>(first), 36);  // The last entry may end unpadded.
  EXPECT_TRUE(image_has_certificate_table(image.span()));
  image.set_directory(4, static_cast<std::uint32_t>(first), 0);
  EXPECT_FALSE(image_has_certificate_table(image.span()));
}

TEST(ParsePeImage, TlsIndexSlotMayLieInZeroFilledMemory) {
  TestImage image;
  add_valid_tables(image);
  image.put_va(TestImage::file_offset(TestImage::kSectionRva + 0x100) + 16, TestImage::kImageBase + 0x900000);
  EXPECT_TRUE(parse_pe_image(image.span(), all_options()));
}

// A second section without raw data (SizeOfRawData and PointerToRawData 0),
// as linkers write a .tls or .bss section: the loader gives it zero-filled
// memory, so TLS template data there is sound, and so are the image's
// resources. Only bytes the file must supply (an import table) may not lie
// there.
TEST(ParsePeImage, SectionWithoutRawData) {
  for (const bool pe32_plus : {true, false}) {
    SCOPED_TRACE(pe32_plus ? "PE32+" : "PE32");
    TestImage image(pe32_plus, pe32_plus ? kMachineX64 : kMachineX86);
    add_valid_tables(image);
    constexpr std::uint32_t kTlsRva = 0x2000;
    image.put16(TestImage::kPeOffset + 6, 2);
    const std::size_t header = image.section_header_offset() + 40;
    image.put32(header + 8, 0x20);  // VirtualSize
    image.put32(header + 12, kTlsRva);
    const std::uint64_t base = pe32_plus ? TestImage::kImageBase : TestImage::kImageBase & 0xFFFFFFFF;
    const std::size_t tls = TestImage::file_offset(kRva + 0x100);
    image.put_va(tls, base + kTlsRva);
    image.put_va(tls + (pe32_plus ? 8 : 4), base + kTlsRva + 0x20);
    ASSERT_TRUE(parse_pe_image(image.span(), all_options()))
        << parse_pe_image(image.span(), all_options()).error().message;
    EXPECT_TRUE(image_has_certificate_table(image.span()));
    const ResourceSafety safety = check_resource_bounds(image.span());
    EXPECT_TRUE(safety.version);
    EXPECT_TRUE(safety.icons);

    TestImage past_the_memory = image;
    past_the_memory.put_va(tls + (pe32_plus ? 8 : 4), base + kTlsRva + 0x21);
    EXPECT_FALSE(parse_pe_image(past_the_memory.span(), all_options()));

    TestImage imports_there = image;
    imports_there.set_directory(1, kTlsRva, 40);
    EXPECT_FALSE(parse_pe_image(imports_there.span(), {}));
  }
}

// The facts that do not need the system's resource readers survive a strict
// parse that refuses the file: the machine and subsystem by the direct
// reading, the certificate table and the CLR header from the headers that
// locate them.
TEST(ParsePeImage, RefusedImageKeepsItsHeaderFacts) {
  TestImage image(false, kMachineX86, 2);
  add_valid_tables(image);
  image.set_directory(14, kRva + 0x180, 72);
  image.put32(TestImage::file_offset(kRva + 0x180), 72);
  image.put32(TestImage::file_offset(kRva + 0x180 + 16), kClrFlagIlOnly);
  image.set_directory(1, 0xFFFFFFF0, 40);  // imports nowhere
  ASSERT_FALSE(parse_pe_image(image.span(), {}));
  const ResourceSafety safety = check_resource_bounds(image.span());
  EXPECT_FALSE(safety.version);
  EXPECT_FALSE(safety.icons);
  EXPECT_EQ(image_machine(image.span()).value(), kMachineX86);
  EXPECT_TRUE(image_is_gui(image.span()).value());
  EXPECT_TRUE(image_has_certificate_table(image.span()));
  EXPECT_EQ(image_clr_flags(image.span()), kClrFlagIlOnly);
}

TEST(ClrHeader, FlagsOnlyFromAHeaderInsideTheFile) {
  struct Case {
    const char* what;
    std::function<void(TestImage&)> change;
    std::optional<std::uint32_t> flags;
  };
  constexpr std::uint32_t kHeader = kRva + 0x180;
  constexpr std::uint32_t kAnyCpu = kClrFlagIlOnly | 0x8;  // IL only, strong-name signed
  const Case cases[] = {
      {"a native program", [](TestImage& i) { i.set_directory(14, 0, 0); }, std::nullopt},
      {"a .NET program", [](TestImage&) {}, kAnyCpu},
      {"32-bit required", [](TestImage& i) { i.put32(TestImage::file_offset(kHeader + 16), 0x3); }, 0x3u},
      {"a header that ends the section",
       [](TestImage& i) { i.set_directory(14, kRva + TestImage::kSectionSize - 72, 72); }, 0u},
      {"a header cut by the end of the section",
       [](TestImage& i) { i.set_directory(14, kRva + TestImage::kSectionSize - 71, 72); }, std::nullopt},
      {"a header outside every section", [](TestImage& i) { i.set_directory(14, 0x7FFF0000, 72); }, std::nullopt},
      {"a header in zero-filled memory",
       [](TestImage& i) {
         i.put32(i.section_header_offset() + 8, 0x1000);
         i.set_directory(14, kRva + 0x400, 72);
       },
       std::nullopt},
      {"fewer than 15 data directories", [](TestImage& i) { i.put32(i.directory_count_offset(), 14); }, std::nullopt},
      {"the section table cut off", [](TestImage& i) { i.put16(TestImage::kPeOffset + 6, 0xFFFF); }, std::nullopt},
      {"no optional header",
       [](TestImage& i) {
         i.put16(TestImage::kPeOffset + 6, 0);
         i.put16(TestImage::kPeOffset + 20, 0);
       },
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestImage image(false, kMachineX86);
    image.set_directory(14, kHeader, 72);
    image.put32(TestImage::file_offset(kHeader), 72);
    image.put32(TestImage::file_offset(kHeader + 16), kAnyCpu);
    c.change(image);
    EXPECT_EQ(image_clr_flags(image.span()), c.flags);
  }
}

// The fallback reads the fields directly when the strict parse rejects the
// file; these are the files behind each of its outcomes.
TEST(ReadDirectly, FallbackOutcomes) {
  const auto file = [](std::size_t size, std::uint32_t pe_offset, std::uint32_t signature) {
    std::vector<std::uint8_t> bytes(size);
    const auto put = [&](std::size_t at, std::uint32_t value, int n) {
      for (int i = 0; i < n && at + i < size; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    put(0x3C, pe_offset, 4);
    put(pe_offset, signature, 4);
    put(pe_offset + 4, kMachineArm64, 2);
    put(pe_offset + 92, 2, 2);
    return bytes;
  };
  constexpr std::uint32_t kPe = 0x00004550;
  const std::string too_small = "file too small to be a valid PE";
  const std::string bad_offset = "invalid PE header offset or file truncated";
  const std::string bad_signature = "invalid PE signature";
  const std::string no_subsystem = "PE optional header too small; cannot determine subsystem";
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::string machine;    // "" when read, else the error
    std::string subsystem;  // "" when GUI, else the error
  };
  const Case cases[] = {
      {"empty", {}, too_small, too_small},
      {"63 bytes", std::vector<std::uint8_t>(63, 0x4D), too_small, too_small},
      {"e_lfanew past the end", file(64, 0x1000, kPe), bad_offset, bad_offset},
      {"e_lfanew 0xFFFFFFFF", file(64, 0xFFFFFFFF, kPe), bad_offset, bad_offset},
      {"header ends 1 byte early", file(0x40 + 23, 0x40, kPe), bad_offset, bad_offset},
      {"NE header", file(0x200, 0x40, 0x454E), bad_signature, bad_signature},
      {"PE cut after the COFF header", file(0x40 + 24, 0x40, kPe), "", no_subsystem},
      {"PE cut at byte 93", file(0x40 + 93, 0x40, kPe), "", no_subsystem},
      {"PE with the subsystem field", file(0x40 + 94, 0x40, kPe), "", ""},
      {"e_lfanew 0 overlapping the DOS header", file(0x200, 0, kPe), "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto span = as_span(c.bytes);
    // None of these passes the strict parse, so the probes fall back.
    EXPECT_FALSE(parse_pe_image(span, {}));
    const auto machine = image_machine(span);
    if (c.machine.empty()) {
      EXPECT_EQ(machine.value(), kMachineArm64);
    } else {
      EXPECT_EQ(machine.error().message, c.machine);
    }
    const auto gui = image_is_gui(span);
    if (c.subsystem.empty()) {
      EXPECT_TRUE(gui.value());
    } else {
      EXPECT_EQ(gui.error().message, c.subsystem);
    }
    EXPECT_FALSE(image_has_certificate_table(span));
  }
}

// Every reading of one image, written out as text so that two readings can
// be compared whole and a failure shows what differed.
struct Readings {
  Result<PeHeaderFacts> plain;
  Result<PeHeaderFacts> strict;  // with the certificate table and TLS data
  Result<std::uint16_t> machine;
  Result<std::uint16_t> direct_machine;
  Result<bool> gui;
  Result<bool> direct_gui;
  bool certificate;
  std::optional<std::uint32_t> clr_flags;
};

Readings read_everything(std::span<const std::byte> image) {
  return {parse_pe_image(image, {}),
          parse_pe_image(image, all_options()),
          image_machine(image),
          read_machine_directly(image),
          image_is_gui(image),
          read_gui_subsystem_directly(image),
          image_has_certificate_table(image),
          image_clr_flags(image)};
}

std::string describe(const Result<PeHeaderFacts>& facts) {
  if (!facts) return "error: " + facts.error().message;
  return "machine " + std::to_string(facts->machine) + (facts->has_optional_header ? " optional" : " bare") +
         " subsystem " + std::to_string(facts->subsystem) + " certificates " +
         std::to_string(facts->certificate_table_size);
}

template <typename T>
std::string describe(const Result<T>& result) {
  return result ? std::to_string(result.value()) : "error: " + result.error().message;
}

std::string describe(const Readings& r) {
  return describe(r.plain) + " | " + describe(r.strict) + " | " + describe(r.machine) + " | " +
         describe(r.direct_machine) + " | " + describe(r.gui) + " | " + describe(r.direct_gui) + " | " +
         (r.certificate ? "signed" : "unsigned") + " | clr " + (r.clr_flags ? std::to_string(*r.clr_flags) : "none");
}

// The first rule that the readings of one image break, or nothing. These
// hold for any bytes at all: the options only add checks, a strict parse
// agrees with the direct reading of the same fields, and the probes fall
// back to the direct reading exactly when the strict parse fails.
std::string broken_rule(const Readings& r) {
  if (r.strict && describe(r.strict) != describe(r.plain)) return "the options changed a successful parse";
  if (r.plain) {
    const PeHeaderFacts& facts = *r.plain;
    const std::string machine = std::to_string(facts.machine);
    if (describe(r.machine) != machine) return "image_machine differs from the parse";
    if (describe(r.direct_machine) != machine) return "the direct machine differs from the parse";
    if (facts.has_optional_header) {
      const std::string gui = std::to_string(facts.subsystem == kSubsystemWindowsGui);
      if (describe(r.gui) != gui) return "image_is_gui differs from the parse";
      if (describe(r.direct_gui) != gui) return "the direct subsystem differs from the parse";
    } else {
      if (r.gui) return "a subsystem without an optional header";
      if (facts.subsystem != 0 || facts.certificate_table_size != 0) return "fields without an optional header";
    }
  } else {
    if (describe(r.machine) != describe(r.direct_machine)) return "image_machine is not the direct reading";
    if (describe(r.gui) != describe(r.direct_gui)) return "image_is_gui is not the direct reading";
  }
  // The certificate table and the CLR header need less than the strict
  // parse: where it succeeds they agree with it, and where it fails they
  // still need the headers that the direct reading finds.
  if (r.strict && r.certificate != (r.strict->has_optional_header && r.strict->certificate_table_size != 0)) {
    return "image_has_certificate_table disagrees with the parse";
  }
  if ((r.certificate || r.clr_flags) && !r.direct_machine) return "a certificate or CLR header without headers";
  if (!r.machine && r.gui) return "a subsystem without a machine";
  return {};
}

// Whatever a damaged file says, the readers agree with each other and read
// nothing outside it, in every build: each image is read once as an exact
// copy (where the sanitizer build catches any stray access) and again
// inside larger buffers whose surrounding bytes differ, which must not
// change a single result. The images are every prefix of a valid one, and
// copies with random values written over its headers and tables.
TEST(ParsePeImage, SurvivesTruncationAndRandomDamage) {
  for (const bool pe32_plus : {true, false}) {
    SCOPED_TRACE(pe32_plus ? "PE32+" : "PE32");
    TestImage valid(pe32_plus);
    add_valid_tables(valid);
    int parsed = 0;
    int rejected = 0;
    const std::vector<std::uint8_t> zeros(1024, 0x00);
    const std::vector<std::uint8_t> ones(1024, 0xFF);
    std::vector<std::uint8_t> rest;
    std::vector<std::uint8_t> buffer;
    const auto probe = [&](const std::vector<std::uint8_t>& bytes) {
      const Readings exact = read_everything(as_span(bytes));
      const std::string rule = broken_rule(exact);
      if (!rule.empty()) return rule + ": " + describe(exact);
      ++(exact.strict ? parsed : rejected);
      const std::string expected = describe(exact);
      // Zeros, ones, and the rest of the valid image followed by another
      // copy of it: a reader that strays past the end of a truncated image
      // finds exactly the bytes it was missing.
      rest.assign(valid.bytes().begin() + std::min(bytes.size(), valid.bytes().size()), valid.bytes().end());
      rest.insert(rest.end(), valid.bytes().begin(), valid.bytes().end());
      const std::pair<const std::vector<std::uint8_t>*, const std::vector<std::uint8_t>*> surroundings[] = {
          {&zeros, &zeros}, {&ones, &ones}, {&valid.bytes(), &rest}};
      for (const auto& [before, after] : surroundings) {
        buffer.assign(before->begin(), before->end());
        buffer.insert(buffer.end(), bytes.begin(), bytes.end());
        buffer.insert(buffer.end(), after->begin(), after->end());
        const Readings inside = read_everything(as_span(buffer).subspan(before->size(), bytes.size()));
        if (describe(inside) != describe(exact)) {
          return "the bytes around the image changed a result: " + describe(inside) + " instead of " + describe(exact);
        }
      }
      return std::string();
    };
    for (std::size_t size = 0; size <= valid.bytes().size(); ++size) {
      ASSERT_EQ(probe(std::vector<std::uint8_t>(valid.bytes().begin(), valid.bytes().begin() + size)), "")
          << "the first " << size << " bytes";
    }
    // Aligned 32-bit fields overwritten with extreme or random values.
    std::mt19937 random(pe32_plus ? 1u : 2u);
    std::uniform_int_distribution<std::size_t> field(0, valid.bytes().size() / 4 - 1);
    const std::uint32_t extremes[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFF8, 0xFFFFFFFF};
    for (int round = 0; round < 5000; ++round) {
      TestImage image = valid;
      for (int n = 0; n < 3; ++n) {
        const auto draw = [&random] { return static_cast<std::uint32_t>(random()); };
        const std::uint32_t value = draw() % 2 ? extremes[draw() % std::size(extremes)] : draw();
        image.put32(field(random) * 4, value);
      }
      ASSERT_EQ(probe(image.bytes()), "") << "round " << round;
    }
    // The rules above were checked on images that parse and on images that
    // do not, not on one kind only.
    EXPECT_GT(parsed, 0);
    EXPECT_GT(rejected, 0);
  }
}

// A resource tree in the section, from +0x100: a version resource (type 16)
// and a group icon (type 14) whose name is a string. Offsets inside the tree
// count from its start.
class ResourceImage : public TestImage {
 public:
  static constexpr std::uint32_t kTree = kRva + 0x100;

  ResourceImage() {
    set_directory(2, kTree, 0x100);
    table(0x00, {{16, 0x28 | kSubdirectory}, {14, 0x58 | kSubdirectory}});
    table(0x28, {{1, 0x40 | kSubdirectory}});
    table(0x40, {{0x409, 0x88}});
    table(0x58, {{0xC0 | kSubdirectory, 0x70 | kSubdirectory}});
    table(0x70, {{0x409, 0x98}});
    data_entry(0x88, kTree + 0xA8, 0x10);
    data_entry(0x98, kTree + 0xB8, 0x08);
    put16(at(0xC0), 2);  // the name "AB"
    put16(at(0xC2), 'A');
    put16(at(0xC4), 'B');
  }

  static constexpr std::uint32_t kSubdirectory = 0x80000000;
  static std::size_t at(std::uint32_t offset) { return file_offset(kTree + offset); }

  void table(std::uint32_t offset, std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> entries) {
    put16(at(offset + 14), static_cast<std::uint16_t>(entries.size()));  // all counted as id entries
    std::uint32_t entry = offset + 16;
    for (const auto& [name, target] : entries) {
      put32(at(entry), name);
      put32(at(entry + 4), target);
      entry += 8;
    }
  }
  void data_entry(std::uint32_t offset, std::uint32_t rva, std::uint32_t size) {
    put32(at(offset), rva);
    put32(at(offset + 4), size);
  }
};

TEST(ResourceBounds, OnlySoundResourcesReachTheSystem) {
  struct Case {
    const char* what;
    std::function<void(ResourceImage&)> damage;
    bool version;
    bool icons;
  };
  using I = ResourceImage;
  const Case cases[] = {
      {"sound", [](I&) {}, true, true},
      {"no resources at all", [](I& i) { i.set_directory(2, 0, 0); }, true, true},
      {"version data outside the file", [](I& i) { i.data_entry(0x88, 0x7FFF0000, 0x10); }, false, true},
      {"version size forged", [](I& i) { i.data_entry(0x88, I::kTree + 0xA8, 0x7FFFFFF0); }, false, true},
      {"version data running off the section", [](I& i) { i.data_entry(0x88, I::kTree + 0xF8, 0x10); }, false, true},
      {"icon data entry outside the tree",
       [](I& i) {
         i.table(0x70, {{0x409, 0x1000}});
       },
       true, false},
      {"icon name outside the tree",
       [](I& i) {
         i.table(0x58, {{0x1000 | I::kSubdirectory, 0x70 | I::kSubdirectory}});
       },
       true, false},
      {"a data entry where a table belongs",
       [](I& i) {
         i.table(0x28, {{1, 0x88}});
       },
       false, true},
      {"a table where a data entry belongs",
       [](I& i) {
         i.table(0x70, {{0x409, 0x58 | I::kSubdirectory}});
       },
       true, false},
      {"more entries than the tree holds", [](I& i) { i.put16(I::at(0x28 + 14), 0xFFFF); }, false, true},
      {"resource directory outside every section", [](I& i) { i.set_directory(2, 0x9000, 0x100); }, false, false},
      {"the file cut short", [](I& i) { i.bytes().resize(i.bytes().size() - 0x40); }, false, false},
      {"headers that do not parse", [](I& i) { i.put32(0x3C, 0xFFFFFF); }, false, false},
  };
  for (const Case& c : cases) {
    ResourceImage image;
    c.damage(image);
    const ResourceSafety safety = check_resource_bounds(image.span());
    EXPECT_EQ(safety.version, c.version) << c.what;
    EXPECT_EQ(safety.icons, c.icons) << c.what;
  }
}

}  // namespace
}  // namespace pinwright
