#include "platform/win32.h"  // before the other Windows headers

#define SECURITY_WIN32
#include <oleauto.h>
#include <security.h>
#include <taskschd.h>

#include <cstdio>
#include <utility>

#include "platform/task_scheduler.h"
#include "platform/win_com.h"
#include "platform/win_error.h"
#include "platform/win_text.h"

namespace pinwright {

namespace {

// A BSTR freed exactly once.
class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(std::string_view text) : text_(SysAllocString(to_wide(text).c_str())) {}
  ~Bstr() { SysFreeString(text_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;

  BSTR get() const { return text_; }
  // Frees the current string first, because the callee overwrites the pointer without releasing
  // what it held.
  BSTR* put() {
    SysFreeString(text_);
    text_ = nullptr;
    return &text_;
  }
  // A null BSTR stands for an empty string by COM convention, so it must not reach wstring_view,
  // which would read through the pointer.
  std::string text() const { return text_ == nullptr ? std::string() : from_wide(std::wstring_view(text_)); }

 private:
  BSTR text_ = nullptr;
};

// An empty VARIANT, for the optional arguments of the object model.
VARIANT empty_variant() {
  VARIANT value;
  VariantInit(&value);
  return value;
}

Error scheduler_error(std::string_view what, HRESULT result) {
  return make_error("Task Scheduler: " + std::string(what) + ": " + hresult_text(result));
}

// The scheduler reports Win32 errors wrapped as HRESULTs, so the codes are wrapped the same way
// before comparing.
bool is_missing(HRESULT result) {
  return result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) || result == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
}

// A connection to the Task Scheduler of this machine and its root folder,
// for one operation.
class RootFolder {
 public:
  Result<void> open() {
    // This fails if the thread already belongs to a multithreaded apartment. S_FALSE, for a thread
    // already in a single-threaded one, counts as success.
    if (FAILED(apartment_.result())) return scheduler_error("cannot start COM", apartment_.result());
    HRESULT result =
        CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService, service_.put_void());
    if (FAILED(result)) return scheduler_error("cannot reach the service", result);
    // Four empty arguments mean the local machine and the current user's own credentials.
    // GetFolder works only after this call has succeeded.
    result = service_->Connect(empty_variant(), empty_variant(), empty_variant(), empty_variant());
    if (FAILED(result)) return scheduler_error("cannot connect", result);
    const Bstr root("\\");
    result = service_->GetFolder(root.get(), reinterpret_cast<ITaskFolder**>(folder_.put_void()));
    if (FAILED(result)) return scheduler_error("cannot open the root folder", result);
    return {};
  }

  // Valid only after open() has succeeded; before that the pointer is null.
  ITaskFolder* operator->() const { return folder_.get(); }

 private:
  // Members are destroyed in reverse order, so the folder and the service are released before the
  // apartment closes. Keep the apartment first.
  ComApartment apartment_;
  ComPtr<ITaskService> service_;
  ComPtr<ITaskFolder> folder_;
};

// "YYYY-MM-DD HH:MM" for an OLE date in local time; nothing for none.
std::optional<std::string> date_text(DATE date) {
  SYSTEMTIME time{};
  // An OLE date counts days, with the time of day as the fraction: .25 is 06:00. Zero is what the
  // scheduler gives for no date, so it is not formatted.
  if (date == 0 || !VariantTimeToSystemTime(date, &time)) return std::nullopt;
  char text[32];
  std::snprintf(text, sizeof(text), "%04u-%02u-%02u %02u:%02u", time.wYear, time.wMonth, time.wDay, time.wHour,
                time.wMinute);
  return std::string(text);
}

// The program and arguments of the task's first action, when it runs one.
void read_command(IRegisteredTask* task, TaskSummary& summary) {
  ComPtr<ITaskDefinition> definition;
  ComPtr<IActionCollection> actions;
  ComPtr<IAction> action;
  ComPtr<IExecAction> exec;
  // Each call needs the pointer filled by the one before, and || stops at the first failure. The
  // collection counts from 1. A task without actions, or whose first action does not start a
  // program, leaves both fields of the summary empty.
  if (FAILED(task->get_Definition(reinterpret_cast<ITaskDefinition**>(definition.put_void()))) ||
      FAILED(definition->get_Actions(reinterpret_cast<IActionCollection**>(actions.put_void()))) ||
      FAILED(actions->get_Item(1, reinterpret_cast<IAction**>(action.put_void()))) ||
      FAILED(action->QueryInterface(IID_IExecAction, exec.put_void()))) {
    return;
  }
  Bstr path;
  Bstr arguments;
  if (SUCCEEDED(exec->get_Path(path.put()))) summary.command = path.text();
  if (SUCCEEDED(exec->get_Arguments(arguments.put()))) summary.arguments = arguments.text();
}

}  // namespace

