#include "report/message_key.h"

namespace pinwright {

// Only ever named in constant evaluation, where the compiler refuses it; the
// definition keeps a compiler that emitted the call anyway from failing to
// link.
void message_key_detail::no_message_has_this_key() {}

std::optional<MessageKey> MessageKey::find(std::string_view key) {
  for (std::size_t i = 0; i < kMessageKeyNames.size(); ++i) {
    if (kMessageKeyNames[i] == key) return MessageKey(AtIndex{}, i);
  }
  return std::nullopt;
}

}  // namespace pinwright
