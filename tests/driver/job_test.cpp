#include "driver/job.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cases.h"
#include "support/expected.h"
#include "support/expected_headers.h"
#include "support/memory_workspace.h"
#include "support/whole_run.h"

namespace quorin::test {
namespace {

constexpr size_t kRomSize = 0x50000;

class JobTest : public testing::Test {
 protected:
  JobTest() { t.set_rom(std::vector<uint8_t>(kRomSize, 0x00)); }
  int run() { return exit_status(run_dump_text(*t.ctx, workspace, errors)); }
  TestContext t;
  MemoryWorkspace workspace;
  StringSink errors;
};

// Intro bytes are zero in these ROMs; the first intro line shows how byte 0x00 was rendered.
std::string first_intro_line(const std::string& script) {
  const std::string header = kExpectedIntroHeader + block_head(0x10AF5);
  EXPECT_EQ(script.substr(0, header.size()), header);
  return script.substr(header.size(), script.find("\r\n", header.size()) - header.size());
}

// Which table renders the intro: each job loads its own, and a table that cannot be read leaves
// the one before it in force.
struct TableCase : NamedCase {
  const char* dump_table;   // nullptr: no such file
  const char* intro_table;  // nullptr: no such file
  bool intro_unreadable;    // the intro table opens but its first read fails
  std::string first_intro_line;
  bool intro_reported;  // "Table file not found: table//table_intro.txt" on the console
};

class JobTables : public JobTest, public testing::WithParamInterface<TableCase> {};

TEST_P(JobTables, FirstIntroLineShowsTheTableInForce) {
  const TableCase& c = GetParam();
  if (c.dump_table != nullptr) workspace.tables[kDumpTablePath] = c.dump_table;
  if (c.intro_table != nullptr) workspace.tables[kIntroTablePath] = c.intro_table;
  if (c.intro_unreadable) workspace.unreadable.push_back(kIntroTablePath);
  EXPECT_EQ(run(), kExitSuccess);
  EXPECT_EQ(first_intro_line(workspace.scripts[kIntroScriptPath]), c.first_intro_line);
  const std::string report = table_not_found("table//table_intro.txt");
  EXPECT_EQ(t.console.bytes.find(report) != std::string::npos, c.intro_reported);
  EXPECT_EQ(t.console.bytes.find("table_dump.txt") != std::string::npos, c.dump_table == nullptr);
  EXPECT_EQ(errors.bytes, "");
}

std::string zero_tokens(int count) {
  std::string tokens;
  for (int i = 0; i < count; ++i)
    tokens += "<$00>";
  return tokens;
}

INSTANTIATE_TEST_SUITE_P(
    Job, JobTables,
    testing::Values(TableCase{"EachJobLoadsItsOwnTable", "00=d\r\n", "00=i\r\n", false,
                              std::string(15, 'i'), false},
                    TableCase{"MissingIntroTableKeepsTheDumpTable", "00=d\r\n", nullptr, false,
                              std::string(15, 'd'), true},
                    TableCase{"UnreadableIntroTableKeepsTheDumpTable", "00=d\r\n", "00=i\r\n", true,
                              std::string(15, 'd'), true},
                    TableCase{"IntroTableReplacesTheDumpTableCompletely", "00=d\r\n",
                              "// nothing for byte 00\r\n", false, zero_tokens(15), false},
                    TableCase{"NoTableAtAllGivesTokens", nullptr, nullptr, false, zero_tokens(15),
                              true}),
    CaseName());

TEST_F(JobTest, MissingIntroTableIsReportedBetweenTheTwoDumps) {
  workspace.tables[kDumpTablePath] = "00=d\r\n";
  EXPECT_EQ(run(), kExitSuccess);
  EXPECT_EQ(t.console.bytes,
            empty_banks_console() + table_not_found("table//table_intro.txt") + intro_console());
}

TEST_F(JobTest, MainScriptThatCannotBeCreatedStopsAfterItsTableLoad) {
  workspace.uncreatable.push_back(kMainScriptPath);
  EXPECT_EQ(run(), kExitFailure);
  EXPECT_EQ(t.console.bytes, table_not_found("table//table_dump.txt"));
  EXPECT_EQ(errors.bytes, "ERROR - no TEXT dir\r\n");
  EXPECT_TRUE(workspace.scripts.empty());
}

TEST_F(JobTest, ScriptThatCannotBeWrittenIsFatalAndNoFurtherJobRuns) {
  workspace.script_fail_after = 100;
  EXPECT_EQ(run(), kExitFailure);
  EXPECT_EQ(errors.bytes, "ERROR - TEXT write failed\r\n");
  EXPECT_EQ(workspace.scripts.count(kIntroScriptPath), 0u);
}

// Bank 0x38000 gives more than one script buffer (4096 copies of a 1 KiB string), so its bytes
// reach the sink while the bank is still being dumped. A write that fails there stops the bank
// and the banks after it: no "[FILE]" line, no intro.
TEST_F(JobTest, WriteThatFailsInsideABankStopsTheDumpThere) {
  constexpr uint32_t kBank = 0x38000;
  constexpr uint32_t kPointers = 4096;
  std::vector<uint8_t> rom(kRomSize, 0x00);
  for (uint32_t i = 0; i < kPointers; ++i) {
    // Pointers that alternate between two strings, so that each one is a group of its own.
    const uint32_t target = 0x4000 + 2 * kPointers + (i % 2) * 0x400;
    put_bytes(rom, kBank + 2 * i,
              {static_cast<uint8_t>(target), static_cast<uint8_t>(target >> 8)});
  }
  put_bytes(rom, kBank + 2 * kPointers + 0x3FF, {0xFF});
  put_bytes(rom, kBank + 2 * kPointers + 0x7FF, {0xFF});
  t.set_rom(rom);
  workspace.script_fail_after = 1000;
  EXPECT_EQ(run(), kExitFailure);
  EXPECT_EQ(t.console.bytes, table_not_found("table//table_dump.txt"));
  EXPECT_EQ(errors.bytes, "ERROR - TEXT write failed\r\n");
  EXPECT_EQ(workspace.scripts.count(kIntroScriptPath), 0u);
}

TEST_F(JobTest, ScriptWhoseCloseFailsIsFatalAndNoFurtherJobRuns) {
  workspace.place_fails = true;
  EXPECT_EQ(run(), kExitFailure);
  EXPECT_EQ(errors.bytes, "ERROR - TEXT write failed\r\n");
  EXPECT_EQ(workspace.scripts.count(kIntroScriptPath), 0u);
  EXPECT_EQ(t.console.bytes.find("010AF5"), std::string::npos);
}

// A ROM that ends before the end of the last text bank is named before anything else the run
// writes; the dump then runs as for any ROM.
TEST_F(JobTest, RomThatIsNotWholeIsNamedFirst) {
  struct Case {
    size_t size;
    std::string first;  // the console's first line, or "" when it starts with the first table
  };
  for (const Case& c :
       {Case{0, not_whole_rom(0)}, Case{663, not_whole_rom(663)},
        Case{0x4FFFF, not_whole_rom(0x4FFFF)}, Case{0x50000, ""}, Case{0x80000, ""}}) {
    TestContext fresh;
    fresh.set_rom(std::vector<uint8_t>(c.size, 0x00));
    MemoryWorkspace files;
    StringSink fatal;
    EXPECT_EQ(exit_status(run_dump_text(*fresh.ctx, files, fatal)), kExitSuccess) << c.size;
    EXPECT_EQ(fresh.console.bytes, c.first + zero_rom_console()) << c.size;
    EXPECT_EQ(fatal.bytes, "") << c.size;
  }
}

TEST_F(JobTest, DumpFaultsEverywhereStillEndWithSuccess) {
  std::vector<uint8_t> rom(kRomSize, 0xC3);
  for (uint32_t bank : {0x38000u, 0x3C000u, 0x4C000u})
    put_bytes(rom, bank, {0x02, 0x40});
  t.set_rom(rom);
  EXPECT_EQ(run(), kExitSuccess);
  EXPECT_EQ(errors.bytes, "");
  EXPECT_EQ(workspace.scripts[kMainScriptPath].substr(0, sizeof kExpectedMainHeader - 1),
            kExpectedMainHeader);
  // Each block faults at its first byte: only the heads are left, one after the other.
  EXPECT_EQ(workspace.scripts[kIntroScriptPath], kExpectedIntroHeader + block_head(0x10AF5) +
                                                     block_head(0x10BE5) + block_head(0x10CD5) +
                                                     block_head(0x10CD8) + block_head(0x10CDF));
}

// A write that fails part-way leaves the earlier scripts as they were and no file of the run.
TEST(JobScripts, WriteThatFailsLeavesTheEarlierScripts) {
  TestContext t;
  t.set_rom(zero_rom());
  MemoryWorkspace workspace;
  workspace.scripts[kMainScriptPath] = "earlier main";
  workspace.scripts[kIntroScriptPath] = "earlier intro";
  workspace.script_fail_after = 100;
  StringSink errors;
  EXPECT_EQ(exit_status(run_dump_text(*t.ctx, workspace, errors)), kExitFailure);
  EXPECT_EQ(errors.bytes, "ERROR - TEXT write failed\r\n");
  EXPECT_EQ(workspace.scripts,
            (std::map<std::string, std::string>{{kMainScriptPath, "earlier main"},
                                                {kIntroScriptPath, "earlier intro"}}));
}

}  // namespace
}  // namespace quorin::test
