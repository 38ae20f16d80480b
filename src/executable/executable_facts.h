// Everything the program learns about one executable file: what its PE
// headers, its version resource, its icons, what it links and its metadata
// say. Scoring, the template variables and the reporters all read the same
// record, and each part of it is read from the file at most once per run
// (see executable_record.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "executable/pe_links.h"
#include "utils/date_time.h"

namespace pinwright {

// The fixed file version of a version resource (dwFileVersionMS and
// dwFileVersionLS of VS_FIXEDFILEINFO).
struct FixedFileVersion {
  std::uint32_t most_significant = 0;
  std::uint32_t least_significant = 0;
};

// What is known about one executable; every fact but the path may be
// missing, which empties the variables made from it.
struct ExecutableFacts {
  std::u16string path;  // as given, in UTF-16 so that any file name survives

  // The PE headers: GUI or console and the machine type (nothing when they
  // cannot be read), whether it carries a certificate table, and what its
  // CLR header says of a .NET program.
  std::optional<bool> gui;
  std::optional<std::uint16_t> machine;  // IMAGE_FILE_HEADER.Machine
  bool certificate_table = false;
  // The Flags of the CLR header of a .NET program (COMIMAGE_FLAGS_*);
  // nothing for a native program.
  std::optional<std::uint32_t> clr_flags;
  // Why the file could not be opened to read its headers, when it could
  // not (another program holds it without sharing, access is denied): then
  // nothing is known of what it is, not even that it is no program.
  std::optional<std::string> open_error;

  // Strings of the version resource.
  std::optional<std::string> file_description;
  std::optional<std::string> product_name;
  std::optional<std::string> company_name;
  std::optional<std::string> original_filename;
  std::optional<std::string> legal_copyright;
  std::optional<FixedFileVersion> file_version;

  // How many icons the shell finds in the file.
  unsigned icon_count = 0;

  // The DLLs, window functions and assemblies the file links (pe_links.h);
  // nothing until they are read, or when the file cannot be read.
  std::optional<ExecutableLinks> links;

  // File metadata, links followed: size in bytes and times in local time.
  std::optional<std::uint64_t> size;
  std::optional<DateTime> created;
  std::optional<DateTime> modified;
  std::optional<DateTime> accessed;
};

}  // namespace pinwright
