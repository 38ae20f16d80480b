#include "main/tree_reporter.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "discovery/scoring.h"
#include "main/console.h"
#include "utils/path_identity.h"
#include "utils/path_text.h"
#include "utils/text.h"

namespace pinwright {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kEllipsis = "…";

bool is_wide(char32_t c) {
  constexpr std::pair<char32_t, char32_t> kWide[] = {
      {0x1100, 0x115F}, {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},
      {0xA000, 0xA4CF}, {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},
      {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD},
  };
  return std::any_of(std::begin(kWide), std::end(kWide),
                     [c](const auto& range) { return c >= range.first && c <= range.second; });
}

bool is_zero_width(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F) || (c >= 0x20D0 && c <= 0x20FF) ||
         (c >= 0xFE00 && c <= 0xFE0F);
}

int width_of(char32_t c) { return is_zero_width(c) ? 0 : is_wide(c) ? 2 : 1; }

// A piece of a line and its colour (an SGR code, or none).
struct Segment {
  std::string text;
  std::string_view colour;
};

std::string_view kind_colour(FolderKind kind) {
  switch (kind) {
    case FolderKind::Category:
      return "36";
    case FolderKind::Green:
      return "32";
    case FolderKind::Hybrid:
      return "35";
    case FolderKind::SingleFile:
      return "34";
    case FolderKind::PortableApps:
      return "32";
  }
  return "";
}

// The word the tree gives a kind of folder.
MessageKey kind_word(FolderKind kind) {
  switch (kind) {
    case FolderKind::Category:
      return "tree.kind.category";
    case FolderKind::Green:
      return "tree.kind.green";
    case FolderKind::Hybrid:
      return "tree.kind.hybrid";
    case FolderKind::SingleFile:
      return "tree.kind.single_file";
    case FolderKind::PortableApps:
      return "tree.kind.portable_apps";
  }
  return "tree.kind.green";
}

// The note beside a program's name that says how its default name was
// chosen; a name its program's strings plainly give needs none.
std::optional<MessageKey> name_note(std::string_view rule) {
  if (rule == "suite_name_shared") return MessageKey("tree.name.suite_shared");
  if (rule == "identifier") return MessageKey("tree.name.identifier");
  if (rule == "folder_named") return MessageKey("tree.name.folder_named");
  if (rule == "kept") return MessageKey("tree.name.kept");
  if (rule == "told_apart") return MessageKey("tree.name.told_apart");
  if (rule == "cannot_tell_apart") return MessageKey("tree.name.cannot_tell_apart");
  return std::nullopt;
}

// One key for every spelling of a path (see PathIdentity).
std::u16string key_of(const fs::path& path) { return PathIdentity(path).key(); }

}  // namespace

int display_width(std::string_view text) {
  int width = 0;
  for (std::size_t pos = 0; pos < text.size();) width += width_of(next_code_point(text, pos));
  return width;
}

std::string cut_to_width(std::string_view text, int width) {
  if (display_width(text) <= width) return std::string(text);
  const int room = width - display_width(kEllipsis);
  std::string out;
  int used = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const int next = width_of(next_code_point(text, pos));
    if (used + next > room) break;
    used += next;
    out.append(text.substr(start, pos - start));
  }
  return room < 0 ? std::string() : out + std::string(kEllipsis);
}

std::string visible_name(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t pos = 0; pos < name.size();) {
    const char32_t c = next_code_point(name, pos);
    if (c < 0x20) {
      append_utf8(out, 0x2400 + c);
    } else if (c == 0x7F) {
      append_utf8(out, 0x2421);
    } else {
      append_utf8(out, c);
    }
  }
  return out;
}

struct TreeReporter::Tree {
  struct Node {
    fs::path path;
    std::optional<FolderKind> kind;
    std::optional<FolderScores> scores;
    // The program whose name a folder's own line shows.
    std::optional<fs::path> main_program;
    std::optional<std::string> name;        // the shortcut name of its program
    std::optional<MessageKey> name_note;    // how its default name was chosen, unless plainly
    std::optional<MessageKey> passed_over;  // why a toolbox's tool gets no shortcut
    bool layout_ignored = false;            // its PortableApps.com description was ignored
    std::vector<std::size_t> children;
    std::optional<std::size_t> parent;  // none: below the root
  };

  std::optional<fs::path> root;
  // The folder the walk began at, when it decided it: the first line.
  std::optional<std::size_t> root_node;
  std::vector<Node> nodes;
  std::vector<std::size_t> top;                     // the nodes right below the root
  std::vector<std::optional<std::size_t>> decided;  // each decision's node, by its number
  // The line each program's name is on, by the program: shortcut facts
  // name their program by its path alone.
  std::unordered_map<std::u16string, std::size_t> program_lines;
  std::vector<std::pair<Level, std::string>> messages;

  std::size_t new_node(const fs::path& path) {
    nodes.emplace_back().path = path;
    return nodes.size() - 1;
  }

