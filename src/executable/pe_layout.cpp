/*
 * Turns the raw bytes of an image into header values, going from the DOS header through its offset
 * field to the signature, COFF header, optional header and section table. read_headers cuts out
 * the optional header by the size the COFF header records and hands just those bytes to
 * parse_optional_header. A cut-off header or wrong signature ends the reading, while an unsound
 * optional header or a cut-off section table is only noted in the result.
 */
#include "executable/pe_layout.h"

namespace pinwright::pe_layout {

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
  // Every fixed-offset read below relies on this check; the highest ends at byte 96 or 112.
  if (header.size() < fixed_size) return make_error("optional header too small for its magic");

  result.subsystem = read16(header, kSubsystemField);
  result.image_base = result.pe32_plus ? read64(header, 24) : read32(header, 28);
  result.size_of_headers = read32(header, kSizeOfHeadersField);
  const std::uint32_t directory_count = read32(header, directory_count_field);
  // Must come before the loop, which writes into an array of kMaxDataDirectories slots.
  if (directory_count > kMaxDataDirectories) return make_error("too many data directories");
  // A PE32 header with 16 directories needs 96 + 16 * 8 = 224 bytes.
  const auto table = slice(header, fixed_size, directory_count * kDataDirectorySize);
  if (!table) return make_error("data directories do not fit the optional header");
  for (std::uint32_t i = 0; i < directory_count; ++i) {
    result.directories[i] = {read32(*table, i * kDataDirectorySize), read32(*table, i * kDataDirectorySize + 4)};
  }
  return result;
}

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
  // The table starts where the recorded optional header size ends, whatever that header contains.
  headers.section_table = slice(image, optional_offset + optional_size, section_count * kSectionHeaderSize);
  // With size 0 both optional and optional_error stay empty, which tells an absent header from an
  // unsound one.
  if (optional_size == 0) return headers;
  if (auto header = parse_optional_header(*optional_bytes)) {
    headers.optional = *header;
  } else {
    headers.optional_error = header.error();
  }
  return headers;
}

}  // namespace pinwright::pe_layout
