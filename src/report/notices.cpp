#include "report/notices.h"

#include "report/missing_rights.h"

namespace pinwright {

void Notices::add(Level level, MessageKey key, std::initializer_list<MessageArg> args) {
  Line line{level, key, {}};
  line.args.reserve(args.size());
  for (const auto& [name, value] : args) line.args.emplace_back(name, value);
  notices_.emplace_back(std::move(line));
}

void Notices::add_debug(MessageKey key, std::initializer_list<MessageArg> args) {
  if (debug_enabled()) add(Level::Debug, key, args);
}

Error Notices::failure(MessageKey key, std::initializer_list<MessageArg> args) {
  add(Level::Warning, key, args);
  return make_error(Catalogue::text(key, args));
}

void Notices::add_rights_hint(const Error& error, std::filesystem::path path) {
  notices_.emplace_back(RightsHint{error, std::move(path)});
}

void Notices::say() const {
  for (const auto& notice : notices_) {
    if (const auto* hint = std::get_if<RightsHint>(&notice)) {
      note_missing_rights(hint->error, hint->path);
      continue;
    }
    const Line& line = std::get<Line>(notice);
    std::vector<MessageArg> args;
    args.reserve(line.args.size());
    for (const auto& [name, value] : line.args) args.emplace_back(name, value);
    reporter().message(line.level, line.key, args);
  }
}

}  // namespace pinwright
