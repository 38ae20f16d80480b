// What one run has learnt of the shortcut files in the folders it writes
// into. A tree of many programs with one product name fills "Name (2)" to
// "Name (k)": without this, every new program would read all of them again.
#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>

namespace pinwright {

class ShortcutBook {
 public:
  // What is at a .lnk path: nothing, a file whose target cannot be read, or
  // a shortcut with its target.
  struct Stored {
    enum class Kind { Missing, Unreadable, Shortcut };
    Kind kind = Kind::Missing;
    std::string target;
  };

  // What is at `path`, read from the disk the first time it is asked for.
  const Stored& stored_at(const std::filesystem::path& path);

  // The run wrote a shortcut to `target` at `path`, or removed the file.
  void wrote(const std::filesystem::path& path, std::string target);
  void removed(const std::filesystem::path& path);

 private:
  std::unordered_map<std::filesystem::path::string_type, Stored> files_;
};

}  // namespace pinwright
