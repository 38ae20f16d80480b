#include "main/json_reporter.h"

// The JSON library throws only on misuse, such as text that is not UTF-8
// when it is dumped; every text put in here is UTF-8, and the dump replaces
// what is not.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>

#include "utils/number.h"
#include "utils/path_text.h"

namespace pinwright {

namespace {

using Json = nlohmann::ordered_json;

std::string_view level_name(Level level) {
  switch (level) {
    case Level::Info:
      return "info";
    case Level::Success:
      return "success";
    case Level::Warning:
      return "warning";
    case Level::Error:
      return "error";
    case Level::Debug:
      return "debug";
  }
  return "info";
}

// Sets `key` of `object` to `path` as text; a path that is not valid
// Unicode shows U+FFFD there and is kept exactly under `key`_exact, so that
// a script can still tell two such paths apart.
void put_path(Json& object, const std::string& key, const std::filesystem::path& path) {
  object[key] = path_text(path);
  if (!strict_path_text(path)) object[key + "_exact"] = exact_path_text(path);
}

Json path_object(const std::filesystem::path& path) {
  Json object = Json::object();
  put_path(object, "path", path);
  return object;
}

// Sets `key` of `object` to `path` as put_path does, or to null.
void put_optional_path(Json& object, const std::string& key, const std::optional<std::filesystem::path>& path) {
  if (path) {
    put_path(object, key, *path);
  } else {
    object[key] = nullptr;
  }
}

template <typename T>
Json optional_value(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

}  // namespace

struct JsonReporter::Document {
  Json settings = Json::object();
  Json folders = Json::array();
  // The entry of each decided folder in `folders`, by its decision's number.
  std::unordered_map<std::size_t, std::size_t> folder_entries;
  Json programs = Json::array();
  Json deleted = Json::array();
  Json processes = Json::array();
  Json messages = Json::array();
  // The programs found whose shortcut is not settled yet, by their path as
  // the shortcut's facts name it: the entry of each in `programs`.
  std::unordered_map<std::string, std::size_t> awaiting_shortcut;
  std::optional<std::string> error;
  std::string version;

