// Turns the description or product name of an executable's version resource
// into a short name fit for a shortcut.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pinwright {

// The cleaned form of `text`: control characters, web addresses, author
// credits, trailing build stamps, dates and architecture tags (a tag such as
// "(64-bit)" whole), trademark signs and characters not allowed in file
// names removed, spaces collapsed. Nothing when no usable name is left, or
// when `text` is the boilerplate of a self-extracting archive, a tool
// marker, the platform's own product name ("Microsoft® Windows® Operating
// System", in any letter case, with or without the signs) or begins like a
// web address. A
// name that is left never begins or ends with a space or edge punctuation
// and is never a device's name: it is a valid file name.
// Accepts any bytes; malformed UTF-8 is read as U+FFFD.
std::optional<std::string> clean_display_name(std::string_view text);

// A file stem as a program's name: without one architecture tag set off at
// its end by a space, "-", "_" or "." ("tool-x64", "tool_x86",
// "tool 64-bit", "tool (x64)" give "tool"). A stem that is nothing but the
// tag ("x64") is kept as it is, and so is every other stem.
std::string drop_architecture_tag(std::string_view stem);

}  // namespace pinwright
