// Turns the description or product name of an executable's version resource
// into a short name fit for a shortcut.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pinwright {

// The cleaned form of `text`: control characters, web addresses, author
// credits, trailing build stamps, dates and architecture tags, trademark signs
// and characters not allowed in file names removed, spaces collapsed. Nothing
// when no usable name is left, or when `text` is the boilerplate of a
// self-extracting archive, a tool marker or begins like a web address. A
// name that is left never begins or ends with a space or edge punctuation
// and is never a device's name: it is a valid file name.
// Accepts any bytes; malformed UTF-8 is read as U+FFFD.
std::optional<std::string> clean_display_name(std::string_view text);

}  // namespace pinwright