  // The entry of the program found at `program` whose shortcut is not
  // settled yet; a program whose facts were not reported gets an entry of
  // its own, with its path as the run named it.
  Json& program_awaiting_shortcut(const std::string& program) {
    if (const auto found = awaiting_shortcut.extract(program)) return programs[found.mapped()];
    programs.push_back(Json{{"path", program}, {"facts", nullptr}, {"name", nullptr}});
    return programs.back();
  }
};

JsonReporter::JsonReporter(Write write, std::string_view program_version, Layout layout)
    : write_(std::move(write)), layout_(layout), document_(std::make_unique<Document>()) {
  document_->version = program_version;
}

JsonReporter::~JsonReporter() = default;

void JsonReporter::message(Level level, MessageKey key, const std::vector<MessageArg>& args) {
  Json values = Json::object();
  for (const auto& [name, value] : args) values[std::string(name)] = std::string(value);
  document_->messages.push_back(Json{{"level", level_name(level)},
                                     {"key", std::string(key.name())},
                                     {"values", std::move(values)},
                                     {"text", Catalogue::text(key, args)}});
}

// A listed program is also found, with its facts.
void JsonReporter::listed_program(std::string_view /*path*/) {}

void JsonReporter::file_manager_hint() {}

void JsonReporter::run_failed(std::string_view error) { document_->error = std::string(error); }

void JsonReporter::run_settings(const RunSettings& settings) {
  Json& out = document_->settings;
  out["mode"] = std::string(settings.mode);
  put_optional_path(out, "tree", settings.tree);
  put_optional_path(out, "shortcut_folder", settings.shortcut_folder);
  put_optional_path(out, "config", settings.config);
  // Known once a scan has begun.
  out["score_ratio"] = nullptr;
  out["threshold"] = nullptr;
  out["list"] = settings.list;
  out["dry_run"] = settings.dry_run;
  out["prune"] = settings.prune;
  out["install"] = settings.install;
  out["start"] = settings.start;
}

void JsonReporter::score_threshold(float ratio, int threshold) {
  // 0.3 as the user wrote it, not the float's 0.30000001192092896.
  document_->settings["score_ratio"] = parse_double(shortest_decimal_text(ratio)).value_or(ratio);
  document_->settings["threshold"] = threshold;
}

namespace {

Json candidates_json(const std::vector<CandidateScore>& candidates) {
  Json list = Json::array();
  for (const CandidateScore& candidate : candidates) {
    Json entry = path_object(candidate.path);
    entry["score"] = candidate.score;
    Json points = Json::object();
    for (const auto& [component, value] : candidate.points) points[component] = value;
    entry["points"] = std::move(points);
    list.push_back(std::move(entry));
  }
  return list;
}

void put_scores(Json& folder, const FolderScores& scores) {
  folder["threshold"] = scores.threshold;
  folder["candidates"] = candidates_json(scores.candidates);
  folder["recognized"] = scores.chosen.has_value();
  put_optional_path(folder, "chosen",
                    scores.chosen ? std::optional(scores.candidates[*scores.chosen].path) : std::nullopt);
  put_optional_path(folder, "root", scores.root);
}

Json portable_apps_json(const PortableAppsFacts& facts) {
  Json launchers = Json::array();
  for (const std::filesystem::path& launcher : facts.launchers) launchers.push_back(path_object(launcher));
  return Json{{"status", std::string(facts.status)}, {"launchers", std::move(launchers)}};
}

}  // namespace

void JsonReporter::folder_decided(const FolderDecision& decision) {
  Json entry = path_object(decision.folder);
  entry["kind"] = folder_kind_name(decision.kind);
  if (decision.scores) put_scores(entry, *decision.scores);
  if (decision.portable_apps) entry["portable_apps"] = portable_apps_json(*decision.portable_apps);
  document_->folder_entries[decision.number] = document_->folders.size();
  document_->folders.push_back(std::move(entry));
}

// Listed with the folder that holds it; one outside every decided folder
// has no place in the document.
void JsonReporter::executable_passed_over(const PassedOverFacts& facts) {
  if (!facts.folder) return;
  const auto found = document_->folder_entries.find(*facts.folder);
  if (found == document_->folder_entries.end()) return;
  Json entry = path_object(facts.path);
  entry["reason"] = std::string(facts.reason);
  Json& folder = document_->folders[found->second];
  if (!folder.contains("passed_over")) folder["passed_over"] = Json::array();
  folder["passed_over"].push_back(std::move(entry));
}

void JsonReporter::program_found(const ProgramFacts& facts) {
  Json entry = path_object(facts.path);
  entry["facts"] = Json{{"product", optional_value(facts.product)},
                        {"description", optional_value(facts.description)},
                        {"company", optional_value(facts.company)},
                        {"version", optional_value(facts.version)},
                        {"architecture", optional_value(facts.architecture)},
                        {"subsystem", optional_value(facts.subsystem)},
                        {"signed", facts.is_signed},
                        {"size", optional_value(facts.size)}};
  entry["name"] = optional_value(facts.shortcut_name);
  if (facts.name_source) {
    entry["name_source"] =
        Json{{"from", std::string(facts.name_source->from)}, {"rule", std::string(facts.name_source->rule)}};
  }
  entry["shortcut"] = nullptr;
  document_->awaiting_shortcut[path_text(facts.path)] = document_->programs.size();
  document_->programs.push_back(std::move(entry));
}

void JsonReporter::shortcut_settled(const ShortcutFacts& facts) {
  Json shortcut{{"action", std::string(facts.action)}, {"planned", facts.planned}};
  shortcut["name"] = facts.name.empty() ? Json(nullptr) : Json(facts.name);
  shortcut["path"] = facts.path.empty() ? Json(nullptr) : Json(facts.path);
  document_->program_awaiting_shortcut(facts.program)["shortcut"] = std::move(shortcut);
}

void JsonReporter::shortcut_deleted(const std::filesystem::path& shortcut, bool planned) {
  Json entry = path_object(shortcut);
  entry["planned"] = planned;
  document_->deleted.push_back(std::move(entry));
}

void JsonReporter::process_started(ProcessKind kind, const std::filesystem::path& path, bool planned, bool started) {
  Json entry = path_object(path);
  entry["kind"] = kind == ProcessKind::InstallScript ? "install_script" : "program";
  entry["planned"] = planned;
  entry["started"] = started;
  document_->processes.push_back(std::move(entry));
}

void JsonReporter::finished(int exit_code) {
  if (!document_) return;
  Json root;
  root["schema"] = kJsonOutputSchema;
  root["version"] = document_->version;
  root["settings"] = std::move(document_->settings);
  root["folders"] = std::move(document_->folders);
  root["programs"] = std::move(document_->programs);
  root["deleted"] = std::move(document_->deleted);
  root["processes"] = std::move(document_->processes);
  root["messages"] = std::move(document_->messages);
  root["outcome"] = Json{{"exit_code", exit_code}, {"error", optional_value(document_->error)}};
  document_.reset();
  const int indent = layout_ == Layout::Indented ? 2 : -1;
  write_(root.dump(indent, ' ', false, Json::error_handler_t::replace) + "\n");
}

}  // namespace pinwright
