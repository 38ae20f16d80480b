/*
 * Turns ledger text into a Ledger and back, and keeps the entries in memory under keys made from
 * their shortcut paths. parse_ledger checks the encoding, lets read_json parse the text, then
 * gives each array element to read_entry, where an ObjectReader ticks off the fields it hands out
 * so that leftovers can be refused; the first fault found ends the read with an Error. Writing
 * goes through entry_json, which uses the same field tables as reading, so both directions agree
 * on the names. The single-entry functions share both paths. RunScope stands apart and matches
 * entries to the tree or configuration of a run.
 */
#include "shortcut/ledger.h"

// The JSON library throws on malformed text; its exceptions are caught in
// this file and become Error values, so none leaves it.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "utils/path_text.h"
#include "utils/text.h"

namespace pinwright {

namespace {

using Json = nlohmann::json;
// Written with its keys in the order they are set, so that the file reads
// from the shortcut to its fingerprint.
using OrderedJson = nlohmann::ordered_json;

// The prefix and the digit count fix the length of a hash text at 8 + 16 = 24 characters, which
// parse_hash_text demands exactly.
constexpr std::string_view kHashPrefix = "fnv1a64:";
constexpr std::size_t kHashDigits = 16;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The fields of an entry, each named once for reading and for writing, in
// the order in which the file has them.
template <typename Record, typename Value>
struct Field {
  const char* key;
  // Applied as `record.*field.member`, so one table entry serves both to fill a record and to read
  // it out.
  Value Record::*member;
};
constexpr Field<LedgerEntry, std::string> kShortcutField{"shortcut", &LedgerEntry::shortcut};
constexpr Field<LedgerEntry, std::string> kTargetField{"target", &LedgerEntry::target};
// One of these names is enough to make read_source treat the entry as a tree's, and then all three
// are required.
constexpr std::array<Field<TreeSource, std::string>, 3> kTreeFields{{
    {"tree", &TreeSource::tree},
    {"tree_absolute", &TreeSource::tree_absolute},
    {"program", &TreeSource::program},
}};
constexpr std::array<Field<ConfigSource, std::string>, 2> kConfigFields{{
    {"config", &ConfigSource::config},
    {"exec", &ConfigSource::exec},
}};
// Left out of the file when it holds no value. An empty string is a value, so it is written and
// stays distinct from absence.
constexpr Field<LedgerEntry, std::optional<std::string>> kCreatedFolderField{"created_folder",
                                                                             &LedgerEntry::created_folder};
constexpr Field<LedgerEntry, std::uint64_t> kFieldsHashField{"fields_hash", &LedgerEntry::fields_hash};
constexpr Field<LedgerEntry, FileFingerprint> kFingerprintField{"fingerprint", &LedgerEntry::fingerprint};
// These are written as JSON numbers, while the hash beside them is written as text and therefore
// has its own field below.
constexpr std::array<Field<FileFingerprint, std::uint64_t>, 2> kFingerprintNumbers{{
    {"size", &FileFingerprint::size},
    {"last_write_time", &FileFingerprint::last_write_time},
}};
constexpr Field<FileFingerprint, std::uint64_t> kFingerprintHashField{"hash", &FileFingerprint::hash};

// The key a ledger holds a shortcut path by: two paths of one ledger name
// the same file when Windows says so, and then they have one key. Keys
// order as `compare_path_texts` orders the paths.
std::u16string shortcut_key(std::string_view shortcut) { return PathIdentity::of_utf16(utf8_to_utf16(shortcut)).key(); }

// Writes leading zeros too, so the length never varies: 0x1f becomes "fnv1a64:000000000000001f".
std::string hash_text(std::uint64_t hash) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string text(kHashPrefix);
  // Goes from the top four bits to the lowest. `shift` has to be signed: the loop ends when it
  // reaches -4, which an unsigned type could not hold.
  for (int shift = 60; shift >= 0; shift -= 4) text += kDigits[(hash >> shift) & 0xF];
  return text;
}

std::optional<std::uint64_t> parse_hash_text(std::string_view text) {
  // The exact length also bounds the loop below to 16 digits, so no bit is ever shifted out of the
  // 64.
  if (text.size() != kHashPrefix.size() + kHashDigits || text.substr(0, kHashPrefix.size()) != kHashPrefix) {
    return std::nullopt;
  }
  std::uint64_t hash = 0;
  for (const char c : text.substr(kHashPrefix.size())) {
    // Lower case only, as written: one hash has one spelling.
    unsigned digit = 0;
    if (is_ascii_digit(c)) {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else {
      return std::nullopt;
    }
    // Each digit moves the earlier ones up by four bits: for a text ending in "1f" after zeros,
    // the value goes from 1 to 1 * 16 + 15 = 31.
    hash = (hash << 4) | digit;
  }
  return hash;
}

// Whether `text` can be shown in a message as it is.
bool is_printable(std::string_view text) {
  // The cast matters where `char` is signed: a byte such as 0xC3 would be negative there, compare
  // below 0x20, and make every non-ASCII path count as unprintable.
  return is_valid_utf8(text) &&
         std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// The library's message without its "[json.exception.parse_error.101] ".
std::string library_message(const Json::exception& error) {
  std::string_view text = error.what();
  if (!text.empty() && text.front() == '[') {
    // Without a closing "] " the message is kept whole. The view points into `error`, so the
    // result is returned as a copy.
    const std::size_t end = text.find("] ");
    if (end != std::string_view::npos) text.remove_prefix(end + 2);
  }
  return std::string(text);
}

// One JSON object being read: its fields are taken one by one, and those
// left over at the end are unknown.
class ObjectReader {
 public:
  // Keeps a reference to `object`, which must outlive the reader. Callers first make sure that the
  // value is a JSON object.
  ObjectReader(const Json& object, std::string where) : object_(object), where_(std::move(where)) {}

  const std::string& where() const { return where_; }
  // Changes the prefix of later errors only; the fields already taken stay taken.
  void set_where(std::string where) { where_ = std::move(where); }

  Error error(const std::string& fault) const { return make_error(where_ + ": " + fault); }

  // Does not count the field as taken, so a caller can look at what is there and still have
  // no_other_fields report it if nobody reads it.
  bool has(const char* key) const { return object_.contains(key); }

  // The value of `key`, or null when the object lacks it.
  const Json* take(const char* key) {
    const auto found = object_.find(key);
    if (found == object_.end()) return nullptr;
    // Marked before its type is checked, which does no harm since a wrong type ends the read
    // anyway. The returned pointer goes into the object itself and is good only while that lives.
    taken_.insert(key);
    return &*found;
  }

  Result<std::string> string(const char* key) {
    const Json* value = take(key);
    if (value == nullptr) return error("\"" + std::string(key) + "\" is missing");
    if (!value->is_string()) return error("\"" + std::string(key) + "\" must be a string");
    return value->get<std::string>();
  }

  Result<std::optional<std::string>> optional_string(const char* key) {
    // Only absence gives an empty optional. A field that is there must be a string, so a JSON null
    // is an error.
    if (!has(key)) return std::optional<std::string>();
    Result<std::string> text = string(key);
    if (!text) return text.error();
    return std::optional<std::string>(std::move(*text));
  }

  Result<std::uint64_t> whole_number(const char* key) {
    const Json* value = take(key);
    if (value == nullptr) return error("\"" + std::string(key) + "\" is missing");
    // The library types a number by its spelling: -1 is signed, 1.0 is floating point, and a whole
    // number too large for 64 bits becomes floating point as well, so all of these are refused
    // here instead of being converted.
    if (!value->is_number_unsigned()) {
      return error("\"" + std::string(key) + "\" must be a whole number from 0 to 18446744073709551615");
    }
    return value->get<std::uint64_t>();
  }

  // Fails for the first field that was not taken.
  Result<void> no_other_fields() const {
    // The library's plain object type keeps its keys sorted, so with several unknown fields the
    // error names the first by key order, not by place in the file.
    for (const auto& [key, value] : object_.items()) {
      if (taken_.count(key) == 0) return error("unknown field \"" + key + "\"");
    }
    return {};
  }

 private:
  const Json& object_;
  std::string where_;
  std::set<std::string, std::less<>> taken_;
};

// A missing field and a value that is not a string get the reader's own errors; the message about
// the form covers a wrong prefix, length or digit.
Result<std::uint64_t> read_hash(ObjectReader& reader, const char* key) {
  Result<std::string> text = reader.string(key);
  if (!text) return text.error();
  const std::optional<std::uint64_t> hash = parse_hash_text(*text);
  if (!hash)
    return reader.error("\"" + std::string(key) + "\" must be \"fnv1a64:\" and 16 lower-case hexadecimal digits");
  return *hash;
}

Result<FileFingerprint> read_fingerprint(const Json& value, const std::string& where) {
  if (!value.is_object()) return make_error(where + ": must be an object");
  // A reader of its own keeps the fingerprint's fields apart from the entry's, so an unknown field
  // is caught at the level where it stands.
  ObjectReader reader(value, where);
  FileFingerprint fingerprint;
  for (const auto& field : kFingerprintNumbers) {
    Result<std::uint64_t> number = reader.whole_number(field.key);
    if (!number) return number.error();
    fingerprint.*field.member = *number;
  }
  Result<std::uint64_t> hash = read_hash(reader, kFingerprintHashField.key);
  if (!hash) return hash.error();
  fingerprint.*kFingerprintHashField.member = *hash;
  if (auto rest = reader.no_other_fields(); !rest) return rest.error();
  return fingerprint;
}

template <typename Record, std::size_t N>
bool has_any(const ObjectReader& reader, const std::array<Field<Record, std::string>, N>& fields) {
  return std::any_of(fields.begin(), fields.end(), [&](const auto& field) { return reader.has(field.key); });
}

// Stops at the first field missing in table order: an entry with "tree" alone fails for the lack
// of "tree_absolute".
template <typename Record, std::size_t N>
Result<ShortcutSource> read_source_fields(ObjectReader& reader,
                                          const std::array<Field<Record, std::string>, N>& fields) {
  Record source;
  for (const auto& field : fields) {
    Result<std::string> text = reader.string(field.key);
    if (!text) return text.error();
    source.*field.member = std::move(*text);
  }
  return ShortcutSource(std::move(source));
}

// The kind is not stored but follows from the names present. "config" with "program" is refused as
// a mix, while "exec" alone picks the configuration and then fails because "config" is missing.
Result<ShortcutSource> read_source(ObjectReader& reader) {
  const bool tree = has_any(reader, kTreeFields);
  const bool config = has_any(reader, kConfigFields);
  if (tree && config) {
    return reader.error(
        "has the fields of both a tree (tree, tree_absolute, program) and a configuration (config, exec)");
  }
  if (tree) return read_source_fields(reader, kTreeFields);
  if (config) return read_source_fields(reader, kConfigFields);
  return reader.error("has no source: either tree, tree_absolute and program, or config and exec");
}

// Fields are read in a fixed order, so that order, not the file's, decides which of several faults
// is reported. The rules on the values come last, because check_ledger_entry needs the entry
// complete.
Result<LedgerEntry> read_entry(const Json& value, const std::string& where) {
  if (!value.is_object()) return make_error(where + ": must be an object");
  ObjectReader reader(value, where);
  LedgerEntry entry;
  Result<std::string> shortcut = reader.string(kShortcutField.key);
  if (!shortcut) return shortcut.error();
  entry.*kShortcutField.member = std::move(*shortcut);
  // From here on the errors say which shortcut they are about.
  if (is_printable(entry.shortcut)) {
    reader.set_where(where + " (" + entry.shortcut + ")");
  }
  Result<std::string> target = reader.string(kTargetField.key);
  if (!target) return target.error();
  entry.*kTargetField.member = std::move(*target);
  Result<ShortcutSource> source = read_source(reader);
  if (!source) return source.error();
  entry.source = std::move(*source);
  Result<std::optional<std::string>> folder = reader.optional_string(kCreatedFolderField.key);
  if (!folder) return folder.error();
  entry.*kCreatedFolderField.member = std::move(*folder);
  Result<std::uint64_t> fields_hash = read_hash(reader, kFieldsHashField.key);
  if (!fields_hash) return fields_hash.error();
  entry.*kFieldsHashField.member = *fields_hash;
  const Json* fingerprint_value = reader.take(kFingerprintField.key);
  if (fingerprint_value == nullptr) return reader.error("\"" + std::string(kFingerprintField.key) + "\" is missing");
  // The place is nested, so a fault inside reads like: shortcuts[2] (a.lnk): "fingerprint": "size"
  // is missing.
  Result<FileFingerprint> fingerprint =
      read_fingerprint(*fingerprint_value, reader.where() + ": \"" + kFingerprintField.key + "\"");
  if (!fingerprint) return fingerprint.error();
  entry.*kFingerprintField.member = *fingerprint;
  if (auto rest = reader.no_other_fields(); !rest) return rest.error();
  // The message is wrapped again so that it says which entry broke the rule.
  if (auto checked = check_ledger_entry(entry); !checked) return reader.error(checked.error().message);
  return entry;
}

// The entry as the file has it.
OrderedJson entry_json(const LedgerEntry& entry) {
  OrderedJson item;
  item[kShortcutField.key] = entry.*kShortcutField.member;
  item[kTargetField.key] = entry.*kTargetField.member;
  // The source decides which field names are written, and read_source later recovers the kind from
  // those names alone.
  if (const auto* tree = std::get_if<TreeSource>(&entry.source)) {
    for (const auto& field : kTreeFields) item[field.key] = tree->*field.member;
  } else {
    const auto& config = std::get<ConfigSource>(entry.source);
    for (const auto& field : kConfigFields) item[field.key] = config.*field.member;
  }
  if (const auto& folder = entry.*kCreatedFolderField.member) item[kCreatedFolderField.key] = *folder;
  item[kFieldsHashField.key] = hash_text(entry.*kFieldsHashField.member);
  const FileFingerprint& fingerprint = entry.*kFingerprintField.member;
  OrderedJson written;
  for (const auto& field : kFingerprintNumbers) written[field.key] = fingerprint.*field.member;
  written[kFingerprintHashField.key] = hash_text(fingerprint.*kFingerprintHashField.member);
  item[kFingerprintField.key] = std::move(written);
  return item;
}

// Reads the JSON text, refusing an object that names one field twice (the
// library would keep the last silently, and an edit meant for one would
// quietly go to the other).
Result<Json> read_json(std::string_view text) {
  // One set of seen keys for each object still open, the innermost last. {"a": {"a": 1}} passes
  // because each "a" lands in a set of its own; {"a": 1, "a": 2} does not.
  std::vector<std::set<std::string, std::less<>>> open_objects;
  std::optional<std::string> repeated;
  const auto watch_keys = [&](int /*depth*/, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
        open_objects.emplace_back();
        break;
      case Json::parse_event_t::object_end:
        if (!open_objects.empty()) open_objects.pop_back();
        break;
      case Json::parse_event_t::key:
        // Only the first repeated name is kept, and parsing goes on. If the text is also malformed
        // further on, the exception wins and the repeat is not reported.
        if (!open_objects.empty() && !open_objects.back().insert(parsed.get<std::string>()).second && !repeated) {
          repeated = parsed.get<std::string>();
        }
        break;
      default:
        break;
    }
    // Returning false would make the library drop the value from the result.
    return true;
  };
  try {
    Json root = Json::parse(text.data(), text.data() + text.size(), watch_keys);
    if (repeated) return make_error("the ledger names the field \"" + *repeated + "\" twice in one object");
    return root;
  } catch (const Json::exception& error) {
    return make_error("the ledger is not JSON: " + library_message(error));
  }
}

}  // namespace

// The pointer goes into the ledger, so it must not be used after the entry is erased or the ledger
// is gone. Null when no entry has the path's key.
const LedgerEntry* Ledger::find(std::string_view shortcut) const {
  const auto found = entries_.find(shortcut_key(shortcut));
  return found == entries_.end() ? nullptr : &found->second;
}

Result<void> Ledger::insert_or_replace(LedgerEntry entry) {
  // Checked before anything changes: a refused entry leaves the ledger, and an older entry for the
  // same shortcut, as they were.
  if (auto checked = check_ledger_entry(entry); !checked) return checked;
  // Made before the call below, which moves the entry and its path away.
  std::u16string key = shortcut_key(entry.shortcut);
  entries_.insert_or_assign(std::move(key), std::move(entry));
  return {};
}

// A relative path is resolved against the current directory once, here, so a later change of
// directory does not change what the scope owns. If that fails, the path is used as given.
RunScope::RunScope(Kind kind, const std::filesystem::path& path) : kind_(kind) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  path_ = PathIdentity(error ? path : absolute);
}

