// The rules that read one name by itself.
#include "discovery/name_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pinwright {
namespace {

TEST(NameWords, CodeIdentifiersAreToldFromNamesWithDots) {
  struct Case {
    const char* text;
    bool identifier;
  };
  const Case cases[] = {
      {"WideMargin.Controller", true},
      {"ICSharpCode.NRefactory.GtkDemo", true},
      {"Mono.Upnp.GtkClient", true},
      {"Node.js", false},    // a name's own dot: the last part is no capitalised word
      {"Paint.NET", false},  // nor is an upper-case suffix
      {"Tool 1.2", false},
      {"viewer.exe", false},
      {"Controller", false},  // one part is a word, not a path of namespaces
      {"Mono Upnp.Client", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_code_identifier(c.text), c.identifier) << c.text;
  EXPECT_EQ(identifier_last_part("Mono.Upnp.GtkClient"), "GtkClient");
}

TEST(NameWords, DescriptionsThatSayWhatAProgramDoes) {
  struct Case {
    const char* text;
    bool job;
  };
  const Case cases[] = {
      {"Authenticode(R) - signing and verifying tool", true},
      {"PeaZip, file and archive manager", true},
      {"Command-line interactive SFTP client", false},  // half its words only
      {"Blue Screen Viewer", false},
      {"qBittorrent - A Bittorrent Client", false},
      {"make it so", true},
      {"viewer", false},  // one word is a name
  };
  for (const Case& c : cases) EXPECT_EQ(describes_a_job(c.text), c.job) << c.text;
}

TEST(NameWords, ReleaseTagsGoWhenTheOtherNamesLeaveThemOut) {
  struct Case {
    const char* name;
    const char* architecture;
    std::vector<std::string> others;
    const char* expected;
  };
  const Case cases[] = {
      {"OpenJDK Platform 21.0.4", "x64", {"OpenJDK Platform binary", "java"}, "OpenJDK Platform"},
      {"GIMP 2.10", "x64", {"GNU Image Manipulation Program"}, "GIMP"},
      {"ventoy-1.0.99", "", {}, "ventoy"},
      {"IrfanView 64", "x64", {"i_view64"}, "IrfanView"},  // "view64" holds no word "64"
      {"IrfanView 64", "x32", {}, "IrfanView 64"},         // not the bits of this build
      {"Tool 1.2", "", {"Tool 1.2 Editor"}, "Tool 1.2"},   // another name carries it
      {"Sublime Text 4", "x64", {}, "Sublime Text 4"},     // a bare number is the name's
      {"1.2", "", {}, "1.2"},                              // nothing before the tag
      {"Tool v2.0.1 64", "x64", {}, "Tool"},
  };
  for (const Case& c : cases) EXPECT_EQ(drop_release_tags(c.name, c.architecture, c.others), c.expected) << c.name;
}

TEST(NameWords, GuiTagIsSetOffAtTheEnd) {
  EXPECT_EQ(without_gui_tag("themonospot-gui"), "themonospot");
  EXPECT_EQ(without_gui_tag("CMake GUI"), "CMake");
  EXPECT_EQ(without_gui_tag("guitar"), std::nullopt);
  EXPECT_EQ(without_gui_tag("Nogui"), std::nullopt);
  EXPECT_EQ(without_gui_tag("-gui"), std::nullopt);
}

TEST(NameWords, LowerCaseStemsTakeTheProgramsOwnSpelling) {
  struct Case {
    const char* name;
    std::vector<std::string> spellings;
    const char* expected;
  };
  const Case cases[] = {
      {"git-bash", {"Git", "Git for Windows"}, "Git Bash"},
      {"keepassxc", {"KeePassXC Password Manager", "KeePassXC"}, "KeePassXC"},
      {"viewer", {"Fixture Suite", "Fixture Viewer"}, "Viewer"},
      {"java", {"OpenJDK Platform", "OpenJDK Platform binary"}, "java"},  // nothing spells it
      {"DB Browser", {"db browser"}, "DB Browser"},                       // capitals are the stem's own
      {"trace", {}, "trace"},
  };
  for (const Case& c : cases) EXPECT_EQ(own_spelling(c.name, c.spellings), c.expected) << c.name;
}

TEST(NameWords, NamedAsAWholeWordOfTheFolder) {
  struct Case {
    const char* name;
    const char* folder;
    bool alike;
  };
  const Case cases[] = {
      {"jq", "jq-1.7.1", true},          {"notepad++", "Notepad++", true},
      {"rufus", "Rufus", true},          {"view", "Metafile-Viewer", false},  // part of a word only
      {"view", "MetafileViewer", false}, {"control", "Systemsteuerung", false},
      {"git-bash", "Git", true},         {"metafile-viewer", "MetafileViewer", true},
  };
  for (const Case& c : cases) EXPECT_EQ(named_as_word_of(c.name, c.folder), c.alike) << c.name << " " << c.folder;
}

}  // namespace
}  // namespace pinwright
