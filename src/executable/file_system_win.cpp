// The file-system seam on Windows: folder listings from the walk's own
// reader (with its cache of recent listings), facts from the PE probe, the
// version functions, the shell's icon reader, the file's links and its
// metadata, and the text of small files through a read-only mapping.
#include "platform/win32.h"  // before the other Windows headers

#include <algorithm>
#include <span>

#include "executable/file_system.h"
#include "executable/pe_probe.h"
#include "executable/version_resource.h"
#include "platform/mapped_file.h"
#include "platform/win_handle.h"

namespace pinwright {

namespace {

std::optional<std::string> version_text(const Result<VersionBlock>& block, std::string_view key) {
  if (!block) return std::nullopt;
  auto value = query_version_string(*block, key);
  return value ? *value : std::nullopt;
}

std::optional<FixedFileVersion> file_version_of(const Result<VersionBlock>& block) {
  if (!block) return std::nullopt;
  const auto parts = fixed_file_version(*block);
  if (!parts) return std::nullopt;
  const auto& p = *parts;
  return FixedFileVersion{(std::uint32_t{p[0]} << 16) | p[1], (std::uint32_t{p[2]} << 16) | p[3]};
}

// A file time as local wall-clock time, with the offset from UTC that was
// in force at that instant (that year's daylight-saving rules).
std::optional<DateTime> local_time(const FILETIME& time) {
  SYSTEMTIME utc;
  SYSTEMTIME local;
  TIME_ZONE_INFORMATION zone;
  if (!FileTimeToSystemTime(&time, &utc) || !GetTimeZoneInformationForYear(utc.wYear, nullptr, &zone) ||
      !SystemTimeToTzSpecificLocalTime(&zone, &utc, &local)) {
    return std::nullopt;
  }
  return DateTime{local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}

class WindowsFileSystem final : public FileSystem {
 public:
  Result<std::vector<DirEntry>> list(const std::filesystem::path& folder) override { return list_directory(folder); }

  FollowedKind followed_kind(const std::filesystem::path& path) override { return pinwright::followed_kind(path); }

  std::optional<std::uint64_t> followed_size(const std::filesystem::path& path) override {
    return followed_file_size(path);
  }

  Result<std::filesystem::path> canonical(const std::filesystem::path& path) override { return canonical_path(path); }

  void read_headers(const std::filesystem::path& path, ExecutableFacts& facts) override {
    // The file's headers are read once for all three header facts.
    const PeFacts pe = probe_pe_facts(path);
    if (pe.gui) facts.gui = *pe.gui;
    if (pe.machine) facts.machine = *pe.machine;
    facts.certificate_table = pe.certificate_table;
    facts.clr_flags = pe.clr_flags;
    facts.open_error = pe.open_error;
  }

  void read_version(const std::filesystem::path& path, ExecutableFacts& facts) override {
    // The version information is read once; each string still fails alone.
    const Result<VersionBlock> block = read_version_block(path);
    facts.file_description = version_text(block, "FileDescription");
    facts.product_name = version_text(block, "ProductName");
    facts.company_name = version_text(block, "CompanyName");
    facts.original_filename = version_text(block, "OriginalFilename");
    facts.legal_copyright = version_text(block, "LegalCopyright");
    facts.file_version = file_version_of(block);
  }

  void read_icons(const std::filesystem::path& path, ExecutableFacts& facts) override {
    facts.icon_count = icon_count(path);
  }

  void read_links(const std::filesystem::path& path, ExecutableFacts& facts) override {
    facts.links = probe_links(path);
  }

  void read_metadata(const std::filesystem::path& path, ExecutableFacts& facts) override {
    const UniqueHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!file || !GetFileInformationByHandle(file.get(), &info)) return;
    if (!facts.size) facts.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    facts.created = local_time(info.ftCreationTime);
    facts.modified = local_time(info.ftLastWriteTime);
    facts.accessed = local_time(info.ftLastAccessTime);
  }

  Result<std::optional<std::string>> read_small_file(const std::filesystem::path& path, std::size_t limit) override {
    // The attributes are read without opening the file, so that a file held
    // open by another program counts as there, and its reading fails.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return std::optional<std::string>();
    }
    const Result<MappedFile> file = MappedFile::open(path);
    if (!file) return file.error();
    const std::span<const std::byte> bytes = file->bytes().first(std::min(limit, file->bytes().size()));
    return std::optional<std::string>(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
};

}  // namespace

FileSystem& windows_file_system() {
  static WindowsFileSystem file_system;
  return file_system;
}

}  // namespace pinwright
