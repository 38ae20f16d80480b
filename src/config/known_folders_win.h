// Known folders of the current user, looked up through the Windows shell.
#pragma once

#include <optional>
#include <string>

#include "platform/win32.h"

namespace pinwright {

// The folder's path, or nothing when the shell cannot give it.
std::optional<std::string> get_known_folder(const GUID& id);

// {1AC14E77-02E7-4E5D-B744-2EB1AE5198B7}: the Windows System folder.
inline constexpr GUID kFolderSystem = {0x1AC14E77, 0x02E7, 0x4E5D, {0xB7, 0x44, 0x2E, 0xB1, 0xAE, 0x51, 0x98, 0xB7}};

}  // namespace pinwright
