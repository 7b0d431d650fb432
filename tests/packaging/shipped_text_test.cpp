// The text files of the Windows archive as Windows reads them (Notepad shows them in whatever code
// page the system has), and the guides: each explains every line the tool can print, and the
// archive's guide speaks to a Windows user only and links only to what the archive holds.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver/job.h"
#include "support/cases.h"
#include "support/expected.h"
#include "support/tool_runner.h"

namespace quorin::test {
namespace {

std::string bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct ShippedFile : NamedCase {
  const char* path_name;  // the name test_path knows its path, or its folder's, by
  const char* below;      // the rest of the path below that folder, or ""
  bool ascii;  // Notepad on any code page shows it right; else UTF-8 (a Markdown viewer's)
};

class ShippedText : public testing::TestWithParam<ShippedFile> {};

TEST_P(ShippedText, HasCrLfLineEndsThroughout) {
  const ShippedFile& file = GetParam();
  const std::string path = test_path(file.path_name) + std::string(file.below);
  const std::string text = bytes_of(path);
  ASSERT_FALSE(text.empty()) << path;
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << "the last line ends too";
  size_t line = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (file.ascii) {
      EXPECT_TRUE(byte == '\r' || byte == '\n' || (byte >= 0x20 && byte < 0x7F))
          << "line " << line << ": byte " << static_cast<int>(byte);
    }
    if (byte == '\r') {
      EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "line " << line;
    }
    if (byte == '\n') {
      EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "line " << line;
      ++line;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Archive, ShippedText,
    testing::Values(
        ShippedFile{"QuickStart", "QUORIN_QUICKSTART_TXT", "", true},
        ShippedFile{"Guide", "QUORIN_WINDOWS_GUIDE", "", false},
        ShippedFile{"ChangeLog", "QUORIN_WINDOWS_CHANGELOG", "", false},
        ShippedFile{"ExampleDumpTable", "QUORIN_EXAMPLE_TABLES", "/table_dump.txt", true},
        ShippedFile{"ExampleIntroTable", "QUORIN_EXAMPLE_TABLES", "/table_intro.txt", true}),
    CaseName());

// Each kind of line the tool prints: how it starts, or one such line whole (without its line
// break).
const std::string kConsoleLines[] = {
    kNotWholeRomStart,
    kFileLineStart,
    table_not_found("table//table_dump.txt").substr(2),
    kCrashLineStart,
    std::string(kBadCountLineStart) + "-",
    kept_line("text//script.txt", "text//script.1.txt").substr(2),
};

// The lines of the carry and of the check, which the README explains in their own sections.
TEST(Guides, TheReadmeExplainsTheCarryAndTheCheck) {
  for (const char* guide : {test_path("QUORIN_README"), test_path("QUORIN_WINDOWS_GUIDE")}) {
    const std::string text = bytes_of(guide);
    for (const std::string& line :
         {update_line("text//script.txt", false, {40, 8, 0, 0}, 0).substr(2),
          std::string("BASE text//script.dump.txt: 40 of 2,400 strings of text//script.txt "
                      "differ from it"),
          std::string("text//script.txt: 40 of 2,400 strings translated (1.7%), 8 to review, 0 "
                      "errors, 0 warnings"),
          std::string("UPDATE_TEXT game.gb 2"), std::string("CHECK_TEXT game.gb"),
          std::string("BASE_TEXT game.gb")})
      EXPECT_NE(text.find(line), std::string::npos) << guide << " lacks " << line;
  }
}

// The buttons a translator presses on the web page, named in both guides by the words the page
// shows on them: a button renamed on the page, or left out of the guide, is caught here.
TEST(Guides, NameThePagesButtonsAsThePageDoes) {
  const std::string page = bytes_of(test_path("QUORIN_PAGE_TEMPLATE"));
  for (const char* id :
       {"folder-button", "folder-allow", "dump-button", "update-button", "check-button"}) {
    const size_t at = page.find(std::string("<button type=\"button\" id=\"") + id + "\"");
    ASSERT_NE(at, std::string::npos) << "the page has no button " << id;
    const size_t open = page.find('>', at) + 1;
    const std::string label = page.substr(open, page.find('<', open) - open);
    for (const char* guide : {test_path("QUORIN_README"), test_path("QUORIN_WINDOWS_GUIDE")}) {
      EXPECT_NE(bytes_of(guide).find("**" + label + "**"), std::string::npos)
          << guide << " does not name the page's button " << label;
    }
  }
}

TEST(Guides, ExplainEveryLineTheToolPrints) {
  for (const char* guide : {test_path("QUORIN_QUICKSTART_TXT"), test_path("QUORIN_README"),
                            test_path("QUORIN_WINDOWS_GUIDE")}) {
    const std::string text = bytes_of(guide);
    for (const std::string& line : kConsoleLines)
      EXPECT_NE(text.find(line), std::string::npos) << guide << " lacks " << line;
    for (const char* message :
         {kNoRomArgsMessage, kNoRomFileMessage, kNoTextDirMessage, kWriteFailedMessage}) {
      const std::string error(message, std::string(message).find('\n'));
      EXPECT_NE(text.find(error), std::string::npos) << guide << " lacks " << error;
    }
  }
}

// Every text of the archive speaks to a Windows user: none holds what a Linux user types, what
// only a Linux shell or a programmer knows, or what only the source folder holds.
TEST(Guides, TheArchiveTextsSpeakToWindowsUsersOnly) {
  const std::string tables = test_path("QUORIN_EXAMPLE_TABLES");
  const std::string tables_dump = tables + "/table_dump.txt";
  const std::string tables_intro = tables + "/table_intro.txt";
  for (const char* shipped :
       {test_path("QUORIN_QUICKSTART_TXT"), test_path("QUORIN_WINDOWS_GUIDE"),
        test_path("QUORIN_WINDOWS_CHANGELOG"), tables_dump.c_str(), tables_intro.c_str()}) {
    std::string text = bytes_of(shipped);
    ASSERT_FALSE(text.empty()) << shipped;
    for (char& c : text)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* word : {"<(", "standard output", "standard error", "cmake", "src/", "docs/",
                             "tests/", "linux", "quickstart demo", "./", "~/", "apt-get", "sudo",
                             "bashrc", "pipe", "socket", "contributor", "sample rom", "demo"})
      EXPECT_EQ(text.find(word), std::string::npos) << shipped << " has " << word;
  }
}

// The anchor GitHub gives a heading: lower case, spaces as '-', other punctuation dropped.
std::string anchor_of(const std::string& heading) {
  std::string anchor;
  for (char c : heading) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '-' || c == '_') {
      anchor += static_cast<char>(std::tolower(byte));
    } else if (c == ' ') {
      anchor += '-';
    }
  }
  return anchor;
}

