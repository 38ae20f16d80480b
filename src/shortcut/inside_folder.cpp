/*
 * Turns both final paths into path objects and leaves the comparison to lies_below.
 */
#include "shortcut/inside_folder.h"

#include "utils/path_identity.h"
#include "utils/path_text.h"

namespace pinwright {

bool final_path_lies_within(std::string_view folder, std::string_view inner) {
  return lies_below(to_path(folder), to_path(inner));
}

}  // namespace pinwright
