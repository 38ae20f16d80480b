/*
 * Asks Windows for the start-up facts: the preferred language, the parent process's name and who
 * shares the console. The parent is found through process snapshots, first for this process's own
 * entry and then for the entry whose id it names. The queries that return a value give nothing
 * when a step fails.
 */
#include "platform/win32.h"  // before the other Windows headers

#include <tlhelp32.h>

#include <vector>

#include "main/startup.h"
#include "platform/win_handle.h"
#include "platform/win_text.h"

namespace pinwright {

namespace {

// Walks a fresh process snapshot until `match` accepts an entry.
template <typename Match>
std::optional<PROCESSENTRY32W> find_process(Match match) {
  const UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return std::nullopt;
  PROCESSENTRY32W entry{};
  // Process32FirstW fails unless the structure's size is set beforehand.
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
    if (match(entry)) return entry;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> preferred_ui_language() {
  ULONG count = 0;
  ULONG size = 0;
  // With no buffer, the call only reports the size needed, in characters; the second call fills
  // the list.
  if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) || size == 0) return std::nullopt;
  std::vector<wchar_t> buffer(size);
  if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, buffer.data(), &size) || count == 0) {
    return std::nullopt;
  }
  // The list is NUL-separated; the first name ends at the first NUL.
  const std::wstring first(buffer.data());
  if (first.empty()) return std::nullopt;
  return from_wide(first);
}

std::optional<std::string> parent_process_name() {
  const DWORD self = GetCurrentProcessId();
  const auto own = find_process([&](const PROCESSENTRY32W& e) { return e.th32ProcessID == self; });
  if (!own) return std::nullopt;
  const DWORD parent_id = own->th32ParentProcessID;
  const auto parent = find_process([&](const PROCESSENTRY32W& e) { return e.th32ProcessID == parent_id; });
  // A parent that has already exited has no entry, so there is no name to give.
  if (!parent) return std::nullopt;
  // The length is bounded by the array, so the scan cannot run past it.
  const std::wstring_view name(parent->szExeFile, wcsnlen(parent->szExeFile, MAX_PATH));
  return from_wide_strict(name);
}

void leave_lone_console() {
  // Two slots are enough to tell one process from several: the call returns the full count even
  // when the buffer is too small. A failure returns 0 and leaves the console attached.
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) == 1) FreeConsole();
}

}  // namespace pinwright
