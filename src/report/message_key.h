// A message of the catalogue, named by its key ("scan.prune"). A key that the
// code writes is checked when the program is compiled: the constructor runs
// in the compiler, against the keys of messages/*.txt, and a literal that
// names no message does not compile. A misspelt key is so a build error
// instead of a line that shows the bare key.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "report/message_keys.h"  // generated at build time from messages/*.txt

namespace pinwright {

namespace message_key_detail {

// Not constexpr on purpose: a key literal that names no message reaches this
// call while the compiler evaluates it, and the compiler refuses the call by
// this name.
void no_message_has_this_key();

}  // namespace message_key_detail

class MessageKey {
 public:
  // The message named by `key`, a literal in the code. Call sites write the
  // literal where a MessageKey is expected: report(Level::Info, "scan.prune").
  consteval MessageKey(const char* key) : index_(index_of(key)) {}

  // The message named `key` when the key is only known while the program
  // runs (read from data, chosen by a test); nothing when no message has it.
  static std::optional<MessageKey> find(std::string_view key);

  constexpr std::string_view name() const { return kMessageKeyNames[index_]; }

  // Where the key stands among the catalogue's sorted keys; the catalogue
  // keeps each language's texts in that order.
  constexpr std::size_t index() const { return index_; }

  friend constexpr bool operator==(MessageKey, MessageKey) = default;

 private:
  struct AtIndex {};
  constexpr MessageKey(AtIndex /*tag*/, std::size_t index) : index_(index) {}

  static consteval std::size_t index_of(std::string_view key) {
    for (std::size_t i = 0; i < kMessageKeyNames.size(); ++i) {
      if (kMessageKeyNames[i] == key) return i;
    }
    message_key_detail::no_message_has_this_key();
    return kMessageKeyNames.size();
  }

  std::size_t index_;
};

}  // namespace pinwright
