#include "platform/win32.h"  // before the other Windows headers

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>
#include <utility>

#include "executable/pe_image.h"
#include "executable/version_resource.h"
#include "platform/mapped_file.h"
#include "platform/win_error.h"
#include "platform/win_text.h"
#include "utils/little_endian.h"
#include "utils/unicode.h"

namespace pinwright {

namespace {

// Version resources are at most 64 KiB; the system's block for one holds it
// and room for conversions.
constexpr DWORD kMaxVersionBlockSize = 1024 * 1024;

constexpr UINT kFixedFileInfoSize = 52;  // sizeof(VS_FIXEDFILEINFO)

// The value at `sub_block`, clipped to the bytes of `block` so that a length
// taken from the file never leads outside it. `unit` is the size of one
// element of the reported length (2 for strings, 1 for binary values).
std::optional<std::span<const std::byte>> query_value(const VersionBlock& block, const wchar_t* sub_block,
                                                      std::size_t unit) {
  if (block.bytes.empty()) return std::nullopt;
  void* data = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.bytes.data(), sub_block, &data, &length) || data == nullptr) return std::nullopt;
  const auto* begin = block.bytes.data();
  const auto* end = begin + block.bytes.size();
  const auto* value = static_cast<const std::byte*>(data);
  if (value < begin || value > end) return std::nullopt;
  const std::size_t available = static_cast<std::size_t>(end - value) / unit;
  return std::span<const std::byte>(value, std::min<std::size_t>(length, available) * unit);
}

}  // namespace

Result<VersionBlock> read_version_block(const std::filesystem::path& path) {
  // The system's version reader trusts the file; a damaged one must not
  // reach it.
  {
    const auto file = MappedFile::open(path);
    if (!file) return file.error();
    if (!check_resource_bounds(file->bytes()).version) return make_error("damaged version resource");
  }
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return last_win32_error();
  // What the system asks room for is a few times the resource's own size.
  if (size > kMaxVersionBlockSize) return make_error("damaged version resource");
  VersionBlock block{std::vector<std::byte>(size)};
  if (!GetFileVersionInfoW(path.c_str(), 0, size, block.bytes.data())) return last_win32_error();
  return block;
}

Result<std::optional<std::string>> query_version_string(const VersionBlock& block, std::string_view key) {
  const auto translation = query_value(block, L"\\VarFileInfo\\Translation", 1);
  if (!translation || translation->size() < 4) return std::optional<std::string>();
  // Language and code page as eight lower-case hexadecimal digits.
  std::array<char, 9> code{};
  std::snprintf(code.data(), code.size(), "%04x%04x", static_cast<unsigned>(read16(*translation, 0)),
                static_cast<unsigned>(read16(*translation, 2)));
  const std::wstring path = to_wide("\\StringFileInfo\\" + std::string(code.data()) + "\\" + std::string(key));

  const auto value = query_value(block, path.c_str(), sizeof(char16_t));
  if (!value || value->empty()) return std::optional<std::string>();
  std::u16string text(value->size() / sizeof(char16_t), u'\0');
  std::memcpy(text.data(), value->data(), text.size() * sizeof(char16_t));
  text.resize(std::min(text.find(u'\0'), text.size()));
  auto decoded = utf16_to_utf8_strict(text);
  if (!decoded) return make_error("version string is not valid UTF-16");
  // A value of white space alone names nothing; the empty value is kept, as
  // some programs mark a description that way.
  if (!decoded->empty() && trim_white_space(*decoded).empty()) return std::optional<std::string>();
  return std::optional<std::string>(std::move(*decoded));
}

Result<std::optional<std::string>> version_string(const std::filesystem::path& path, std::string_view key) {
  const auto block = read_version_block(path);
  if (!block) return block.error();
  return query_version_string(*block, key);
}

Result<std::array<std::uint16_t, 4>> fixed_file_version(const VersionBlock& block) {
  const auto fixed = query_value(block, L"\\", 1);
  if (!fixed || fixed->empty()) return make_error("version information has no fixed file information");
  if (fixed->size() < kFixedFileInfoSize) return make_error("Returned data too small for VS_FIXEDFILEINFO");
  // dwFileVersionMS and dwFileVersionLS follow dwSignature, dwStrucVersion.
  const std::uint32_t most = read32(*fixed, 8);
  const std::uint32_t least = read32(*fixed, 12);
  return std::array<std::uint16_t, 4>{static_cast<std::uint16_t>(most >> 16), static_cast<std::uint16_t>(most),
                                      static_cast<std::uint16_t>(least >> 16), static_cast<std::uint16_t>(least)};
}

}  // namespace pinwright
