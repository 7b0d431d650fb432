/*
 * Unit tests for the command layer, run without launching the tool. command_of maps a keyword to a
 * Command only for four exact spellings, which the keyword table pins down. run_command runs each
 * command against a 0x50000-byte ROM image of zero bytes in an in-memory workspace. Each run is
 * then checked for the script paths it wrote, the fatal outcome it reported, and whether the check
 * step ran. Every run must also leave the context without a ROM pointer.
 */
#include "driver/commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/cases.h"
#include "support/memory_workspace.h"

namespace quorin::test {
namespace {

// All four command runs use this same ROM size, so the rows differ only in their command.
constexpr size_t kRomSize = 0x50000;

// Which command a keyword names: the four, spelt exactly.
struct KeywordCase : NamedCase {
  const char* keyword;
  bool known;
  Command command;
};

class Keywords : public testing::TestWithParam<KeywordCase> {};

TEST_P(Keywords, NameTheirCommand) {
  const KeywordCase& c = GetParam();
  // The output is seeded before the call and compared only for known keywords, so an unknown
  // keyword may leave it as it was.
  Command command = Command::kCheckText;
  EXPECT_EQ(command_of(c.keyword, command), c.known);
  if (c.known) {
    EXPECT_EQ(command, c.command);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, Keywords,
    testing::Values(KeywordCase{"Dump", "DUMP_TEXT", true, Command::kDumpText},
                    KeywordCase{"Update", "UPDATE_TEXT", true, Command::kUpdateText},
                    KeywordCase{"Base", "BASE_TEXT", true, Command::kBaseText},
                    KeywordCase{"Check", "CHECK_TEXT", true, Command::kCheckText},
                    KeywordCase{"LowerCase", "dump_text", false, Command::kDumpText},
                    KeywordCase{"TrailingSpace", "DUMP_TEXT ", false, Command::kDumpText},
                    KeywordCase{"Empty", "", false, Command::kDumpText}),
    CaseName{});

// What each command leaves in a working folder that holds no script: the files it writes, how it
// ends, and whether it ran the check.
struct RunCase : NamedCase {
  Command command;
  std::vector<std::string> files;
  Fatal fatal;
  bool check_run;
};

class Runs : public testing::TestWithParam<RunCase> {};

TEST_P(Runs, DoWhatTheirCommandDoes) {
  const RunCase& c = GetParam();
  TestContext t;
  t.set_rom(std::vector<uint8_t>(kRomSize, 0x00));
  auto update = std::make_unique<UpdateContext>();
  auto check = std::make_unique<CheckContext>();
  MemoryWorkspace workspace;
  StringSink errors;
  const RunReport report =
      run_command(*t.ctx, *update, *check, c.command, 0, *t.rom, workspace, t.console, errors);
  std::vector<std::string> files;
  // Only the workspace's paths are collected; what the command wrote into each script is not
  // compared here.
  for (const auto& [path, bytes] : workspace.scripts)
    files.push_back(path);
  EXPECT_EQ(files, c.files);
  EXPECT_EQ(report.fatal, c.fatal);
  EXPECT_EQ(report.check_run, c.check_run);
  // The ROM pointer given to the context for the run must be cleared by the time run_command
  // returns, whatever the command.
  EXPECT_EQ(t.ctx->rom, nullptr);
}

// Update writes nothing and ends refused in a folder with no script, and Base writes only the two
// .dump files. Check writes no file but is the only command reported as having run the check.
INSTANTIATE_TEST_SUITE_P(
    Commands, Runs,
    testing::Values(RunCase{"Dump",
                            Command::kDumpText,
                            {"text//script.dump.txt", "text//script.txt",
                             "text//script_intro.dump.txt", "text//script_intro.txt"},
                            Fatal::kNone,
                            false},
                    RunCase{"Update", Command::kUpdateText, {}, Fatal::kRefused, false},
                    RunCase{"Base",
                            Command::kBaseText,
                            {"text//script.dump.txt", "text//script_intro.dump.txt"},
                            Fatal::kNone,
                            false},
                    RunCase{"Check", Command::kCheckText, {}, Fatal::kNone, true}),
    CaseName{});

}  // namespace
}  // namespace quorin::test
