#include "shortcut/journal.h"

// The JSON library throws on malformed text; its exceptions are caught in
// this file, and a line that throws is passed over.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <set>

#include "utils/path_identity.h"
#include "utils/path_text.h"
#include "utils/text.h"

namespace pinwright {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Thrown, and caught, in this file alone: a line that holds a value of the
// wrong kind is no record.
struct NotARecord {};

// A whole number the journal wrote. The library converts a fraction or a
// huge number to an integer as C++ does, which is undefined beyond the
// integer's range: anything but a whole number that fits makes the line no
// record.
std::uint64_t count_of(const Json& value) {
  if (!value.is_number_unsigned()) throw NotARecord{};
  return value.get<std::uint64_t>();
}

constexpr std::string_view kTemporaryPrefix = ".pinwright-";
constexpr std::string_view kTemporarySuffix = ".tmp";

// Empty for a path without a separator: "Tools\a.lnk" gives "Tools", "a.lnk" gives nothing, so for
// a shortcut at the top is_sound compares two empty folders.
std::string_view folder_of(std::string_view relative) {
  const std::size_t separator = relative.rfind('\\');
  return separator == std::string_view::npos ? std::string_view() : relative.substr(0, separator);
}

std::string_view name_of(std::string_view relative) {
  const std::size_t separator = relative.rfind('\\');
  return separator == std::string_view::npos ? relative : relative.substr(separator + 1);
}

// Whether the intent's paths can be trusted to name what the run made for
// its shortcut, and nothing else.
bool is_sound(const JournalIntent& intent) {
  if (!check_ledger_entry(intent.entry)) return false;
  const std::string_view shortcut = intent.entry.shortcut;
  if (!check_plain_relative_path(intent.temporary) || !is_temporary_shortcut_name(name_of(intent.temporary)) ||
      !same_path(to_path(folder_of(intent.temporary)), to_path(folder_of(shortcut)))) {
    return false;
  }
  for (const std::string& folder : intent.made_folders) {
    if (!check_plain_relative_path(folder)) return false;
    if (!lies_below(to_path(folder), to_path(shortcut))) return false;
  }
  return true;
}

std::optional<JournalIntent> read_intent(const Json& line) {
  JournalIntent intent;
  intent.id = count_of(line.at("intent"));
  intent.temporary = line.at("temporary").get<std::string>();
  for (const Json& folder : line.at("made_folders")) intent.made_folders.push_back(folder.get<std::string>());
  Result<LedgerEntry> entry = parse_ledger_entry(line.at("entry").dump());
  if (!entry) return std::nullopt;
  intent.entry = std::move(*entry);
  if (!is_sound(intent)) return std::nullopt;
  return intent;
}

}  // namespace

namespace {

// The part of a temporary shortcut name between its prefix and its suffix,
// or nothing for a name that has not both.
std::optional<std::string_view> temporary_token(std::string_view name) {
  if (name.size() <= kTemporaryPrefix.size() + kTemporarySuffix.size()) return std::nullopt;
  if (name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix) return std::nullopt;
  if (name.substr(name.size() - kTemporarySuffix.size()) != kTemporarySuffix) return std::nullopt;
  return name.substr(kTemporaryPrefix.size(), name.size() - kTemporaryPrefix.size() - kTemporarySuffix.size());
}

constexpr std::size_t kTokenDigits = 16;

bool is_lower_hex_digit(char c) { return is_ascii_digit(c) || (c >= 'a' && c <= 'f'); }

}  // namespace

std::string temporary_shortcut_name(std::uint64_t token) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string digits(kTokenDigits, '0');
  for (std::size_t i = kTokenDigits; i-- > 0; token >>= 4) digits[i] = kDigits[token & 0xF];
  return std::string(kTemporaryPrefix) + digits + std::string(kTemporarySuffix);
}

bool is_drawn_temporary_name(std::string_view name) {
  const auto token = temporary_token(name);
  return token && token->size() == kTokenDigits && std::all_of(token->begin(), token->end(), is_lower_hex_digit);
}

bool is_temporary_shortcut_name(std::string_view name) {
  if (is_drawn_temporary_name(name)) return true;
  const auto number = temporary_token(name);
  return number && number->size() <= 10 &&
         std::all_of(number->begin(), number->end(), [](char c) { return is_ascii_digit(c); });
}

std::string journal_intent_line(const JournalIntent& intent) {
  OrderedJson line;
  line["intent"] = intent.id;
  line["temporary"] = intent.temporary;
  line["made_folders"] = intent.made_folders;
  line["entry"] = OrderedJson::parse(serialize_ledger_entry(intent.entry));
  // Without indentation the object stays on one line, and line breaks inside strings are escaped,
  // so the final one alone ends the record.
  return line.dump(-1, ' ', false, OrderedJson::error_handler_t::replace) + "\n";
}

std::string journal_written_line(std::uint64_t id, const FileFingerprint& fingerprint) {
  OrderedJson line;
  line["written"] = id;
  line["size"] = fingerprint.size;
  line["last_write_time"] = fingerprint.last_write_time;
  line["hash"] = fingerprint.hash;
  return line.dump() + "\n";
}

std::string journal_made_line(std::uint64_t id, std::string_view path, const FileIdentity& identity) {
  OrderedJson line;
  line["made"] = id;
  line["path"] = path;
  line["volume"] = identity.volume;
  line["file"] = identity.file;
  return line.dump(-1, ' ', false, OrderedJson::error_handler_t::replace) + "\n";
}

bool journal_proves_made(const std::vector<JournalRecord>& records, std::string_view path, const FileIdentity& now) {
  return std::any_of(records.begin(), records.end(), [&](const JournalRecord& record) {
    const auto made = record.made.find(std::string(path));
    return made != record.made.end() && made->second == now;
  });
}

std::vector<JournalRecord> parse_journal(std::string_view text) {
  std::vector<JournalRecord> records;
  std::map<std::uint64_t, std::size_t> by_id;
  std::set<std::uint64_t> repeated;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) break;  // the last line, cut short
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    try {
      const Json record = Json::parse(line);
      if (!record.is_object()) continue;
      if (record.contains("intent")) {
        std::optional<JournalIntent> intent = read_intent(record);
        if (!intent) continue;
        if (!by_id.emplace(intent->id, records.size()).second) {
          repeated.insert(intent->id);
          continue;
        }
        records.push_back({std::move(*intent), std::nullopt, {}});
      } else if (record.contains("written")) {
        const auto found = by_id.find(count_of(record.at("written")));
        if (found == by_id.end()) continue;
        records[found->second].written = FileFingerprint{
            count_of(record.at("size")), count_of(record.at("last_write_time")), count_of(record.at("hash"))};
      } else if (record.contains("made")) {
        const auto found = by_id.find(count_of(record.at("made")));
        if (found == by_id.end()) continue;
        JournalRecord& made = records[found->second];
        std::string path = record.at("path").get<std::string>();
        const std::vector<std::string>& folders = made.intent.made_folders;
        if (path != made.intent.temporary && std::find(folders.begin(), folders.end(), path) == folders.end()) {
          continue;
        }
        // Read whole before it is entered: a field missing enters nothing.
        const FileIdentity identity{count_of(record.at("volume")), count_of(record.at("file"))};
        made.made[std::move(path)] = identity;
      }
    } catch (const Json::exception&) {
      // Not a record: passed over.
    } catch (const NotARecord&) {
      // Passed over too.
    }
  }
  // An intent number given twice proves nothing about either.
  std::erase_if(records, [&](const JournalRecord& record) { return repeated.count(record.intent.id) != 0; });
  return records;
}

}  // namespace pinwright
