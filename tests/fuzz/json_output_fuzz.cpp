// Fuzz target for the JSON output: the input is read as a run's events (its
// settings, decided folders and their scores, programs and their facts,
// shortcuts, deletions, processes, messages and final error), each text any
// bytes, as names on a drive and version resources can be. Whatever the run reported,
// the document written at its end must be one strict JSON text (UTF-8
// throughout) that holds every deletion, process and message in order, each
// text that was valid UTF-8 exactly as it was, and a path that was not
// under `path_exact` as well.
//
// With clang and -fsanitize=fuzzer this is a libFuzzer target; otherwise
// replay_main.cpp runs it once on each file named on its command line.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "main/json_reporter.h"
#include "report/catalogue.h"
#include "utils/path_text.h"
#include "utils/text.h"

namespace {

using namespace pinwright;
using Json = nlohmann::json;
using pinwright::fuzz::check;

// The input, read front to back; once it is used up, every byte is 0 and
// every text empty.
class Events {
 public:
  explicit Events(std::string_view data) : data_(data) {}

  bool done() const { return data_.empty(); }

  std::uint8_t byte() {
    if (data_.empty()) return 0;
    const auto value = static_cast<std::uint8_t>(data_.front());
    data_.remove_prefix(1);
    return value;
  }

  bool flag() { return (byte() & 1) != 0; }

  int number() {
    std::int32_t value = 0;
    for (int i = 0; i < 4; ++i) value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) << 8 | byte());
    return value;
  }

  // A length byte, then that many bytes (fewer at the end).
  std::string text() {
    const std::size_t wanted = byte();
    const std::size_t length = std::min(wanted, data_.size());
    std::string value(data_.substr(0, length));
    data_.remove_prefix(length);
    return value;
  }

  std::optional<std::string> optional_text() {
    if (!flag()) return std::nullopt;
    return text();
  }

  // A path made of the text's bytes as they are: on this build a path is
  // bytes, so it need not be UTF-8.
  std::filesystem::path path() { return std::filesystem::path(text()); }

 private:
  std::string_view data_;
};

// What the document must hold, gathered as the events are reported.
struct Expected {
  std::vector<std::filesystem::path> deleted;
  std::vector<std::filesystem::path> processes;
  // Each message's values by name; of values given one name, the last stands.
  std::vector<std::map<std::string, std::string>> message_values;
};

void check_path(const Json& entry, const std::filesystem::path& path) {
  check(entry.contains("path") && entry["path"].is_string(), "a path not given as text");
  const std::optional<std::string> strict = strict_path_text(path);
  if (strict) {
    check(entry["path"] == *strict, "a Unicode path changed");
    check(!entry.contains("path_exact"), "an exact form of a Unicode path");
  } else {
    check(entry.contains("path_exact") && entry["path_exact"] == exact_path_text(path),
          "a path that is not Unicode not kept exactly");
  }
}

