// Errors are values in Pinwright: an operation returns its result or an Error
// carrying a text, and nothing is thrown across module boundaries.
#pragma once

#include <string>
#include <system_error>
#include <utility>
#include <variant>

namespace pinwright {

struct Error {
  std::string message;
  // The system refused for want of rights: what an elevated run might have
  // been allowed to do.
  bool access_denied = false;
};

inline Error make_error(std::string message) { return Error{std::move(message)}; }

// An error the system gave for want of rights.
inline Error make_access_error(std::string message) { return Error{std::move(message), true}; }

// What a standard library call reports, kept apart when it is a refusal.
inline Error error_from(const std::error_code& code) {
  return code == std::errc::permission_denied ? make_access_error(code.message()) : make_error(code.message());
}

// A value of type T, or an error: an Error, or a record of its own where a
// caller needs more than a text. A small stand-in for C++23's std::expected.
template <typename T, typename E = Error>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const E& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, E> state_;
};

// Success without a value, or an error.
template <typename E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  Result(E error) : error_(std::move(error)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const E& error() const { return error_; }

 private:
  E error_;
  bool failed_ = false;
};

}  // namespace pinwright
