// End to end: the built tool in a temporary working directory.
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/cases.h"
#include "support/expected.h"
#include "support/expected_headers.h"
#include "support/memory_sinks.h"
#include "support/tool_runner.h"
#include "support/whole_run.h"

namespace quorin::test {
namespace {

namespace fs = std::filesystem;

constexpr int kFailureStatus = 255;  // exit status -1 as the shell sees it
// Standard output for a missing dump table; the cases that get as far as the text folder expect it
// before their error line.
const std::string kNoTable = table_not_found("table//table_dump.txt");

// One row of the fatal table. prepare lays out the temporary directory, args are the words after
// the program name, and files_absent lists paths, relative to that directory, that must not exist
// after the run.
struct FatalCase : NamedCase {
  std::function<void(const ToolDirectory&)> prepare;
  std::vector<std::string> args;
  int status;
  std::string out;
  std::string err;
  std::vector<std::string> files_absent;
};

class CommandLineCases : public testing::TestWithParam<FatalCase> {};

// Status, each stream, and the two streams' order on the shared console are checked, then every
// path that must not have been created.
TEST_P(CommandLineCases, ConsoleStatusAndFiles) {
  const FatalCase& c = GetParam();
  ToolDirectory dir;
  // GTEST_SKIP inside prepare returns only from prepare, so the skip is seen here and the tool is
  // never run in a half-prepared directory.
  c.prepare(dir);
  if (IsSkipped()) return;
  const ToolRun run = dir.run(c.args);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.err, c.err);
  // The console holds both streams in arrival order, so this fails if any error byte came before
  // the last byte of standard output.
  EXPECT_EQ(run.console, c.out + c.err) << "standard output comes before the fatal error";
  for (const std::string& file : c.files_absent)
    EXPECT_FALSE(dir.exists(file)) << file;
}

// The common layout is a zero_rom() image named game.gb and an empty text folder, so a failure
// comes from the arguments rather than the files.
void rom_and_text(const ToolDirectory& dir) {
  dir.write_file("game.gb", zero_rom());
  fs::create_directory(dir.path() / "text");
}

// text/script.txt stands for a file on a full disk.
void script_on_full_disk(const ToolDirectory& dir) {
#ifdef _WIN32
  (void)dir;
  GTEST_SKIP() << "Windows has no /dev/full to stand in for a full disk";
#else
  rom_and_text(dir);
  // Writes to /dev/full fail for lack of space, so the main script's write fails only after the
  // ROM is read and its table and banks are reported.
  fs::create_symlink("/dev/full", dir.path() / "text" / "script.txt");
#endif
}

// The status-0 rows show that a keyword not spelt exactly DUMP_TEXT writes and prints nothing once
// the ROM opens. WrongKeywordStillNeedsTheRom shows that the ROM is still checked first, and the
// reversed row shows that only the second word is taken as the ROM.
INSTANTIATE_TEST_SUITE_P(Fatal, CommandLineCases,
                         testing::Values(FatalCase{"NoArguments",
                                                   rom_and_text,
                                                   {},
                                                   kFailureStatus,
                                                   "",
                                                   "ERROR - no ROM args\r\n",
                                                   {"text/script.txt"}},
                                         FatalCase{"KeywordOnly",
                                                   rom_and_text,
                                                   {"DUMP_TEXT"},
                                                   kFailureStatus,
                                                   "",
                                                   "ERROR - no ROM file\r\n",
                                                   {"text/script.txt"}},
                                         FatalCase{"MissingRom",
                                                   rom_and_text,
                                                   {"DUMP_TEXT", "absent.gb"},
                                                   kFailureStatus,
                                                   "",
                                                   "ERROR - no ROM file\r\n",
                                                   {"text/script.txt"}},
                                         FatalCase{"RomIsADirectory",
                                                   rom_and_text,
                                                   {"DUMP_TEXT", "text"},
                                                   kFailureStatus,
                                                   "",
                                                   "ERROR - no ROM file\r\n",
                                                   {"text/script.txt"}},
                                         FatalCase{"WrongKeywordIsSilent",
                                                   rom_and_text,
                                                   {"dump_text", "game.gb"},
                                                   0,
                                                   "",
                                                   "",
                                                   {"text/script.txt", "text/script_intro.txt"}},
                                         FatalCase{"KeywordWithATailIsSilent",
                                                   rom_and_text,
                                                   {"DUMP_TEXTS", "game.gb"},
                                                   0,
                                                   "",
                                                   "",
                                                   {"text/script.txt", "text/script_intro.txt"}},
                                         FatalCase{"KeywordCutShortIsSilent",
                                                   rom_and_text,
                                                   {"DUMP_TEX", "game.gb"},
                                                   0,
                                                   "",
                                                   "",
                                                   {"text/script.txt", "text/script_intro.txt"}},
                                         FatalCase{"ArgumentsInTheWrongOrderFindNoRom",
                                                   rom_and_text,
                                                   {"game.gb", "DUMP_TEXT"},
                                                   kFailureStatus,
                                                   "",
                                                   "ERROR - no ROM file\r\n",
                                                   {"text/script.txt", "text/script_intro.txt"}},
                                         FatalCase{"WrongKeywordStillNeedsTheRom",
                                                   rom_and_text,
                                                   {"dump_text", "absent.gb"},
                                                   kFailureStatus,
                                                   "",
                                                   "ERROR - no ROM file\r\n",
                                                   {"text/script.txt"}},
                                         FatalCase{"NoTextDirectory",
                                                   [](const ToolDirectory& dir) {
                                                     // No text folder is made, so the run passes the ROM
                                                     // and table steps and stops at the folder;
                                                     // files_absent confirms the tool does not create it.
                                                     dir.write_file("game.gb", zero_rom());
                                                   },
                                                   {"DUMP_TEXT", "game.gb"},
                                                   kFailureStatus,
                                                   kNoTable,
                                                   "ERROR - no TEXT dir\r\n",
                                                   {"text"}},
                                         FatalCase{"ScriptOnFullDisk",
                                                   script_on_full_disk,
                                                   {"DUMP_TEXT", "game.gb"},
                                                   kFailureStatus,
                                                   kNoTable + empty_banks_console(),
                                                   "ERROR - TEXT write failed\r\n",
                                                   {"text/script_intro.txt"}}),
                         CaseName());

// Words after the ROM's path change nothing. Earlier scripts with other bytes are replaced whole
// and kept under numbered names.
TEST(CommandLine, ExtraArgumentsAreIgnoredAndEarlierScriptsAreKept) {
  ToolDirectory dir;
  rom_and_text(dir);
  // Both earlier scripts are 100000 repeats of one letter, which differs from the dump of
  // zero_rom(), so each one is kept under its .1 name.
  dir.write_file("text/script.txt", std::string(100000, 'x'));
  dir.write_file("text/script_intro.txt", std::string(100000, 'y'));
  const ToolRun run = dir.run_once({"DUMP_TEXT", "game.gb", "extra", "words"});
  EXPECT_EQ(run.status, 0);
  // Each kept line follows the work on its own script: main table, banks, main kept line, then
  // intro table, intro text, intro kept line.
  EXPECT_EQ(run.out, kNoTable + empty_banks_console() +
                         kept_line("text//script.txt", "text//script.1.txt") +
                         table_not_found("table//table_intro.txt") + intro_console() +
                         kept_line("text//script_intro.txt", "text//script_intro.1.txt"));
  EXPECT_EQ(run.err, "");
  // The extra words change nothing: both scripts hold exactly what a plain run over zero_rom()
  // writes.
  EXPECT_EQ(dir.read_file("text/script.txt"), zero_rom_main_script());
  EXPECT_EQ(dir.read_file("text/script_intro.txt"), zero_rom_intro_script());
  EXPECT_EQ(dir.read_file("text/script.1.txt"), std::string(100000, 'x'));
  EXPECT_EQ(dir.read_file("text/script_intro.1.txt"), std::string(100000, 'y'));
}

// A ROM that cannot be positioned would read as zeros at every offset: it is refused before a
// byte of it is read, whatever the keyword.
struct PipeCase : NamedCase {
  RomPipe::Kind kind;
  const char* keyword;
};

class RomPipeCases : public testing::TestWithParam<PipeCase> {};

TEST_P(RomPipeCases, IsRefusedUnread) {
  const PipeCase& c = GetParam();
#ifdef _WIN32
  if (c.kind == RomPipe::Kind::kAnonymous) GTEST_SKIP() << "Windows opens only named pipes by path";
#endif
  ToolDirectory dir;
  fs::create_directory(dir.path() / "text");
  // There are 0x1000 bytes of 0x41. If the tool read even one, drain would return fewer and the
  // last check would fail.
  const std::vector<uint8_t> bytes(0x1000, 0x41);
  RomPipe pipe(c.kind, dir, bytes);
  // The pipe's path is given as the ROM, and the rows vary the keyword to show the refusal comes
  // before the keyword is matched.
  const ToolRun run = dir.run({c.keyword, pipe.path()});
  EXPECT_EQ(run.status, kFailureStatus);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "ERROR - no ROM file\r\n");
  EXPECT_FALSE(dir.exists("text/script.txt"));
  EXPECT_FALSE(dir.exists("text/script_intro.txt"));
#ifndef _WIN32
  // The Windows rows stop at the status, the streams and the absent scripts.
  EXPECT_EQ(pipe.drain(), bytes) << "the pipe still holds every byte";
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Pipes, RomPipeCases,
    testing::Values(PipeCase{"AnonymousPipe", RomPipe::Kind::kAnonymous, "DUMP_TEXT"},
                    PipeCase{"AnonymousPipeWrongKeyword", RomPipe::Kind::kAnonymous, "dump_text"},
                    PipeCase{"NamedPipe", RomPipe::Kind::kNamed, "DUMP_TEXT"},
                    PipeCase{"NamedPipeWrongKeyword", RomPipe::Kind::kNamed, "dump_text"}),
    CaseName());

