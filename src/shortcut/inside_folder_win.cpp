/*
 * Decides from the disk whether a path stays inside a folder. The text is compared first, then
 * each component below the root is tested for links, and last the system's own final paths of both
 * ends are compared. A failure at any stage gives false.
 */
#include "platform/win32.h"  // before the other Windows headers

#include <string>

#include "platform/win_handle.h"
#include "platform/win_text.h"
#include "shortcut/inside_folder.h"
#include "utils/path_text.h"

namespace pinwright {

namespace {

// The final path of what is at `path`, as the system resolves it once
// opened; nothing when it cannot be opened.
std::optional<std::string> final_path_of(const std::filesystem::path& path) {
  // FILE_FLAG_BACKUP_SEMANTICS opens folders too.
  UniqueHandle handle(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle) return std::nullopt;
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFinalPathNameByHandleW(handle.get(), buffer.data(), static_cast<DWORD>(buffer.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return std::nullopt;
    // On success the length leaves out the terminating null, so it is below the buffer size.
    // Otherwise it is the size needed, null included, and the loop tries again with that.
    if (length < buffer.size()) {
      buffer.resize(length);
      return from_wide(buffer);
    }
    buffer.resize(length);
  }
}

bool is_link(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // Attributes that cannot be read count as a link, so a missing file is refused too.
  return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

}  // namespace

bool lies_inside_on_disk(const std::filesystem::path& root, const std::filesystem::path& path) {
  const std::filesystem::path relative = path.lexically_relative(root);
  // The relative path is "." for the root itself and begins with ".." for a path outside it.
  if (relative.empty() || relative == "." || *relative.begin() == "..") return false;
  std::filesystem::path step = root;
  for (const auto& component : relative) {
    if (component.empty() || component == ".") continue;
    step /= component;
    if (is_link(step)) return false;
  }
  // The root may itself be reached through a link, since the loop tests only what is below it;
  // resolving both ends keeps them comparable.
  const std::optional<std::string> folder = final_path_of(root);
  const std::optional<std::string> inner = final_path_of(path);
  return folder && inner && final_path_lies_within(*folder, *inner);
}

}  // namespace pinwright