  // Adds a node for `path` below `parent` (none: right below the root).
  std::size_t add(const fs::path& path, std::optional<std::size_t> parent) {
    if (parent == root_node) parent.reset();
    const std::size_t index = new_node(path);
    nodes[index].parent = parent;
    (parent ? nodes[*parent].children : top).push_back(index);
    return index;
  }

  std::optional<std::size_t> node_of_decision(std::optional<std::size_t> number) const {
    return number && *number < decided.size() ? decided[*number] : std::nullopt;
  }

  // The node a program's name goes to: the folder whose line names it, or
  // a line of its own below the folder it belongs to.
  Node& program(const fs::path& path, std::optional<std::size_t> folder) {
    const auto [line, added] = program_lines.try_emplace(key_of(path), 0);
    if (added) {
      const std::optional<std::size_t> owner = node_of_decision(folder);
      const bool named = owner && nodes[*owner].main_program && key_of(*nodes[*owner].main_program) == key_of(path);
      line->second = named ? *owner : add(path, owner);
    }
    return nodes[line->second];
  }
};

namespace {

// The program a decided folder's own line names: the one its scores chose,
// or the one launcher of a PortableApps.com folder. Other programs get lines
// of their own below it.
std::optional<fs::path> main_program_of(const FolderDecision& decision) {
  if (decision.scores && decision.scores->chosen) return decision.scores->candidates[*decision.scores->chosen].path;
  if (decision.kind == FolderKind::PortableApps && decision.programs.size() == 1) return decision.programs.front();
  return std::nullopt;
}

}  // namespace

TreeReporter::TreeReporter(Write out, Write err, ColourDecision colour, std::optional<int> width)
    : out_(std::move(out)),
      err_(std::move(err)),
      colour_(std::move(colour)),
      width_(width),
      tree_(std::make_unique<Tree>()) {}

TreeReporter::~TreeReporter() = default;

void TreeReporter::message(Level level, MessageKey key, const std::vector<MessageArg>& args) {
  // A name in a message is shown as visibly as in the tree.
  if (level == Level::Warning || level == Level::Error) {
    tree_->messages.emplace_back(level, visible_name(Catalogue::text(key, args)));
  }
}

void TreeReporter::listed_program(std::string_view /*path*/) {}

void TreeReporter::file_manager_hint() {}

void TreeReporter::run_failed(std::string_view error) {
  std::string line = "Error: ";
  line.append(error).append("\n");
  err_(line);
}

void TreeReporter::run_settings(const RunSettings& settings) {
  tree_->root = settings.tree ? settings.tree : settings.config;
}

void TreeReporter::folder_decided(const FolderDecision& decision) {
  Tree& tree = *tree_;
  // The folder the walk began at is described on the root's own line.
  const bool is_root = tree.root && key_of(decision.folder) == key_of(*tree.root);
  const std::size_t node =
      is_root ? tree.new_node(decision.folder) : tree.add(decision.folder, tree.node_of_decision(decision.above));
  if (is_root) tree.root_node = node;
  if (tree.decided.size() <= decision.number) tree.decided.resize(decision.number + 1);
  tree.decided[decision.number] = node;
  Tree::Node& folder = tree.nodes[node];
  folder.kind = decision.kind;
  folder.scores = decision.scores;
  folder.main_program = main_program_of(decision);
  folder.layout_ignored = decision.portable_apps && decision.portable_apps->status != "recognized";
}

void TreeReporter::program_found(const ProgramFacts& facts) {
  Tree::Node& node = tree_->program(facts.path, facts.folder);
  if (facts.shortcut_name) node.name = facts.shortcut_name;
  if (facts.name_source) node.name_note = name_note(facts.name_source->rule);
}

void TreeReporter::executable_passed_over(const PassedOverFacts& facts) {
  // A folder's line names the best of its scores that gave way already.
  if (const auto owner = tree_->node_of_decision(facts.folder)) {
    const auto& scores = tree_->nodes[*owner].scores;
    if (scores && scores->best_is_tool_of_box && key_of(scores->candidates[*scores->best].path) == key_of(facts.path)) {
      return;
    }
  }
  const MessageKey key = facts.reason == "tool_of_box" ? MessageKey("tree.tool_of_box") : "tree.command_line_tool";
  tree_->program(facts.path, facts.folder).passed_over = key;
}

void TreeReporter::shortcut_settled(const ShortcutFacts& facts) {
  if (!facts.name.empty()) tree_->program(to_path(facts.program), std::nullopt).name = facts.name;
}

