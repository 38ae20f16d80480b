#include "platform/win32.h"  // before the other Windows headers

#include <shellapi.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "executable/pe_image.h"
#include "executable/pe_probe.h"
#include "platform/win_error.h"
#include "platform/win_handle.h"

namespace pinwright {

namespace {

// A whole file mapped read-only; the view, the mapping and the file are
// released together.
class MappedFile {
 public:
  static Result<MappedFile> open(const std::filesystem::path& path) {
    // Others may hold the file open for any access (a program still being
    // unpacked, an updater): a mapped file cannot be shortened meanwhile.
    UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return last_win32_error();
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) return last_win32_error();
    // Windows cannot map an empty file; it is an empty byte range.
    if (size.QuadPart == 0) return MappedFile();
    if constexpr (sizeof(std::size_t) < sizeof(size.QuadPart)) {
      if (size.QuadPart > static_cast<LONGLONG>(SIZE_MAX)) return make_error(win32_error_text(ERROR_FILE_TOO_LARGE));
    }
    const UniqueHandle mapping(CreateFileMappingW(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (!mapping) return last_win32_error();
    const void* view = MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0);
    if (view == nullptr) return last_win32_error();
    return MappedFile(view, static_cast<std::size_t>(size.QuadPart));
  }

  MappedFile(MappedFile&& other) noexcept
      : view_(std::exchange(other.view_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  MappedFile& operator=(MappedFile&&) = delete;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile() {
    if (view_ != nullptr) UnmapViewOfFile(view_);
  }

  std::span<const std::byte> bytes() const { return {static_cast<const std::byte*>(view_), size_}; }

 private:
  MappedFile() = default;
  // The view keeps the file and the mapping alive; their handles may close.
  MappedFile(const void* view, std::size_t size) : view_(view), size_(size) {}

  const void* view_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace

Result<bool> probe_subsystem(const std::filesystem::path& path) {
  const auto file = MappedFile::open(path);
  if (!file) return file.error();
  return image_is_gui(file->bytes());
}

Result<std::uint16_t> probe_machine(const std::filesystem::path& path) {
  const auto file = MappedFile::open(path);
  if (!file) return file.error();
  return image_machine(file->bytes());
}

bool has_certificate_table(const std::filesystem::path& path) {
  const auto file = MappedFile::open(path);
  return file && image_has_certificate_table(file->bytes());
}

PeFacts probe_pe_facts(const std::filesystem::path& path) {
  const auto file = MappedFile::open(path);
  if (!file) return {file.error(), file.error(), false};
  return {image_is_gui(file->bytes()), image_machine(file->bytes()), image_has_certificate_table(file->bytes())};
}

bool has_icon(const std::filesystem::path& path) { return ExtractIconExW(path.c_str(), -1, nullptr, nullptr, 0) != 0; }

std::uint16_t native_processor_architecture() {
  static const std::uint16_t architecture = [] {
    SYSTEM_INFO info{};
    GetNativeSystemInfo(&info);
    return info.wProcessorArchitecture;
  }();
  return architecture;
}

}  // namespace pinwright
