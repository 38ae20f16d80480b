// The shell's ShellLink object behind write_shortcut_file and
// read_shortcut_target. Each operation has its own apartment and object.
#include "platform/win32.h"  // before the other Windows headers

#include <objidl.h>
#include <shobjidl.h>

#include <string>

#include "platform/win_com.h"
#include "platform/win_error.h"
#include "platform/win_text.h"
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

Error com_error(const char* what, HRESULT hr) { return make_error(std::string(what) + hresult_text(hr)); }

bool has_text(const std::optional<std::string>& text) { return text && !text->empty(); }

// The longest Windows path, with its terminating NUL.
constexpr int kMaxPathUnits = 32768;

}  // namespace

Result<void> write_shortcut_file(const ShortcutSpec& spec) {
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
  if (HRESULT hr = file->Save(to_wide(spec.shortcut_path).c_str(), TRUE); FAILED(hr)) {
    return com_error("IPersistFile::Save failed: ", hr);
  }
  return {};
}

Result<std::string> read_shortcut_target(const std::string& shortcut_path) {
  const ComApartment apartment;  // a failure shows in the next call

  ComPtr<IShellLinkW> link;
  if (HRESULT hr = create_shell_link(link); FAILED(hr)) return com_error("", hr);
  {
    ComPtr<IPersistFile> file;
    if (HRESULT hr = query_persist_file(link, file); FAILED(hr)) return com_error("", hr);
    if (HRESULT hr = file->Load(to_wide(shortcut_path).c_str(), STGM_READ); FAILED(hr)) return com_error("", hr);
  }
  // A target may be as long as any Windows path.
  std::wstring target(kMaxPathUnits, L'\0');
  if (HRESULT hr = link->GetPath(target.data(), kMaxPathUnits, nullptr, 0); FAILED(hr)) return com_error("", hr);
  const std::wstring_view text(target.c_str(), wcsnlen(target.c_str(), kMaxPathUnits));
  if (text.empty()) return make_error("shortcut target not found or target is empty");
  return from_wide(text);
}

}  // namespace pinwright
