// The JSON reporter: the whole run as one JSON document on standard output,
// written when the run is over, for scripts to read. Its layout is described
// by schema/output.schema.json; keys are English and stable, texts UTF-8, and
// paths text.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "report/reporter.h"

namespace pinwright {

// The version of the document's layout.
inline constexpr int kJsonOutputSchema = 1;

class JsonReporter final : public Reporter {
 public:
  // Writes text to standard output; false when it could not (the reader
  // has gone), after which nothing more is written.
  using Write = std::function<bool(std::string_view)>;

  // The document's layout: indented over many lines, or on one line (for a
  // log that keeps one run a line).
  enum class Layout { Indented, OneLine };

  JsonReporter(Write write, std::string_view program_version, Layout layout = Layout::Indented);
  ~JsonReporter() override;
  JsonReporter(const JsonReporter&) = delete;
  JsonReporter& operator=(const JsonReporter&) = delete;

  void message(Level level, MessageKey key, const std::vector<MessageArg>& args) override;
  void listed_program(std::string_view path) override;
  void file_manager_hint() override;
  void run_failed(std::string_view error) override;

  bool wants_facts() const override { return true; }
  void run_settings(const RunSettings& settings) override;
  void score_threshold(float ratio, int threshold) override;
  void folder_decided(const FolderDecision& decision) override;
  void program_found(const ProgramFacts& facts) override;
  void executable_passed_over(const PassedOverFacts& facts) override;
  void shortcut_settled(const ShortcutFacts& facts) override;
  void shortcut_deleted(const std::filesystem::path& shortcut, bool planned) override;
  void process_started(ProcessKind kind, const std::filesystem::path& path, bool planned, bool started) override;
  // Writes the document.
  void finished(int exit_code) override;

 private:
  struct Document;
  Write write_;
  Layout layout_;
  std::unique_ptr<Document> document_;
};

}  // namespace pinwright
