// The facts of an executable that templates read, gathered from Windows.
#include "platform/win32.h"  // before the other Windows headers

#include "executable/pe_probe.h"
#include "executable/version_resource.h"
#include "platform/win_handle.h"
#include "platform/win_text.h"
#include "template/render.h"
#include "template/template.h"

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

void read_metadata(const std::filesystem::path& path, ExecutableFacts& facts) {
  const UniqueHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (!file || !GetFileInformationByHandle(file.get(), &info)) return;
  facts.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  facts.created = local_time(info.ftCreationTime);
  facts.modified = local_time(info.ftLastWriteTime);
  facts.accessed = local_time(info.ftLastAccessTime);
}

}  // namespace

TemplateContext build_template_context(std::string_view path_text_utf8) {
  const std::filesystem::path path = to_path(path_text_utf8);
  ExecutableFacts facts;
  facts.path = std::u16string(as_utf16(path.native()));

  // The version information is read once; each string still fails alone.
  const Result<VersionBlock> block = read_version_block(path);
  facts.file_description = version_text(block, "FileDescription");
  facts.product_name = version_text(block, "ProductName");
  facts.company_name = version_text(block, "CompanyName");
  facts.original_filename = version_text(block, "OriginalFilename");
  facts.legal_copyright = version_text(block, "LegalCopyright");
  facts.file_version = file_version_of(block);

  if (const auto machine = probe_machine(path)) facts.machine = *machine;
  read_metadata(path, facts);
  return make_template_context(facts);
}

Result<std::string> render_template(std::string_view path, std::string_view template_text) {
  return render_with_context(template_text, build_template_context(path));
}

}  // namespace pinwright
