// Standard output on Windows: Unicode text for a console window, UTF-8 bytes
// for files and pipes, and what standard output is, for the colour decision.
#include <charconv>
#include <cstdlib>
#include <string>

#include "main/console.h"
#include "main/std_streams.h"
#include "platform/win32.h"
#include "platform/win_text.h"

namespace pinwright {

namespace {

HANDLE stream_handle(StdStream stream) {
  return GetStdHandle(stream == StdStream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

// GetConsoleMode succeeds only on console handles, so a file, a pipe or the NUL device gives false
// here.
bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// MSYS and Cygwin terminals hand programs a named pipe such as
// \msys-1888ae32e00d56aa-pty0-to-master.
bool is_msys_pty(HANDLE handle) {
  if (GetFileType(handle) != FILE_TYPE_PIPE) return false;
  constexpr DWORD kBufferSize = sizeof(FILE_NAME_INFO) + MAX_PATH * sizeof(wchar_t);
  alignas(FILE_NAME_INFO) char buffer[kBufferSize] = {};
  auto* info = reinterpret_cast<FILE_NAME_INFO*>(buffer);
  // A name too long for the buffer makes the call fail, and the pipe then counts as an ordinary
  // one.
  if (!GetFileInformationByHandleEx(handle, FileNameInfo, info, kBufferSize - sizeof(wchar_t))) return false;
  // FileNameLength counts bytes and the name need not end in a null, so the length is turned into
  // wchar_t units and passed along.
  const std::string name = from_wide({info->FileName, info->FileNameLength / sizeof(wchar_t)});
  return (contains(name, "msys-") || contains(name, "cygwin-")) && contains(name, "-pty");
}

// Asking also changes the console: escape sequence processing is switched on here, with the other
// mode bits kept, and a refusal is what marks a console without it.
OutputKind classify_stdout() {
  HANDLE handle = stream_handle(StdStream::Out);
  if (is_console(handle)) {
    DWORD mode = 0;
    GetConsoleMode(handle, &mode);
    return SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) ? OutputKind::Console
                                                                             : OutputKind::ConsoleWithoutVt;
  }
  return is_msys_pty(handle) ? OutputKind::Pty : OutputKind::Other;
}

}  // namespace

bool write_stream(StdStream stream, std::string_view text) {
  HANDLE handle = stream_handle(stream);
  // Empty text succeeds even when the stream has no usable handle.
  if (text.empty()) return true;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  if (is_console(handle)) {
    const std::wstring wide = to_wide(text);
    // WriteConsoleW may take only part of the text, so the loop goes on after the UTF-16 units
    // written; zero written counts as failure, or the loop would never end.
    for (std::wstring_view rest = wide; !rest.empty();) {
      DWORD written = 0;
      if (!WriteConsoleW(handle, rest.data(), static_cast<DWORD>(rest.size()), &written, nullptr) || written == 0) {
        return false;
      }
      rest.remove_prefix(written);
    }
    return true;
  }
  while (!text.empty()) {
    DWORD written = 0;
    if (!WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) || written == 0) {
      return false;
    }
    text.remove_prefix(written);
  }
  return true;
}

std::optional<int> stdout_width() {
  HANDLE handle = stream_handle(StdStream::Out);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (is_console(handle) && GetConsoleScreenBufferInfo(handle, &info)) {
    // Both window edges are inclusive: Left 0 and Right 119 give 120 columns.
    const int width = info.srWindow.Right - info.srWindow.Left + 1;
    if (width > 0) return width;
  }
  if (const char* columns = std::getenv("COLUMNS")) {
    const std::string_view text(columns);
    int width = 0;
    // The whole value must be a positive number: "80" gives 80, while "80x", "0" and an empty
    // value give no width.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), width);
    if (error == std::errc() && end == text.data() + text.size() && width > 0) return width;
  }
  return std::nullopt;
}

bool stdout_wants_colour() {
  return decide_colour(classify_stdout(),
                       {std::getenv("CLICOLOR"), std::getenv("CLICOLOR_FORCE"), std::getenv("TERM")});
}

}  // namespace pinwright
