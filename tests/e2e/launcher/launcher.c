/* Starts another program and waits for it, so that the end-to-end tests can
 * choose the parent process the tool sees. Built under several names:
 * explorer.exe (a start from the file manager), ptyhost.exe and
 * limited.exe.
 *
 *   launcher PROGRAM [ARGS...]          run PROGRAM, return its exit code
 *   launcher --pipe NAME PROGRAM [...]  give PROGRAM a named pipe called NAME
 *                                       as standard output (as MSYS terminals
 *                                       do) and copy what arrives to ours
 *   launcher --lock PATH PROGRAM [...]  hold file or folder PATH open, sharing
 *                                       nothing, while PROGRAM runs: nobody
 *                                       else can open or list it
 *   launcher --limited PROGRAM [...]    run PROGRAM on this process's linked
 *                                       token: the limited one of an
 *                                       administrator, not elevated
 *   launcher --elevation FILE           write "elevated" or "limited" to FILE
 *
 * In PROGRAM's arguments the text <D800> becomes that lone UTF-16 surrogate,
 * which no UTF-8 command line can carry.
 */
#define WIN32_LEAN_AND_MEAN
#define UNICODE
#define _UNICODE
#include <string.h>
#include <wchar.h>
#include <windows.h>

static wchar_t* join_command_line(int argc, wchar_t** argv, int first) {
  size_t size = 1;
  for (int i = first; i < argc; ++i) size += wcslen(argv[i]) * 2 + 3;
  wchar_t* line = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size * sizeof(wchar_t));
  wchar_t* out = line;
  for (int i = first; i < argc; ++i) {
    if (i > first) *out++ = L' ';
    *out++ = L'"';
    for (const wchar_t* p = argv[i]; *p; ++p) {
      if (wcsncmp(p, L"<D800>", 6) == 0) {
        *out++ = (wchar_t)0xD800;
        p += 5;
        continue;
      }
      if (*p == L'"') *out++ = L'\\';
      *out++ = *p;
    }
    *out++ = L'"';
  }
  return line;
}

/* This process's token, or its linked token when `linked`; NULL on failure. */
static HANDLE own_token(int linked) {
  HANDLE token = NULL;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE | TOKEN_ASSIGN_PRIMARY, &token)) return NULL;
  if (!linked) return token;
  TOKEN_LINKED_TOKEN link = {0};
  DWORD size = 0;
  const BOOL found = GetTokenInformation(token, TokenLinkedToken, &link, sizeof(link), &size);
  CloseHandle(token);
  return found ? link.LinkedToken : NULL;
}

static int write_elevation(const wchar_t* path) {
  HANDLE token = own_token(0);
  TOKEN_ELEVATION elevation = {0};
  DWORD size = 0;
  if (!token || !GetTokenInformation(token, TokenElevation, &elevation, sizeof(elevation), &size)) return 104;
  CloseHandle(token);
  const char* text = elevation.TokenIsElevated ? "elevated\n" : "limited\n";
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
  if (file == INVALID_HANDLE_VALUE) return 105;
  DWORD written = 0;
  WriteFile(file, text, (DWORD)strlen(text), &written, NULL);
  CloseHandle(file);
  return 0;
}

int wmain(int argc, wchar_t** argv) {
  int first = 1;
  const wchar_t* pipe_name = NULL;
  HANDLE lock = INVALID_HANDLE_VALUE;
  HANDLE limited = NULL;
  if (argc == 3 && wcscmp(argv[1], L"--elevation") == 0) return write_elevation(argv[2]);
  if (argc > 2 && wcscmp(argv[1], L"--limited") == 0) {
    limited = own_token(1);
    if (!limited) return 106;
    first = 2;
  } else if (argc > 3 && wcscmp(argv[1], L"--pipe") == 0) {
    pipe_name = argv[2];
    first = 3;
  } else if (argc > 3 && wcscmp(argv[1], L"--lock") == 0) {
    lock = CreateFileW(argv[2], GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
    if (lock == INVALID_HANDLE_VALUE) return 103;
    first = 3;
  }
  if (argc <= first) return 100;

  STARTUPINFOW startup = {sizeof(startup)};
  HANDLE server = INVALID_HANDLE_VALUE;
  HANDLE client = INVALID_HANDLE_VALUE;
  if (pipe_name) {
    wchar_t full_name[512] = L"\\\\.\\pipe\\";
    wcsncat(full_name, pipe_name, 400);
    server = CreateNamedPipeW(full_name, PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 65536, 65536, 0, NULL);
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), NULL, TRUE};
    client = CreateFileW(full_name, GENERIC_WRITE, 0, &inherit, OPEN_EXISTING, 0, NULL);
    if (server == INVALID_HANDLE_VALUE || client == INVALID_HANDLE_VALUE) return 101;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = client;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  }

  PROCESS_INFORMATION process;
  wchar_t* line = join_command_line(argc, argv, first);
  if (limited) {
    if (!CreateProcessAsUserW(limited, NULL, line, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) return 102;
    CloseHandle(limited);
  } else if (!CreateProcessW(NULL, line, NULL, NULL, pipe_name != NULL, 0, NULL, NULL, &startup, &process)) {
    return 102;
  }
  CloseHandle(process.hThread);

  if (pipe_name) {
    CloseHandle(client);
    char buffer[4096];
    DWORD got = 0;
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    /* Until every writer has closed its end: a read of zero bytes is not
     * the end of the output. */
    while (ReadFile(server, buffer, sizeof(buffer), &got, NULL)) {
      DWORD written = 0;
      if (got > 0) WriteFile(out, buffer, got, &written, NULL);
    }
    CloseHandle(server);
  }

  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  if (lock != INVALID_HANDLE_VALUE) CloseHandle(lock);
  return (int)code;
}