RunScope RunScope::of_tree(const std::filesystem::path& tree) { return {Kind::Tree, tree}; }

RunScope RunScope::of_config(const std::filesystem::path& config) { return {Kind::Config, config}; }

// Both the kind and the path must match, so a tree and a configuration at one path never own each
// other's entries. For a tree the absolute path is compared, not the `tree` text.
bool RunScope::owns(const LedgerEntry& entry) const {
  if (const auto* tree = std::get_if<TreeSource>(&entry.source)) {
    return kind_ == Kind::Tree && PathIdentity(to_path(tree->tree_absolute)) == path_;
  }
  const auto& config = std::get<ConfigSource>(entry.source);
  return kind_ == Kind::Config && PathIdentity(to_path(config.config)) == path_;
}

bool Ledger::erase(std::string_view shortcut) { return entries_.erase(shortcut_key(shortcut)) != 0; }

// Counts the entries really removed: a path that is not listed, or is given a second time, adds
// nothing.
std::size_t Ledger::erase_all(std::span<const std::string_view> shortcuts) {
  std::size_t removed = 0;
  for (const std::string_view shortcut : shortcuts) removed += entries_.erase(shortcut_key(shortcut));
  return removed;
}

// All or nothing: one faulty entry fails the whole read, and no partly filled ledger is returned.
Result<Ledger> parse_ledger(std::string_view text) {
  if (!is_valid_utf8(text)) return make_error("the ledger is not UTF-8 text");
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  Result<Json> read = read_json(text);
  if (!read) return read.error();
  const Json& root = *read;
  if (!root.is_object()) return make_error("the ledger is not a JSON object");

  ObjectReader reader(root, "the ledger");
  // The schema first: a newer layout may differ in anything else.
  const Json* schema = reader.take("schema");
  if (schema == nullptr) return reader.error("\"schema\" is missing");
  if (!schema->is_number_unsigned()) return reader.error("\"schema\" must be a whole number");
  if (const auto number = schema->get<std::uint64_t>(); number != kLedgerSchema) {
    const std::string known = " (this version of Pinwright reads schema " + std::to_string(kLedgerSchema) + ")";
    if (number > kLedgerSchema) return reader.error("schema " + std::to_string(number) + " is newer" + known);
    return reader.error("schema " + std::to_string(number) + " is unknown" + known);
  }
  const Json* shortcuts = reader.take("shortcuts");
  if (shortcuts == nullptr) return reader.error("\"shortcuts\" is missing");
  if (!shortcuts->is_array()) return reader.error("\"shortcuts\" must be an array");
  // Comes before the entries are read, so an unknown field at the top is reported ahead of any
  // fault in the list.
  if (auto rest = reader.no_other_fields(); !rest) return rest.error();

  // Sorted in one step by keys made once, so that the file's first pair of
  // entries for one shortcut (in the ledger's order) is the one named.
  struct Numbered {
    std::u16string key;
    LedgerEntry entry;
    // The place in the file, kept because sorting loses it and the message about duplicates names
    // it.
    std::size_t index;
  };
  std::vector<Numbered> numbered;
  numbered.reserve(shortcuts->size());
  for (std::size_t i = 0; i < shortcuts->size(); ++i) {
    Result<LedgerEntry> entry = read_entry((*shortcuts)[i], "shortcuts[" + std::to_string(i) + "]");
    if (!entry) return entry.error();
    std::u16string key = shortcut_key(entry->shortcut);
    numbered.push_back({std::move(key), std::move(*entry), i});
  }
  // Equal keys end up side by side, so comparing neighbours finds every duplicate. Being stable,
  // the sort keeps them in file order: for b.lnk, a.lnk, b.lnk the places become 1, 0, 2, and the
  // error says that shortcuts[2] repeats shortcuts[0].
  std::stable_sort(numbered.begin(), numbered.end(),
                   [](const Numbered& a, const Numbered& b) { return a.key < b.key; });
  for (std::size_t i = 1; i < numbered.size(); ++i) {
    if (numbered[i].key == numbered[i - 1].key) {
      return make_error("shortcuts[" + std::to_string(numbered[i].index) + "] (" + numbered[i].entry.shortcut +
                        ") lists the same shortcut as shortcuts[" + std::to_string(numbered[i - 1].index) + "] (" +
                        numbered[i - 1].entry.shortcut + ")");
    }
  }
  Ledger ledger;
  for (Numbered& item : numbered) {
    // The items arrive sorted and without duplicates, so each belongs at the end and the hint
    // spares a search. They skip insert_or_replace because read_entry has already checked them.
    ledger.entries_.emplace_hint(ledger.entries_.end(), std::move(item.key), std::move(item.entry));
  }
  return ledger;
}

