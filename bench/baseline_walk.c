/* The benchmark's baseline: the least work any scan of a program tree must
 * do. Walks the tree given as its argument (no links followed) and reads the
 * headers (the first 4 KiB) of every .exe once. Prints the counts. */
#define WIN32_LEAN_AND_MEAN
#define UNICODE
#define _UNICODE
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>
#include <windows.h>

static unsigned long folders, files, executables;

static int is_exe(const wchar_t* name) {
  size_t length = wcslen(name);
  return length > 4 && _wcsicmp(name + length - 4, L".exe") == 0;
}

static void read_headers(const wchar_t* path) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  if (file == INVALID_HANDLE_VALUE) return;
  char buffer[4096];
  DWORD got = 0;
  ReadFile(file, buffer, sizeof(buffer), &got, NULL);
  CloseHandle(file);
  ++executables;
}

/* Path buffers live on the heap: a deep tree must not exhaust the stack. */
enum { kPathUnits = 32768 };

static void walk(const wchar_t* folder) {
  wchar_t* pattern = malloc(kPathUnits * sizeof(wchar_t));
  wchar_t* path = malloc(kPathUnits * sizeof(wchar_t));
  if (pattern == NULL || path == NULL) exit(3);
  swprintf(pattern, kPathUnits, L"%ls\\*", folder);
  WIN32_FIND_DATAW data;
  HANDLE find =
      FindFirstFileExW(pattern, FindExInfoBasic, &data, FindExSearchNameMatch, NULL, FIND_FIRST_EX_LARGE_FETCH);
  free(pattern);
  if (find == INVALID_HANDLE_VALUE) {
    free(path);
    return;
  }
  ++folders;
  do {
    if (wcscmp(data.cFileName, L".") == 0 || wcscmp(data.cFileName, L"..") == 0) continue;
    swprintf(path, kPathUnits, L"%ls\\%ls", folder, data.cFileName);
    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      walk(path);
    } else {
      ++files;
      if (is_exe(data.cFileName)) read_headers(path);
    }
  } while (FindNextFileW(find, &data));
  FindClose(find);
  free(path);
}

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  walk(argv[1]);
  printf("%lu folders, %lu files, %lu executables\n", folders, files, executables);
  return 0;
}