Result<std::optional<std::string>> registered_task_xml(std::string_view name) {
  RootFolder folder;
  if (auto opened = folder.open(); !opened) return opened.error();
  ComPtr<IRegisteredTask> task;
  const Bstr path(name);
  HRESULT result = folder->GetTask(path.get(), reinterpret_cast<IRegisteredTask**>(task.put_void()));
  // A missing task is a successful result holding an empty optional, which callers can tell apart
  // from an error.
  if (is_missing(result)) return std::optional<std::string>();
  if (FAILED(result)) return scheduler_error("cannot read the task", result);
  Bstr xml;
  result = task->get_Xml(xml.put());
  if (FAILED(result)) return scheduler_error("cannot read the task", result);
  return std::optional<std::string>(xml.text());
}

Result<void> register_task(std::string_view name, std::string_view xml) {
  RootFolder folder;
  if (auto opened = folder.open(); !opened) return opened.error();
  const Bstr path(name);
  const Bstr document(xml);
  ComPtr<IRegisteredTask> task;
  // The empty variants are the user, the password and the security descriptor; with an interactive
  // token the task runs only while its user is logged on.
  const HRESULT result = folder->RegisterTask(path.get(), document.get(), TASK_CREATE_OR_UPDATE, empty_variant(),
                                              empty_variant(), TASK_LOGON_INTERACTIVE_TOKEN, empty_variant(),
                                              reinterpret_cast<IRegisteredTask**>(task.put_void()));
  if (FAILED(result)) return scheduler_error("cannot register the task", result);
  return {};
}

Result<bool> delete_task(std::string_view name) {
  RootFolder folder;
  if (auto opened = folder.open(); !opened) return opened.error();
  const Bstr path(name);
  const HRESULT result = folder->DeleteTask(path.get(), 0);
  if (is_missing(result)) return false;
  if (FAILED(result)) return scheduler_error("cannot delete the task", result);
  return true;
}

Result<std::vector<TaskSummary>> root_tasks() {
  RootFolder folder;
  if (auto opened = folder.open(); !opened) return opened.error();
  ComPtr<IRegisteredTaskCollection> tasks;
  HRESULT result = folder->GetTasks(0, reinterpret_cast<IRegisteredTaskCollection**>(tasks.put_void()));
  if (FAILED(result)) return scheduler_error("cannot list the tasks", result);
  LONG count = 0;
  result = tasks->get_Count(&count);
  if (FAILED(result)) return scheduler_error("cannot list the tasks", result);
  std::vector<TaskSummary> summaries;
  // Failing to fetch a task ends the whole listing with an error, whereas a property that cannot
  // be read just leaves its field at the default.
  for (LONG i = 1; i <= count; ++i) {
    VARIANT index = empty_variant();
    index.vt = VT_I4;
    index.lVal = i;
    ComPtr<IRegisteredTask> task;
    result = tasks->get_Item(index, reinterpret_cast<IRegisteredTask**>(task.put_void()));
    if (FAILED(result)) return scheduler_error("cannot list the tasks", result);
    TaskSummary summary;
    Bstr name;
    Bstr xml;
    if (SUCCEEDED(task->get_Name(name.put()))) summary.name = name.text();
    if (SUCCEEDED(task->get_Xml(xml.put()))) summary.xml = xml.text();
    DATE next = 0;
    if (SUCCEEDED(task->get_NextRunTime(&next))) summary.next_run = date_text(next);
    DATE last = 0;
    LONG last_result = 0;
    // The result code is asked for only when there is a last run time. If that chain stops early,
    // last_result stays 0, so has_run must be checked before trusting it.
    summary.has_run = SUCCEEDED(task->get_LastRunTime(&last)) && last != 0 &&
                      SUCCEEDED(task->get_LastTaskResult(&last_result)) && last_result != SCHED_S_TASK_HAS_NOT_RUN;
    // The cast keeps the bits: -2147024891 becomes 0x80070005, the usual way to write that
    // HRESULT.
    summary.last_result = static_cast<std::uint32_t>(last_result);
    read_command(task.get(), summary);
    summaries.push_back(std::move(summary));
  }
  return summaries;
}

Result<std::string> current_user_name() {
  ULONG size = 0;
  // This call is expected to fail; it only fetches the size needed, NUL included. For PC\ann it
  // gives 7, and the second call then sets size to 6, without the NUL, which is the length kept.
  GetUserNameExW(NameSamCompatible, nullptr, &size);
  std::wstring name(size + 1, L'\0');
  if (size == 0 || !GetUserNameExW(NameSamCompatible, name.data(), &size)) return last_win32_error();
  name.resize(size);
  return from_wide(name);
}

std::optional<std::string> short_path(std::string_view path) {
  const std::wstring wide = to_wide(path);
  const DWORD size = GetShortPathNameW(wide.c_str(), nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring short_form(size, L'\0');
  const DWORD length = GetShortPathNameW(wide.c_str(), short_form.data(), size);
  if (length == 0 || length >= size) return std::nullopt;
  short_form.resize(length);
  return from_wide(short_form);
}

std::string local_date_today() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char text[16];
  // Zero padding fixes the width at ten characters, so such dates sort as text in time order.
  std::snprintf(text, sizeof(text), "%04u-%02u-%02u", now.wYear, now.wMonth, now.wDay);
  return text;
}

}  // namespace pinwright