void report(Events& events, JsonReporter& json, Expected& expected) {
  static constexpr std::string_view kModes[] = {"discovery", "configuration", "remove"};
  static constexpr std::string_view kActions[] = {"created",    "numbered",  "updated", "unchanged",
                                                  "taken_over", "users_own", "failed"};
  // Placeholder and score component names are the program's own words.
  static constexpr std::string_view kNames[] = {"name", "path", "error", "gui", "icon"};
  const auto name = [&] { return std::string(kNames[events.byte() % std::size(kNames)]); };
  switch (events.byte() % 12) {
    case 0: {
      RunSettings settings;
      settings.mode = kModes[events.byte() % std::size(kModes)];
      if (events.flag()) settings.tree = events.path();
      if (events.flag()) settings.shortcut_folder = events.path();
      if (events.flag()) settings.config = events.path();
      settings.list = events.flag();
      settings.dry_run = events.flag();
      json.run_settings(settings);
      break;
    }
    case 1: {
      // What the configuration allows: a ratio between 0 and 1.
      const float ratio = static_cast<float>(events.byte()) / 255.0F;
      json.score_threshold(ratio, events.number());
      break;
    }
    case 2:
    case 3: {
      FolderDecision decision;
      decision.number = events.byte();
      if (events.flag()) decision.above = events.byte();
      decision.folder = events.path();
      decision.kind = static_cast<FolderKind>(events.byte() % 5);
      if (events.flag()) decision.portable_apps = PortableAppsFacts{"launcher_missing", {events.path()}};
      for (int n = events.byte() % 3; n > 0; --n) decision.programs.push_back(events.path());
      if (events.flag()) {
        FolderScores& scores = decision.scores.emplace();
        for (int n = events.byte() % 4; n > 0; --n) {
          CandidateScore candidate{events.path(), events.number(), {}};
          for (int p = events.byte() % 3; p > 0; --p) {
            std::string component = name();
            candidate.points.emplace_back(std::move(component), events.number());
          }
          scores.candidates.push_back(std::move(candidate));
        }
        if (!scores.candidates.empty() && events.flag()) scores.chosen = events.byte() % scores.candidates.size();
        if (events.flag()) scores.root = events.path();
        scores.threshold = events.number();
      }
      json.folder_decided(decision);
      break;
    }
    case 4: {
      ProgramFacts facts;
      facts.path = events.path();
      facts.product = events.optional_text();
      facts.description = events.optional_text();
      facts.company = events.optional_text();
      facts.version = events.optional_text();
      facts.is_signed = events.flag();
      if (events.flag()) facts.size = static_cast<std::uint32_t>(events.number());
      facts.shortcut_name = events.optional_text();
      json.program_found(facts);
      break;
    }
    case 5: {
      ShortcutFacts facts;
      facts.program = events.text();
      facts.action = kActions[events.byte() % std::size(kActions)];
      facts.planned = events.flag();
      facts.name = events.text();
      facts.path = events.text();
      json.shortcut_settled(facts);
      break;
    }
    case 6: {
      expected.deleted.push_back(events.path());
      json.shortcut_deleted(expected.deleted.back(), events.flag());
      break;
    }
    case 7: {
      const ProcessKind kind = events.flag() ? ProcessKind::InstallScript : ProcessKind::Program;
      expected.processes.push_back(events.path());
      const bool planned = events.flag();
      json.process_started(kind, expected.processes.back(), planned, events.flag());
      break;
    }
    case 8:
    case 9: {
      // Any message of the catalogue.
      const MessageKey key = *MessageKey::find(kMessageKeyNames[events.byte() % kMessageKeyNames.size()]);
      std::vector<std::pair<std::string, std::string>> values;
      for (int n = events.byte() % 4; n > 0; --n) {
        std::string placeholder = name();
        values.emplace_back(std::move(placeholder), events.text());
      }
      std::vector<MessageArg> args(values.begin(), values.end());
      json.message(static_cast<Level>(events.byte() % 5), key, args);
      std::map<std::string, std::string>& last = expected.message_values.emplace_back();
      for (auto& [placeholder, value] : values) last.insert_or_assign(std::move(placeholder), std::move(value));
      break;
    }
    case 10:
      json.run_failed(events.text());
      break;
    default:
      json.listed_program(events.text());
      break;
  }
}

void run_one(std::string_view input) {
  Events events(input);
  const int exit_code = events.byte() % 4;
  std::string out;
  int writes = 0;
  JsonReporter json([&](std::string_view text) { return ++writes, out += text, true; }, "1.0");
  Expected expected;
  // A few dozen events show every way the document is built; a longer run
  // costs time, not coverage, so the rest of an input is left unread.
  constexpr int kMostEvents = 32;
  for (int count = 0; count < kMostEvents && !events.done(); ++count) report(events, json, expected);
  check(out.empty(), "output before the run is over");
  json.finished(exit_code);

  check(writes > 0, "no document");
  const Json doc = Json::parse(out, nullptr, false);
  check(!doc.is_discarded(), "the document is not strict JSON");
  check(doc["schema"] == kJsonOutputSchema, "no schema");
  check(doc["outcome"]["exit_code"] == exit_code, "another exit code");

  const Json& deleted = doc["deleted"];
  check(deleted.size() == expected.deleted.size(), "a deletion lost or added");
  for (std::size_t i = 0; i < deleted.size(); ++i) check_path(deleted[i], expected.deleted[i]);
  const Json& processes = doc["processes"];
  check(processes.size() == expected.processes.size(), "a process lost or added");
  for (std::size_t i = 0; i < processes.size(); ++i) check_path(processes[i], expected.processes[i]);

  const Json& messages = doc["messages"];
  check(messages.size() == expected.message_values.size(), "a message lost or added");
  for (std::size_t i = 0; i < messages.size(); ++i) {
    check(messages[i]["text"].is_string(), "a message without its text");
    for (const auto& [name, value] : expected.message_values[i]) {
      check(messages[i]["values"].contains(name), "a message value lost");
      if (is_valid_utf8(value)) check(messages[i]["values"][name] == value, "a message value changed");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Catalogue::set_locale("en");
  run_one(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
