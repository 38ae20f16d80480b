/*
 * Opens a file, measures it and maps all of it for reading, handing the view to an object that
 * unmaps it when destroyed. The file and mapping handles are local and close on every return.
 */
#include "platform/win32.h"  // before the other Windows headers

#include <utility>

#include "platform/mapped_file.h"
#include "platform/win_error.h"
#include "platform/win_handle.h"

namespace pinwright {

Result<MappedFile> MappedFile::open(const std::filesystem::path& path) {
  UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return last_win32_error();
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) return last_win32_error();
  // Windows cannot map an empty file.
  if (size.QuadPart == 0) return MappedFile();
  // Compiled in only where size_t is narrower than 64 bits: there a file of 5 GB would otherwise
  // have its size cut short by the cast below.
  if constexpr (sizeof(std::size_t) < sizeof(size.QuadPart)) {
    if (size.QuadPart > static_cast<LONGLONG>(SIZE_MAX)) return make_error(win32_error_text(ERROR_FILE_TOO_LARGE));
  }
  const UniqueHandle mapping(CreateFileMappingW(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
  if (!mapping) return last_win32_error();
  const void* view = MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0);
  if (view == nullptr) return last_win32_error();
  return MappedFile(view, static_cast<std::size_t>(size.QuadPart));
}

// The source is left with a null view, so its destructor does not unmap what now belongs to this
// object.
MappedFile::MappedFile(MappedFile&& other) noexcept
    : view_(std::exchange(other.view_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile::~MappedFile() {
  if (view_ != nullptr) UnmapViewOfFile(view_);
}

}  // namespace pinwright