// Redirected from game.gb, standard input is a regular file that can be positioned, unlike the
// pipes above, so it is accepted and dumped.
TEST(CommandLine, StandardInputRedirectedFromAFileIsDumped) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no /dev/stdin";
#else
  ToolDirectory dir;
  rom_and_text(dir);
  // The third argument is opened as the tool's standard input.
  const ToolRun run = dir.run_with_input({"DUMP_TEXT", "/dev/stdin"}, "game.gb");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, zero_rom_console());
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(dir.read_file("text/script.txt"), zero_rom_main_script());
#endif
}

TEST(CommandLine, WholeRunWritesBothScriptsAndTheConsoleByteForByte) {
  ToolDirectory dir;
  // This test and AnyRomName share one layout helper and one expected console and script set, so
  // the two must agree byte for byte.
  lay_out_whole_run(dir, "game.gb");
  const ToolRun run = dir.run({"DUMP_TEXT", "game.gb"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, whole_run_console());
  expect_whole_run_scripts(dir);
}

// ROM names in scripts that no single code page holds, in a working folder named in Japanese:
// the same run, byte for byte, as under an ASCII name.
struct RomName : NamedCase {
  std::string path;
};

class AnyRomName : public testing::TestWithParam<RomName> {};

TEST_P(AnyRomName, DumpsLikeAnAsciiName) {
  // The folder name is UTF-8 given as escaped bytes, which keeps the source ASCII.
  ToolDirectory dir("\xE4\xBD\x9C\xE6\xA5\xAD\xE3\x83\x95\xE3\x82\xA9\xE3\x83\xAB\xE3\x83\x80");
  // In the last row the path also has a folder part before the file name.
  lay_out_whole_run(dir, GetParam().path);
  const ToolRun run = dir.run({"DUMP_TEXT", GetParam().path});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, whole_run_console());
  expect_whole_run_scripts(dir);
}

// Each path is UTF-8 written as escaped bytes; the fourth row adds a space and a character outside
// the Basic Multilingual Plane.
INSTANTIATE_TEST_SUITE_P(
    Unicode, AnyRomName,
    testing::Values(RomName{"Japanese", "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0.gb"},
                    RomName{"Polish", "\xC5\x82\xC3\xB3\x64\xC5\xBA.gb"},
                    RomName{"Russian", "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0.gb"},
                    RomName{"OutsideTheBasicPlaneWithASpace", "my game \xF0\x9F\x8E\xAE.gb"},
                    RomName{"InAFolderNamedInJapanese",
                            "\xE3\x83\xAD\xE3\x83\xA0/\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0.gb"}),
    CaseName());

}  // namespace
}  // namespace quorin::test
