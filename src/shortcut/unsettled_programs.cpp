#include "shortcut/unsettled_programs.h"

namespace pinwright {

namespace {

std::filesystem::path absolute_form(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute;
}

}  // namespace

void UnsettledPrograms::add(const std::filesystem::path& path, std::string_view reason) {
  reasons_.insert(absolute_form(path), std::string(reason));
}

const std::string* UnsettledPrograms::reason_for(const std::filesystem::path& program) const {
  return reasons_.find_covering(absolute_form(program));
}

}  // namespace pinwright
