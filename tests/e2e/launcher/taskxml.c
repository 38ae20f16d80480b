/* Reads, registers and deletes tasks in the root folder of the Task
 * Scheduler, and starts a command the way a task's action does, so that the
 * end-to-end tests can look at what Pinwright registered without using
 * Pinwright's own code:
 *   taskxml NAME                 print the task's XML (UTF-8); exit 1 when
 *                                there is no such task
 *   taskxml --register NAME FILE register the XML in FILE (UTF-8) as NAME
 *   taskxml --delete NAME        delete the task; exit 1 when there is none
 *   taskxml --run FILE           FILE holds a command on its first line and
 *                                its arguments on the second: expand their
 *                                environment variables, start the command,
 *                                wait and exit with its exit code
 * Any other failure: a message on standard error and exit 2. */
#define COBJMACROS
#include <initguid.h>
#include <ole2.h>
#include <stdio.h>
#include <stdlib.h>
#include <taskschd.h>
#include <wchar.h>
#include <windows.h>

static int fail(const char* what, HRESULT result) {
  fprintf(stderr, "%s failed: 0x%08lx\n", what, (unsigned long)result);
  return 2;
}

static int is_missing(HRESULT result) {
  return result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) || result == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
}

/* The whole file as UTF-16, or NULL. */
static wchar_t* read_text(const wchar_t* path) {
  FILE* file = _wfopen(path, L"rb");
  if (!file) return NULL;
  fseek(file, 0, SEEK_END);
  long size = ftell(file);
  fseek(file, 0, SEEK_SET);
  char* bytes = calloc((size_t)size + 1, 1);
  fread(bytes, 1, (size_t)size, file);
  fclose(file);
  int length = MultiByteToWideChar(CP_UTF8, 0, bytes, -1, NULL, 0);
  wchar_t* text = calloc((size_t)length + 1, sizeof(wchar_t));
  MultiByteToWideChar(CP_UTF8, 0, bytes, -1, text, length);
  free(bytes);
  return text;
}

static void print_utf8(const wchar_t* text) {
  int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL);
  char* bytes = calloc((size_t)length + 1, 1);
  WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, length, NULL, NULL);
  fwrite(bytes, 1, strlen(bytes), stdout);
  free(bytes);
}

static wchar_t* expanded(const wchar_t* text) {
  DWORD size = ExpandEnvironmentStringsW(text, NULL, 0);
  wchar_t* out = calloc(size + 1, sizeof(wchar_t));
  ExpandEnvironmentStringsW(text, out, size);
  return out;
}

static int run_command(const wchar_t* file_name) {
  wchar_t* text = read_text(file_name);
  if (!text) return fail("reading the command file", HRESULT_FROM_WIN32(GetLastError()));
  wchar_t* arguments = wcschr(text, L'\n');
  if (!arguments) return fail("finding the arguments", E_INVALIDARG);
  *arguments++ = L'\0';
  size_t end = wcslen(arguments);
  while (end > 0 && (arguments[end - 1] == L'\n' || arguments[end - 1] == L'\r')) arguments[--end] = L'\0';
  wchar_t* command = expanded(text);
  wchar_t* tail = expanded(arguments);
  size_t size = wcslen(command) + wcslen(tail) + 4;
  wchar_t* line = calloc(size, sizeof(wchar_t));
  swprintf(line, size, L"\"%ls\" %ls", command, tail);
  STARTUPINFOW startup = {sizeof(startup)};
  PROCESS_INFORMATION info;
  if (!CreateProcessW(command, line, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &info)) {
    return fail("CreateProcessW", HRESULT_FROM_WIN32(GetLastError()));
  }
  WaitForSingleObject(info.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(info.hProcess, &code);
  return (int)code;
}

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && wcscmp(argv[1], L"--run") == 0) return run_command(argv[2]);
  HRESULT result = CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);
  if (FAILED(result)) return fail("CoInitializeEx", result);
  ITaskService* service = NULL;
  result = CoCreateInstance(&CLSID_TaskScheduler, NULL, CLSCTX_INPROC_SERVER, &IID_ITaskService, (void**)&service);
  if (FAILED(result)) return fail("CoCreateInstance", result);
  VARIANT empty;
  VariantInit(&empty);
  result = ITaskService_Connect(service, empty, empty, empty, empty);
  if (FAILED(result)) return fail("Connect", result);
  ITaskFolder* folder = NULL;
  BSTR root = SysAllocString(L"\\");
  result = ITaskService_GetFolder(service, root, &folder);
  if (FAILED(result)) return fail("GetFolder", result);

  if (argc == 4 && wcscmp(argv[1], L"--register") == 0) {
    wchar_t* xml = read_text(argv[3]);
    if (!xml) return fail("reading the XML file", HRESULT_FROM_WIN32(GetLastError()));
    IRegisteredTask* task = NULL;
    result = ITaskFolder_RegisterTask(folder, SysAllocString(argv[2]), SysAllocString(xml), TASK_CREATE_OR_UPDATE,
                                      empty, empty, TASK_LOGON_INTERACTIVE_TOKEN, empty, &task);
    if (FAILED(result)) return fail("RegisterTask", result);
    return 0;
  }
  if (argc == 3 && wcscmp(argv[1], L"--delete") == 0) {
    result = ITaskFolder_DeleteTask(folder, SysAllocString(argv[2]), 0);
    if (is_missing(result)) return 1;
    if (FAILED(result)) return fail("DeleteTask", result);
    return 0;
  }
  if (argc == 2) {
    IRegisteredTask* task = NULL;
    result = ITaskFolder_GetTask(folder, SysAllocString(argv[1]), &task);
    if (is_missing(result)) return 1;
    if (FAILED(result)) return fail("GetTask", result);
    BSTR xml = NULL;
    result = IRegisteredTask_get_Xml(task, &xml);
    if (FAILED(result)) return fail("get_Xml", result);
    print_utf8(xml);
    return 0;
  }
  fprintf(stderr, "usage: taskxml NAME | --register NAME FILE | --delete NAME | --run FILE\n");
  return 2;
}
