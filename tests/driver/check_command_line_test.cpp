// End to end: the built table checker in a temporary working directory.
#include "driver/check_command_line.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/cases.h"
#include "support/memory_workspace.h"
#include "support/tool_runner.h"

namespace quorin::test {
namespace {

namespace fs = std::filesystem;

// The version is the CMake project's, as every program shows it.
const std::string kUsage =
    "usage: quorin-table-check FILE...\r\n"
    "Reads each table file as quorin-dump does and shows every line that the dump ignores, cuts "
    "or reads in a way that was probably not meant.\r\n"
    "quorin-table-check of quorin-dump " QUORIN_VERSION "\r\n";
const std::string kGivenAgain =
    "bad.txt:2: warning: code 41 was already given a text on line 1; this line replaces it (the "
    "later line wins); delete the line you do not want\r\n";
const std::string kNoEquals =
    "bad.txt:3: error: this line starts with a letter or digit but has no '=', so the dump "
    "ignores it; write it as KEY=TEXT (for example 41=A), or start it with # if it is a "
    "comment\r\n";

// bad.txt's summary, which comes before its findings.
const std::string kBadSummary = "bad.txt: 1 entry, 1 error, 1 warning\r\n";

std::string cannot_open(const std::string& path) {
  return path +
         ": error: this file cannot be opened; check its name and that it is a file, not a "
         "folder\r\n";
}

// A table file named in Japanese: "table" in katakana.
const std::string kJapaneseName = "\xE3\x83\x86\xE3\x83\xBC\xE3\x83\x96\xE3\x83\xAB.txt";
// A name in Polish that is not there.
const std::string kAbsentPolishName = "\xC5\x82\xC3\xB3\x64\xC5\xBA.txt";

struct CheckRunCase : NamedCase {
  std::vector<std::string> args;
  int status;
  std::string out;
  std::string err;
};

class CheckCommandLineCases : public testing::TestWithParam<CheckRunCase> {};

TEST_P(CheckCommandLineCases, ConsoleAndStatus) {
  const CheckRunCase& c = GetParam();
  ToolDirectory dir;
  dir.write_file("clean.txt",
                 std::string("// font\r\n00= \r\n01=A\r\nFA05=[name]\r\n02=\xC3\xA9\r\n"));
  dir.write_file("bad.txt", std::string("41=A\r\n41=B\r\nTable\r\n"));
  dir.write_file("warn.txt", std::string("41= A\n"));
  dir.write_file(kJapaneseName, std::string("41= A\n"));
  fs::create_directory(dir.path() / "folder");
  const ToolRun run = dir.run_program(test_path("QUORIN_TABLE_CHECK_EXE"), c.args);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, CheckCommandLineCases,
    testing::Values(
        CheckRunCase{"NoFileGivesUsage", {}, kCheckTrouble, "", kUsage},
        CheckRunCase{"HelpGivesUsage", {"--help"}, kCheckClean, kUsage, ""},
        CheckRunCase{"ShortHelpGivesUsageAndChecksNothing",
                     {"bad.txt", "-h", "absent.txt"},
                     kCheckClean,
                     kUsage,
                     ""},
        CheckRunCase{"WindowsHelpGivesUsage", {"/?"}, kCheckClean, kUsage, ""},
        CheckRunCase{"CleanFile",
                     {"clean.txt"},
                     kCheckClean,
                     "clean.txt: 4 entries, 0 errors, 0 warnings\r\n",
                     ""},
        CheckRunCase{
            "Findings", {"bad.txt"}, kCheckFindings, kBadSummary + kNoEquals + kGivenAgain, ""},
        CheckRunCase{"WarningAloneCounts",
                     {"warn.txt"},
                     kCheckFindings,
                     "warn.txt: 1 entry, 0 errors, 1 warning\r\n"
                     "warn.txt:1: warning: the text starts with a space or tab, which the dump "
                     "keeps as part of it; delete it unless you mean it\r\n",
                     ""},
        CheckRunCase{"EveryFileInTurn",
                     {"bad.txt", "clean.txt"},
                     kCheckFindings,
                     kBadSummary + kNoEquals + kGivenAgain +
                         "clean.txt: 4 entries, 0 errors, 0 warnings\r\n",
                     ""},
        CheckRunCase{"MissingFileStillChecksTheOthers",
                     {"absent.txt", "bad.txt"},
                     kCheckTrouble,
                     kBadSummary + kNoEquals + kGivenAgain,
                     cannot_open("absent.txt")},
        CheckRunCase{"FileNamedInJapaneseIsShownByItsName",
                     {kJapaneseName},
                     kCheckFindings,
                     kJapaneseName + ": 1 entry, 0 errors, 1 warning\r\n" + kJapaneseName +
                         ":1: warning: the text starts with a space or tab, which the dump "
                         "keeps as part of it; delete it unless you mean it\r\n",
                     ""},
        CheckRunCase{"MissingFileIsShownByItsName",
                     {kAbsentPolishName},
                     kCheckTrouble,
                     "",
                     cannot_open(kAbsentPolishName)},
        CheckRunCase{"FolderCannotBeRead",
                     {"clean.txt", "folder"},
                     kCheckTrouble,
                     "clean.txt: 4 entries, 0 errors, 0 warnings\r\n",
                     cannot_open("folder")}),
    CaseName());

// In a window of its own, the checker names each file once, above its findings, with an empty
// line between two files; a file that cannot be opened is said as on the command line.
TEST(CheckCommandLine, WindowFormNamesEachFileOnce) {
  static CheckRunContext ctx;
  ToolDirectory dir;
  dir.write_file("bad.txt", std::string("41=A\r\n41=B\r\nTable\r\n"));
  dir.write_file("clean.txt", std::string("01=A\r\n"));
  const std::string bad = (dir.path() / "bad.txt").string();
  const std::string clean = (dir.path() / "clean.txt").string();
  const std::string absent = (dir.path() / "absent.txt").string();
  const char* argv[] = {"quorin-table-check", bad.c_str(), absent.c_str(), clean.c_str()};
  StringSink console;
  StringSink errors;
  EXPECT_EQ(check_files(ctx, 4, argv, ReportForm::kWindow, console, errors), kCheckTrouble);
  EXPECT_EQ(console.bytes,
            bad + "\r\n1 entry, 1 error, 1 warning\r\n" +
                "- line 3: error: this line starts with a letter or digit but has no '=', so the "
                "dump ignores it; write it as KEY=TEXT (for example 41=A), or start it with # if "
                "it is a comment\r\n"
                "- line 2: warning: code 41 was already given a text on line 1; this line replaces "
                "it (the later line wins); delete the line you do not want\r\n\r\n" +
                clean + "\r\n1 entry, 0 errors, 0 warnings\r\n");
  EXPECT_EQ(errors.bytes, cannot_open(absent));
}

// The indented block that follows the README's line holding `marker` (after one empty line),
// without its indent, one string a line; an empty line inside it too.
std::vector<std::string> readme_block(const std::string& marker) {
  std::ifstream in(test_path("QUORIN_README"), std::ios::binary);
  std::string line;
  while (std::getline(in, line) && line.find(marker) == std::string::npos) {
  }
  std::vector<std::string> block;
  if (!std::getline(in, line) || !line.empty()) return block;
  while (std::getline(in, line)) {
    if (line.empty()) {
      if (!std::getline(in, line) || line.rfind("    ", 0) != 0) break;
      block.push_back("");
    } else if (line.rfind("    ", 0) != 0) {
      break;
    }
    block.push_back(line.substr(4));
  }
  return block;
}

// The README shows a table and what the checker shows for it (with a UTF-16 intro table), on
// the command line and in a window of its own: the checker shows exactly that, under the names the
// README gives its files.
TEST(CheckCommandLine, ReadmeExampleIsWhatTheCheckerPrints) {
  struct Example {
    const char* marker;  // the README's line before the example
    ReportForm form;
    std::string dump_name;  // the names the example shows
    std::string intro_name;
  };
  const std::vector<std::string> table = readme_block("this `table_dump.txt`:");
  ASSERT_FALSE(table.empty());
  std::string dump_table;
  for (const std::string& line : table)
    dump_table += line + "\r\n";
  // "// intro\r\n00= \r\n" as Notepad saves "Unicode": UTF-16, little-endian, with a mark.
  std::string intro_table = "\xFF\xFE";
  for (char c : std::string("// intro\r\n00= \r\n"))
    intro_table += std::string{c, '\0'};
  ToolDirectory dir;
  dir.write_file("table/table_dump.txt", dump_table);
  dir.write_file("table/table_intro.txt", intro_table);
  const Example examples[] = {
      {"it prints:", ReportForm::kLines, "table/table_dump.txt", "table/table_intro.txt"},
      {"the window shows:", ReportForm::kWindow, "C:\\quorin\\table\\table_dump.txt",
       "C:\\quorin\\table\\table_intro.txt"},
  };
  for (const Example& example : examples) {
    SCOPED_TRACE(example.marker);
    const std::vector<std::string> printed = readme_block(example.marker);
    ASSERT_FALSE(printed.empty());
    std::string expected;
    for (const std::string& line : printed)
      expected += line + "\r\n";
    std::string shown;
    if (example.form == ReportForm::kLines) {
      const ToolRun run = dir.run_program(test_path("QUORIN_TABLE_CHECK_EXE"),
                                          {"table/table_dump.txt", "table/table_intro.txt"});
      EXPECT_EQ(run.status, kCheckFindings);
      EXPECT_EQ(run.err, "");
      shown = run.out;
    } else {
      static CheckRunContext ctx;
      const std::string dump_path = (dir.path() / "table" / "table_dump.txt").string();
      const std::string intro_path = (dir.path() / "table" / "table_intro.txt").string();
      const char* argv[] = {"quorin-table-check", dump_path.c_str(), intro_path.c_str()};
      StringSink console;
      StringSink errors;
      EXPECT_EQ(check_files(ctx, 3, argv, example.form, console, errors), kCheckFindings);
      EXPECT_EQ(errors.bytes, "");
      // The window names each file by the path it was given.
      shown = console.bytes;
      for (const auto& [path, name] :
           {std::pair{dump_path, example.dump_name}, std::pair{intro_path, example.intro_name}})
        shown.replace(shown.find(path), path.size(), name);
    }
    EXPECT_EQ(shown, expected);
  }
}

// A table read through a pipe is checked from its first byte: the test that the name is no
// folder must not cost the key of the first line.
TEST(CheckCommandLine, TableThroughAPipeIsCheckedWhole) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows opens only named pipes by path";
#else
  ToolDirectory dir;
  const std::string table = "41=A\r\n41=B\r\n";
  RomPipe pipe(RomPipe::Kind::kAnonymous, dir, std::vector<uint8_t>(table.begin(), table.end()));
  // The runner starts the checker twice; the second finds the pipe empty, which is a finding as
  // the key given twice is, so both end alike and the first run's streams are the ones to look
  // at.
  const ToolRun run = dir.run_program(test_path("QUORIN_TABLE_CHECK_EXE"), {pipe.path()});
  EXPECT_EQ(run.status, kCheckFindings);
  EXPECT_EQ(run.out, pipe.path() + ": 1 entry, 0 errors, 1 warning\r\n" + pipe.path() +
                         ":2: warning: code 41 was already given a text on line 1; this line "
                         "replaces it (the later line wins); delete the line you do not want\r\n");
  EXPECT_EQ(run.err, "");
#endif
}

// A file the checker may not read is told apart from a name that leads nowhere: the system's
// own words say why.
TEST(CheckCommandLine, UnreadableFileNamesTheSystemsReason) {
  StringSink errors;
  EXPECT_TRUE(report_unopenable(errors, "t.txt", EACCES));
  EXPECT_EQ(errors.bytes, std::string("t.txt: error: this file cannot be read: ") +
                              std::strerror(EACCES) +
                              "; check that you are allowed to read it, or copy it to a folder "
                              "of your own and check the copy\r\n");
  for (int error : {ENOENT, EISDIR}) {
    errors.bytes.clear();
    EXPECT_TRUE(report_unopenable(errors, "t.txt", error));
    EXPECT_EQ(errors.bytes, cannot_open("t.txt")) << error;
  }
}

TEST(CheckCommandLine, FileWithoutReadPermission) {
#ifdef _WIN32
  GTEST_SKIP() << "read permission is not a mode bit on Windows";
#else
  ToolDirectory dir;
  dir.write_file("locked.txt", std::string("41=A\r\n"));
  fs::permissions(dir.path() / "locked.txt", fs::perms::none);
  // As a user who is not root: root reads any file.
  RunLimits limits;
  limits.unprivileged = true;
  const ToolRun run =
      dir.run_program_once(test_path("QUORIN_TABLE_CHECK_EXE"), {"locked.txt"}, limits);
  EXPECT_EQ(run.status, kCheckTrouble);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, std::string("locked.txt: error: this file cannot be read: ") +
                         std::strerror(EACCES) +
                         "; check that you are allowed to read it, or copy it to a folder of "
                         "your own and check the copy\r\n");
#endif
}

}  // namespace
}  // namespace quorin::test
