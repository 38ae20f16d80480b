// Owners for Windows handles, closed exactly once on every path.
#pragma once

#include "platform/win32.h"

namespace pinwright {

// Owns a handle that `Close` releases. Both of the values Windows uses for
// "no handle" (nullptr, and INVALID_HANDLE_VALUE from CreateFileW and
// FindFirstFileW) are held as empty.
template <auto Close>
class BasicHandle {
 public:
  BasicHandle() = default;
  explicit BasicHandle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  ~BasicHandle() { reset(); }
  BasicHandle(BasicHandle&& other) noexcept : handle_(other.release()) {}
  BasicHandle& operator=(BasicHandle&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = other.release();
    }
    return *this;
  }
  BasicHandle(const BasicHandle&) = delete;
  BasicHandle& operator=(const BasicHandle&) = delete;

  explicit operator bool() const { return handle_ != nullptr; }
  HANDLE get() const { return handle_; }
  HANDLE release() {
    HANDLE handle = handle_;
    handle_ = nullptr;
    return handle;
  }
  void reset() {
    if (handle_ != nullptr) Close(handle_);
    handle_ = nullptr;
  }

 private:
  HANDLE handle_ = nullptr;
};

// A kernel object: a file, a mapping, a process, a snapshot.
using UniqueHandle = BasicHandle<&CloseHandle>;

// A folder search of FindFirstFileW.
using FindHandle = BasicHandle<&FindClose>;

}  // namespace pinwright