namespace {

// The evidence beyond the scoring table that `candidate` earned, as the
// score details write it, in brackets; empty when there is none.
std::string evidence_beyond_table(const CandidateScore& candidate) {
  ScoreDetails beyond;
  for (const auto& [component, points] : candidate.points) {
    if (is_beyond_table(component)) beyond.emplace_back(component, points);
  }
  return beyond.empty() ? std::string() : " [" + format_score_details(beyond) + "]";
}

// What a folder's scores came to: its chosen executable and score, or by
// how much its best candidate missed, or that it had none.
Segment score_segment(const FolderScores& scores) {
  if (!scores.best) return {"  " + Catalogue::text("tree.no_candidate"), "33"};
  const CandidateScore& best = scores.candidates[*scores.best];
  const std::string file = visible_name(path_text(best.path.filename()));
  const std::string score = std::to_string(best.score);
  const std::string threshold = std::to_string(scores.threshold);
  if (scores.best_is_tool_of_box) {
    return {"  " + file + ", " + Catalogue::text("tree.tool_of_box"), "90"};
  }
  if (scores.chosen) {
    return {"  " + Catalogue::text("tree.chosen", {{"file", file}, {"score", score}, {"threshold", threshold}}) +
                evidence_beyond_table(best),
            ""};
  }
  return {"  " +
              Catalogue::text("tree.missed", {{"file", file},
                                              {"score", score},
                                              {"missed", std::to_string(scores.short_by)},
                                              {"threshold", threshold}}) +
              evidence_beyond_table(best),
          "33"};
}

// The pieces of a node's line after its label: its kind, and for a folder
// whose program was sought what its scores came to. Then the name of its
// program's shortcut.
template <typename Node>
void describe(const Node& node, std::vector<Segment>& segments) {
  if (node.kind) {
    const std::string kind = Catalogue::text(kind_word(*node.kind));
    segments.push_back({"  [" + kind + "]", kind_colour(*node.kind)});
  }
  if (node.scores) segments.push_back(score_segment(*node.scores));
  if (node.layout_ignored) segments.push_back({"  " + Catalogue::text("tree.portable_ignored"), "33"});
  if (node.passed_over) segments.push_back({"  " + Catalogue::text(*node.passed_over), "90"});
  if (node.name) segments.push_back({"  → " + visible_name(*node.name), ""});
  if (node.name && node.name_note) segments.push_back({"  (" + Catalogue::text(*node.name_note) + ")", "90"});
}

// The text of the drawing, a line at a time.
struct Drawing {
  bool colour = false;
  std::optional<int> width;
  std::string text;

  // Adds the line of `segments` after `prefix`: coloured when it fits,
  // else cut to the width without colour, for a cut may fall inside any
  // segment.
  void line(const std::string& prefix, const std::vector<Segment>& segments) {
    std::string plain = prefix;
    for (const Segment& segment : segments) plain += segment.text;
    if (width && display_width(plain) > *width) {
      text.append(cut_to_width(plain, *width)).append("\n");
      return;
    }
    text += prefix;
    for (const Segment& segment : segments) {
      if (colour && !segment.colour.empty()) {
        text.append("\x1b[").append(segment.colour).append("m").append(segment.text).append("\x1b[0m");
      } else {
        text += segment.text;
      }
    }
    text += "\n";
  }
};

// A node's path below the line above it (`above`): one name, or more
// where folders in between were not decided.
fs::path label_of(const fs::path& path, const fs::path& above) {
  fs::path relative = path.lexically_relative(above);
  if (relative.empty() || *relative.begin() == "..") relative = path.filename();
  return relative;
}

}  // namespace

void TreeReporter::finished(int /*exit_code*/) {
  if (!tree_) return;
  const Tree& tree = *tree_;
  Drawing drawing{colour_(), width_, {}};
  const fs::path root = tree.root.value_or(fs::path());

  std::vector<Segment> first{{visible_name(path_text(root)), ""}};
  if (tree.root_node) describe(tree.nodes[*tree.root_node], first);
  drawing.line("", first);

  struct Pending {
    std::size_t node;
    std::string prefix;  // the glyphs of the levels above
    bool last;
  };
  std::vector<Pending> stack;
  for (std::size_t i = tree.top.size(); i-- > 0;) stack.push_back({tree.top[i], "", i + 1 == tree.top.size()});
  while (!stack.empty()) {
    const Pending item = std::move(stack.back());
    stack.pop_back();
    const Tree::Node& node = tree.nodes[item.node];
    std::vector<Segment> segments{
        {visible_name(path_text(label_of(node.path, node.parent ? tree.nodes[*node.parent].path : root))), ""}};
    describe(node, segments);
    drawing.line(item.prefix + (item.last ? "└── " : "├── "), segments);

    const std::string below = item.prefix + (item.last ? "    " : "│   ");
    for (std::size_t i = node.children.size(); i-- > 0;) {
      stack.push_back({node.children[i], below, i + 1 == node.children.size()});
    }
  }
  for (const auto& [level, message] : tree.messages)
    drawing.text += format_console_line(level, message, drawing.colour);
  tree_.reset();
  out_(drawing.text);
}

}  // namespace pinwright
