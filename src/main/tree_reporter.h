// The tree reporter: what a list run or a dry run found, drawn as the tree
// of the folders the scan decided, written when the run is over. Each
// folder shows its kind; a green folder its chosen executable, the score
// against the threshold and the shortcut name, or its best candidate and
// how far it fell short. Warnings and errors follow the tree as console
// lines.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/reporter.h"

namespace pinwright {

// How many columns `text` takes in a console: two for East Asian wide and
// full-width characters, none for combining marks, one for the others.
int display_width(std::string_view text);

// `text` cut to at most `width` columns, ending in "…" when it was cut.
std::string cut_to_width(std::string_view text, int width);

// `name` with each control character shown as its visible symbol (U+2400
// and after): a name can never break a line or move the cursor.
std::string visible_name(std::string_view name);

class TreeReporter final : public Reporter {
 public:
  // Writes text to a standard stream; false when it could not.
  using Write = std::function<bool(std::string_view)>;
  // Whether kinds and labels are coloured; asked once, when drawing.
  using ColourDecision = std::function<bool()>;

  // Lines longer than `width` columns, when given, are cut.
  TreeReporter(Write out, Write err, ColourDecision colour, std::optional<int> width);
  ~TreeReporter() override;
  TreeReporter(const TreeReporter&) = delete;
  TreeReporter& operator=(const TreeReporter&) = delete;

  void message(Level level, MessageKey key, const std::vector<MessageArg>& args) override;
  void listed_program(std::string_view path) override;
  void file_manager_hint() override;
  void run_failed(std::string_view error) override;

  bool wants_facts() const override { return true; }
  void run_settings(const RunSettings& settings) override;
  void folder_decided(const FolderDecision& decision) override;
  void program_found(const ProgramFacts& facts) override;
  void executable_passed_over(const PassedOverFacts& facts) override;
  void shortcut_settled(const ShortcutFacts& facts) override;
  // Draws the tree, then the warnings and errors.
  void finished(int exit_code) override;

 private:
  struct Tree;
  Write out_;
  Write err_;
  ColourDecision colour_;
  std::optional<int> width_;
  std::unique_ptr<Tree> tree_;
};

}  // namespace pinwright