// The lines of a text, without their line ends (CR LF or LF).
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Every link of the archive's guide and change log leads to one of the file's own headings, a
// heading of the guide, or a file of the archive.
TEST(Guides, EveryLinkOfTheArchiveTextsResolvesInsideTheArchive) {
  // The anchors of the headings of a text.
  const auto anchors_of = [](const std::string& text) {
    std::set<std::string> anchors;
    for (const std::string& line : lines_of(text)) {
      const size_t level = line.find_first_not_of('#');
      if (level > 0 && level != std::string::npos && line[level] == ' ')
        anchors.insert(anchor_of(line.substr(level + 1)));
    }
    return anchors;
  };
  const std::set<std::string> guide_anchors =
      anchors_of(bytes_of(test_path("QUORIN_WINDOWS_GUIDE")));
  // The archive's files that a text may link to (cmake/windows_package.cmake).
  const std::set<std::string> members = {"QUICKSTART.txt",
                                         "README.md",
                                         "CHANGELOG.md",
                                         "quorin-dump.html",
                                         "examples/table/table_dump.txt",
                                         "examples/table/table_intro.txt"};
  for (const char* shipped :
       {test_path("QUORIN_WINDOWS_GUIDE"), test_path("QUORIN_WINDOWS_CHANGELOG")}) {
    SCOPED_TRACE(shipped);
    const std::string text = bytes_of(shipped);
    const std::set<std::string> own_anchors = anchors_of(text);
    for (size_t at = text.find("]("); at != std::string::npos; at = text.find("](", at + 2)) {
      const std::string target = text.substr(at + 2, text.find(')', at) - at - 2);
      const size_t hash = target.find('#');
      if (hash == 0) {
        EXPECT_TRUE(own_anchors.count(target.substr(1)) == 1) << target;
      } else if (hash != std::string::npos) {
        EXPECT_EQ(target.substr(0, hash), "README.md") << target;
        EXPECT_TRUE(guide_anchors.count(target.substr(hash + 1)) == 1) << target;
      } else {
        EXPECT_TRUE(members.count(target) == 1) << target;
      }
    }
  }
  EXPECT_NE(bytes_of(test_path("QUORIN_WINDOWS_GUIDE")).find("]("), std::string::npos)
      << "the guide's links were not found";
}

// What the summary of dump-rom.exe sends its user to read in the guide is there.
TEST(Guides, TheGuideHasWhatTheDropTargetPointsTo) {
  const std::string guide = bytes_of(test_path("QUORIN_WINDOWS_GUIDE"));
  EXPECT_NE(guide.find("\r\n### Upgrading from 1.0.0 or 1.1.0\r\n"), std::string::npos);
}

// The change log's newest version is the one the build names (the CMake project's), which every
// program, the archive and the page show: its first "## X.Y.Z (YYYY-MM-DD)" heading.
TEST(ChangeLog, NewestVersionIsTheProjectVersion) {
  for (const std::string& line : lines_of(bytes_of(test_path("QUORIN_CHANGELOG")))) {
    if (line.rfind("## ", 0) != 0) continue;
    const size_t space = line.find(' ', 3);
    ASSERT_NE(space, std::string::npos) << line;
    EXPECT_EQ(line.substr(3, space - 3), QUORIN_VERSION);
    const std::string date = line.substr(space);
    EXPECT_TRUE(date.size() == 13 && date.compare(0, 2, " (") == 0 && date.back() == ')' &&
                date[6] == '-' && date[9] == '-')
        << "a version's date: " << line;
    return;
  }
  ADD_FAILURE() << "no version heading";
}

}  // namespace
}  // namespace quorin::test
