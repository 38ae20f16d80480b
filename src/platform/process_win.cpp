#include "platform/win32.h"  // before the other Windows headers

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/directory_walk.h"
#include "platform/process.h"
#include "platform/win_error.h"
#include "platform/win_handle.h"
#include "platform/win_text.h"
#include "utils/text.h"

namespace pinwright {

namespace {

// The command interpreter: %ComSpec%, else cmd.exe in the System folder;
// empty when neither is known.
std::wstring command_interpreter() {
  if (const wchar_t* comspec = _wgetenv(L"ComSpec"); comspec != nullptr && *comspec != L'\0') return comspec;
  std::wstring system(MAX_PATH, L'\0');
  UINT length = GetSystemDirectoryW(system.data(), static_cast<UINT>(system.size()));
  if (length >= system.size()) {  // too small: the size it needs, NUL included
    system.resize(length);
    length = GetSystemDirectoryW(system.data(), static_cast<UINT>(system.size()));
  }
  if (length == 0 || length >= system.size()) return {};  // no interpreter: the start fails
  system.resize(length);
  return system + L"\\cmd.exe";
}

bool is_batch_file(const std::filesystem::path& program) {
  const auto extension = lower_extension_of(program);
  return extension == "cmd" || extension == "bat";
}

// The application and the command line that start `program`. The application
// is always named explicitly, so a path with spaces can never start some
// other program that happens to match its first word.
std::pair<std::wstring, std::wstring> command_for(const std::filesystem::path& program) {
  if (is_batch_file(program)) {
    // The interpreter expands %variables% (and !variables!) in its command
    // line, so no folder name reaches it: the script runs in its own folder
    // and is named by its file name alone. /d: no AutoRun commands; /v:off:
    // no delayed expansion, whatever the registry says; /s /c "...":
    // everything between the outer quotes is the command.
    const std::wstring quoted = L"\".\\" + program.filename().native() + L"\"";
    return {command_interpreter(), L"cmd.exe /d /v:off /s /c \"" + quoted + L"\""};
  }
  return {program.native(), L"\"" + program.native() + L"\""};
}

UniqueHandle open_null(DWORD access) {
  SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
  return UniqueHandle(CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
}

// An attribute list for CreateProcessW that lets the new process inherit
// only the given handles, not every inheritable handle this process holds
// (such as the pipe a caller reads our output from: a program the script
// leaves running would keep it open). Empty when Windows refuses the list.
class InheritedHandles {
 public:
  explicit InheritedHandles(std::vector<HANDLE> handles) : handles_(std::move(handles)) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    buffer_.resize(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(buffer_.data());
    if (size == 0 || !InitializeProcThreadAttributeList(list, 1, 0, &size)) return;
    if (!UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                   handles_.size() * sizeof(HANDLE), nullptr, nullptr)) {
      DeleteProcThreadAttributeList(list);
      return;
    }
    list_ = list;
  }
  ~InheritedHandles() {
    if (list_ != nullptr) DeleteProcThreadAttributeList(list_);
  }
  InheritedHandles(const InheritedHandles&) = delete;
  InheritedHandles& operator=(const InheritedHandles&) = delete;

  LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

 private:
  std::vector<HANDLE> handles_;  // the list points into this
  std::vector<std::byte> buffer_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;  // initialised and filled, or nothing
};

}  // namespace

Result<void> start_process(const std::filesystem::path& program, const std::filesystem::path& working_folder,
                           ProcessMode mode) {
  if (has_embedded_nul(program)) return make_error("path contains a NUL character");
  // The new process starts in another folder: a relative path would name
  // another file there.
  // A script whose own name holds a character the interpreter expands could
  // run another file than this one.
  if (is_batch_file(program) && program.filename().native().find_first_of(L"%!") != std::wstring::npos) {
    return make_error("the script's name holds % or !");
  }
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(program, error);
  auto [application, command_line] = command_for(error ? program : absolute);
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof(startup);
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  DWORD flags = CREATE_NO_WINDOW;
  UniqueHandle null_input;
  UniqueHandle null_output;
  std::optional<InheritedHandles> inherited;
  if (mode == ProcessMode::WaitSilently) {
    null_input = open_null(GENERIC_READ);
    null_output = open_null(GENERIC_WRITE);
    startup.StartupInfo.hStdInput = null_input.get();
    startup.StartupInfo.hStdOutput = null_output.get();
    startup.StartupInfo.hStdError = null_output.get();
    if (null_input && null_output) {
      inherited.emplace(std::vector<HANDLE>{null_input.get(), null_output.get()});
      if ((startup.lpAttributeList = inherited->get()) != nullptr) flags |= EXTENDED_STARTUPINFO_PRESENT;
    }
  } else {
    startup.StartupInfo.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.StartupInfo.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.StartupInfo.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  }

  PROCESS_INFORMATION info{};
  // A script is named on the command line by its file name: it runs in its
  // own folder.
  const std::wstring folder =
      is_batch_file(program) ? (error ? program : absolute).parent_path().native() : working_folder.native();
  if (!CreateProcessW(application.c_str(), command_line.data(), nullptr, nullptr, TRUE, flags, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup.StartupInfo, &info)) {
    return last_win32_error();
  }
  const UniqueHandle process(info.hProcess);
  const UniqueHandle thread(info.hThread);
  if (mode == ProcessMode::WaitSilently) WaitForSingleObject(process.get(), INFINITE);
  return {};
}

std::filesystem::path own_executable_path() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);  // cut off: a longer buffer
  }
}

bool process_is_elevated() {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return false;
  const UniqueHandle token(raw);
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  if (!GetTokenInformation(token.get(), TokenElevation, &elevation, sizeof(elevation), &size)) return false;
  return elevation.TokenIsElevated != 0;
}

}  // namespace pinwright
