// A whole file mapped read-only into memory, for parsers that take bytes.
#pragma once

#include <cstddef>
#include <filesystem>
#include <span>

#include "utils/result.h"

namespace pinwright {

class MappedFile {
 public:
  // Maps the file at `path`. Others may hold it open for any access (a
  // program still being unpacked, an updater): a mapped file cannot be
  // shortened meanwhile. An empty file is an empty byte range.
  static Result<MappedFile> open(const std::filesystem::path& path);

  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&&) = delete;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  std::span<const std::byte> bytes() const { return {static_cast<const std::byte*>(view_), size_}; }

 private:
  MappedFile() = default;
  // The view keeps the file and the mapping alive; their handles may close.
  MappedFile(const void* view, std::size_t size) : view_(view), size_(size) {}

  const void* view_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace pinwright
