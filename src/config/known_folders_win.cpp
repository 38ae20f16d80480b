#include "platform/win32.h"  // before the other Windows headers

#include <shlobj.h>

#include <memory>

#include "config/known_folders_win.h"
#include "platform/win_text.h"

namespace pinwright {

namespace {

struct CoTaskMemFreer {
  void operator()(wchar_t* memory) const { CoTaskMemFree(memory); }
};

}  // namespace

std::optional<std::string> get_known_folder(const GUID& id) {
  PWSTR raw = nullptr;
  const HRESULT hr = SHGetKnownFolderPath(id, 0, nullptr, &raw);
  const std::unique_ptr<wchar_t, CoTaskMemFreer> path(raw);  // freed on failure too
  if (FAILED(hr) || !path) return std::nullopt;
  return from_wide(path.get());
}

}  // namespace pinwright