std::string serialize_ledger(const Ledger& ledger) {
  OrderedJson list = OrderedJson::array();
  for (const LedgerEntry& entry : ledger.entries()) list.push_back(entry_json(entry));
  OrderedJson root;
  root["schema"] = kLedgerSchema;
  root["shortcuts"] = std::move(list);
  // Every text of a ledger is valid UTF-8 (check_ledger_entry), so the
  // replacement that keeps dump() from throwing is never used.
  return root.dump(2, ' ', false, OrderedJson::error_handler_t::replace) + "\n";
}

// Uses the same fields as the whole ledger but stays on one line: a negative indent adds no
// breaks, and JSON escapes those inside strings. No line break follows it either.
std::string serialize_ledger_entry(const LedgerEntry& entry) {
  return entry_json(entry).dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

// Takes what serialize_ledger_entry writes, under the same rules as an entry of a ledger, repeated
// and unknown fields included. Unlike parse_ledger, it does not strip a byte order mark itself.
Result<LedgerEntry> parse_ledger_entry(std::string_view text) {
  if (!is_valid_utf8(text)) return make_error("the entry is not UTF-8 text");
  Result<Json> read = read_json(text);
  if (!read) return read.error();
  return read_entry(*read, "the entry");
}

}  // namespace pinwright
