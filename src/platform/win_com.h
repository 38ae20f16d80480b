// Owners for COM: the apartment of one operation and its interface pointers.
#pragma once

#include "platform/win32.h"

#include <objbase.h>

namespace pinwright {

// Joins the calling thread to a single-threaded apartment for its lifetime.
// Only a successful initialisation (S_OK or S_FALSE) is balanced by
// CoUninitialize, so a thread's COM state is left as it was found.
class ComApartment {
 public:
  ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComApartment() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

  HRESULT result() const { return result_; }

 private:
  HRESULT result_;
};

// An interface pointer released exactly once. Declare it after the
// ComApartment it lives in, so that it is released first.
template <typename Interface>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() { reset(); }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;

  Interface* get() const { return pointer_; }
  Interface* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

  // For functions that hand out a new reference through an out-parameter.
  void** put_void() {
    reset();
    return reinterpret_cast<void**>(&pointer_);
  }

  void reset() {
    if (pointer_ != nullptr) pointer_->Release();
    pointer_ = nullptr;
  }

 private:
  Interface* pointer_ = nullptr;
};

}  // namespace pinwright
