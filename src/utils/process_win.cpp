#include "utils/win32.h"  // before the other Windows headers

#include <string>

#include "utils/handle.h"
#include "utils/process.h"
#include "utils/text.h"
#include "utils/win_error.h"
#include "utils/win_text.h"

namespace pinwright {

namespace {

// The command interpreter: %ComSpec%, else cmd.exe in the System folder.
std::wstring command_interpreter() {
  if (const wchar_t* comspec = _wgetenv(L"ComSpec"); comspec != nullptr && *comspec != L'\0') return comspec;
  wchar_t system[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  return std::wstring(system, length) + L"\\cmd.exe";
}

bool is_batch_file(const std::filesystem::path& program) {
  const std::string extension = ascii_lower(path_text(program.extension()));
  return extension == ".cmd" || extension == ".bat";
}

// The application and the command line that start `program`. The application
// is always named explicitly, so a path with spaces can never start some
// other program that happens to match its first word.
std::pair<std::wstring, std::wstring> command_for(const std::filesystem::path& program) {
  const std::wstring quoted = L"\"" + program.native() + L"\"";
  if (is_batch_file(program)) {
    // /d: no AutoRun commands; /s /c "...": everything between the outer
    // quotes is the command, taken literally.
    return {command_interpreter(), L"cmd.exe /d /s /c \"" + quoted + L"\""};
  }
  return {program.native(), quoted};
}

UniqueHandle open_null(DWORD access) {
  SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
  return UniqueHandle(CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
}

}  // namespace

Result<void> start_process(const std::filesystem::path& program, const std::filesystem::path& working_folder,
                           ProcessMode mode) {
  // Windows would read the path only up to a NUL and start another file.
  if (program.native().find(L'\0') != std::wstring::npos) return make_error("path contains a NUL character");
  // The new process starts in another folder: a relative path would name
  // another file there.
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(program, error);
  auto [application, command_line] = command_for(error ? program : absolute);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  UniqueHandle null_input;
  UniqueHandle null_output;
  if (mode == ProcessMode::WaitSilently) {
    null_input = open_null(GENERIC_READ);
    null_output = open_null(GENERIC_WRITE);
    startup.hStdInput = null_input.get();
    startup.hStdOutput = null_output.get();
    startup.hStdError = null_output.get();
  } else {
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  }

  PROCESS_INFORMATION info{};
  const std::wstring folder = working_folder.native();
  if (!CreateProcessW(application.c_str(), command_line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &info)) {
    return last_win32_error();
  }
  const UniqueHandle process(info.hProcess);
  const UniqueHandle thread(info.hThread);
  if (mode == ProcessMode::WaitSilently) WaitForSingleObject(process.get(), INFINITE);
  return {};
}

}  // namespace pinwright
