// The shell's ShellLink object behind write_shortcut_file and
// read_shortcut_target. Each operation has its own apartment and object.
#include "platform/win32.h"  // before the other Windows headers

#include <bcrypt.h>
#include <objidl.h>
#include <shobjidl.h>

#include <cstdint>
#include <string>

#include "platform/win_com.h"
#include "platform/win_error.h"
#include "platform/win_handle.h"
#include "platform/win_text.h"
#include "shortcut/journal.h"
#include "shortcut/shell_link.h"

namespace pinwright {

namespace {

// {00021401-0000-0000-C000-000000000046}
constexpr CLSID kClsidShellLink = {0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {000214F9-0000-0000-C000-000000000046}
constexpr IID kIidShellLinkW = {0x000214F9, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {0000010B-0000-0000-C000-000000000046}
constexpr IID kIidPersistFile = {0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// A call that reports success but hands out no interface counts as failed.
HRESULT create_shell_link(ComPtr<IShellLinkW>& link) {
  const HRESULT hr = CoCreateInstance(kClsidShellLink, nullptr, CLSCTX_INPROC_SERVER, kIidShellLinkW, link.put_void());
  return SUCCEEDED(hr) && !link ? E_POINTER : hr;
}

HRESULT query_persist_file(const ComPtr<IShellLinkW>& link, ComPtr<IPersistFile>& file) {
  const HRESULT hr = link->QueryInterface(kIidPersistFile, file.put_void());
  return SUCCEEDED(hr) && !file ? E_POINTER : hr;
}

Error com_error(const char* what, HRESULT hr) { return hresult_error(hr, what); }

bool has_text(const std::optional<std::string>& text) { return text && !text->empty(); }

// The longest Windows path, with its terminating NUL.
constexpr int kMaxPathUnits = 32768;

// The path a shortcut is saved under before it is moved over its own: in
// the same folder, for a move within one volume replaces the file at once.
std::wstring temporary_path(const std::wstring& final_path, const std::string& temporary_name) {
  const std::size_t separator = final_path.find_last_of(L"\\/");
  const std::wstring folder = separator == std::wstring::npos ? L"" : final_path.substr(0, separator + 1);
  return folder + to_wide(temporary_name);
}

// Loads the .lnk file at `shortcut_path` into `link`.
HRESULT load_shell_link(const std::string& shortcut_path, ComPtr<IShellLinkW>& link) {
  if (HRESULT hr = create_shell_link(link); FAILED(hr)) return hr;
  ComPtr<IPersistFile> file;
  if (HRESULT hr = query_persist_file(link, file); FAILED(hr)) return hr;
  return file->Load(to_wide(shortcut_path).c_str(), STGM_READ);
}

// A text that a getter writes into a buffer of `units` wide characters.
template <typename Get>
Result<std::string> read_text(int units, Get get) {
  std::wstring buffer(static_cast<std::size_t>(units), L'\0');
  if (HRESULT hr = get(buffer.data(), units); FAILED(hr)) return com_error("", hr);
  return from_wide(std::wstring_view(buffer.c_str(), wcsnlen(buffer.c_str(), buffer.size())));
}

std::optional<std::string> unless_empty(std::string text) {
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace

namespace {

// Saves `spec` as a shell link at `path`. The shell's objects are released
// before this returns, and with them the file.
Result<void> save_shell_link(const ShortcutSpec& spec, const std::wstring& path) {
  const ComApartment apartment;
  if (FAILED(apartment.result())) return com_error("CoInitializeEx failed: ", apartment.result());

  ComPtr<IShellLinkW> link;
  if (HRESULT hr = create_shell_link(link); FAILED(hr)) return com_error("CoCreateInstance(IShellLink) failed: ", hr);
  if (HRESULT hr = link->SetPath(to_wide(spec.target).c_str()); FAILED(hr)) {
    return com_error("IShellLink::SetPath failed: ", hr);
  }
  if (has_text(spec.arguments)) {
    if (HRESULT hr = link->SetArguments(to_wide(*spec.arguments).c_str()); FAILED(hr)) {
      return com_error("IShellLink::SetArguments failed: ", hr);
    }
  }
  if (has_text(spec.working_directory)) {
    if (HRESULT hr = link->SetWorkingDirectory(to_wide(*spec.working_directory).c_str()); FAILED(hr)) {
      return com_error("IShellLink::SetWorkingDirectory failed: ", hr);
    }
  }
  if (spec.icon) {
    if (HRESULT hr = link->SetIconLocation(to_wide(spec.icon->path).c_str(), spec.icon->index); FAILED(hr)) {
      return com_error("IShellLink::SetIconLocation failed: ", hr);
    }
  }
  if (has_text(spec.description)) {
    if (HRESULT hr = link->SetDescription(to_wide(*spec.description).c_str()); FAILED(hr)) {
      return com_error("IShellLink::SetDescription failed: ", hr);
    }
  }
  if (spec.window_state) {
    if (HRESULT hr = link->SetShowCmd(static_cast<int>(*spec.window_state)); FAILED(hr)) return com_error("", hr);
  }

  ComPtr<IPersistFile> file;
  if (HRESULT hr = query_persist_file(link, file); FAILED(hr)) return com_error("Query IPersistFile failed: ", hr);
  if (HRESULT hr = file->Save(path.c_str(), TRUE); FAILED(hr)) return com_error("IPersistFile::Save failed: ", hr);
  return {};
}

// Moves the new file over the old one. Another process that glances at a
// new file (a file-system watcher, a virus scanner) may hold it for a
// moment: the move is tried again for a while before it counts as failed.
bool replace_file(const std::wstring& from, const std::wstring& to, DWORD& error) {
  constexpr int kAttempts = 40;
  constexpr DWORD kPauseMs = 25;
  for (int attempt = 1;; ++attempt) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    error = GetLastError();
    if ((error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION) || attempt == kAttempts) return false;
    Sleep(kPauseMs);
  }
}

}  // namespace

Result<std::string> new_temporary_shortcut_name() {
  std::uint64_t token = 0;
  const NTSTATUS status =
      BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&token), sizeof token, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  if (!BCRYPT_SUCCESS(status)) return make_error("the system gave no random number for a temporary file name");
  return temporary_shortcut_name(token);
}

Result<void> write_shortcut_file(const ShortcutSpec& spec) {
  Result<std::string> temporary_name = new_temporary_shortcut_name();
  if (!temporary_name) return temporary_name.error();
  return write_shortcut_file(spec, *temporary_name);
}

Result<void> write_shortcut_file(const ShortcutSpec& spec, const std::string& temporary_name,
                                 const std::function<void()>& made) {
  const std::wstring final_path = to_wide(spec.shortcut_path);
  const std::wstring temporary = temporary_path(final_path, temporary_name);
  // The shell saves into the file as it finds it, which stays the same file.
  if (const UniqueHandle file(
          CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
      !file) {
    return win32_error(GetLastError(), "cannot create the temporary file " + from_wide(temporary) + ": ");
  }
  if (made) made();
  if (auto saved = save_shell_link(spec, temporary); !saved) {
    DeleteFileW(temporary.c_str());
    return saved;
  }
  if (DWORD error = 0; !replace_file(temporary, final_path, error)) {
    DeleteFileW(temporary.c_str());
    return win32_error(error, "cannot replace the shortcut file: ");
  }
  return {};
}

Result<std::string> read_shortcut_target(const std::string& shortcut_path) {
  const ComApartment apartment;  // a failure shows in the next call

  ComPtr<IShellLinkW> link;
  if (HRESULT hr = load_shell_link(shortcut_path, link); FAILED(hr)) return com_error("", hr);
  // A target may be as long as any Windows path.
  auto target =
      read_text(kMaxPathUnits, [&](wchar_t* buffer, int units) { return link->GetPath(buffer, units, nullptr, 0); });
  if (!target) return target;
  if (target->empty()) return make_error("shortcut target not found or target is empty");
  return target;
}

Result<ShortcutSpec> read_shortcut_file(const std::string& shortcut_path) {
  const ComApartment apartment;  // a failure shows in the next call

  ComPtr<IShellLinkW> link;
  if (HRESULT hr = load_shell_link(shortcut_path, link); FAILED(hr)) return com_error("", hr);
  ShortcutSpec spec;
  spec.shortcut_path = shortcut_path;
  auto target = read_text(kMaxPathUnits, [&](wchar_t* b, int n) { return link->GetPath(b, n, nullptr, 0); });
  auto arguments = read_text(kMaxPathUnits, [&](wchar_t* b, int n) { return link->GetArguments(b, n); });
  auto folder = read_text(kMaxPathUnits, [&](wchar_t* b, int n) { return link->GetWorkingDirectory(b, n); });
  auto description = read_text(kMaxPathUnits, [&](wchar_t* b, int n) { return link->GetDescription(b, n); });
  int icon_index = 0;
  auto icon = read_text(kMaxPathUnits, [&](wchar_t* b, int n) { return link->GetIconLocation(b, n, &icon_index); });
  int show = SW_SHOWNORMAL;
  if (HRESULT hr = link->GetShowCmd(&show); FAILED(hr)) return com_error("", hr);
  for (const auto* read : {&target, &arguments, &folder, &description, &icon}) {
    if (!*read) return read->error();
  }
  spec.target = std::move(*target);
  spec.arguments = unless_empty(std::move(*arguments));
  spec.working_directory = unless_empty(std::move(*folder));
  spec.description = unless_empty(std::move(*description));
  if (!icon->empty()) spec.icon = ShortcutIcon{std::move(*icon), icon_index};
  if (show != SW_SHOWNORMAL) spec.window_state = static_cast<WindowState>(show);
  return spec;
}

}  // namespace pinwright
