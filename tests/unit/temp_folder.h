// A fresh folder for one test, removed afterwards unless the test failed, so
// that a fault can be looked at.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>

namespace pinwright {

class TempFolder {
 public:
  TempFolder() {
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "pinwright-test-";
    name += info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "x";
    name += "-" + std::to_string(counter++);
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(removable(path_));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    if (!::testing::Test::HasFailure()) {
      std::error_code ignored;
      std::filesystem::remove_all(removable(path_), ignored);
    }
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& child) const { return path_ / child; }

 private:
  // On Windows the verbatim form "\\?\C:\..." of `path`, in which the
  // standard library also reaches files deeper than MAX_PATH characters.
  static std::filesystem::path removable(const std::filesystem::path& path) {
    if constexpr (std::filesystem::path::preferred_separator == '\\') {
      return std::filesystem::path(L"\\\\?\\") += std::filesystem::absolute(path);
    } else {
      return path;
    }
  }

  std::filesystem::path path_;
};

}  // namespace pinwright
