#include "driver/run_summary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "driver/run_context.h"
#include "support/cases.h"
#include "support/memory_workspace.h"
#include "support/whole_run.h"

namespace quorin::test {
namespace {

const SummaryNames kNames{"text\\script.txt", "text\\script_intro.txt", "table\\table_dump.txt",
                          "table\\table_intro.txt", "text\\"};

// A run that wrote both scripts of a whole ROM with both tables and no fault.
RunReport clean_run() {
  RunReport report{};
  report.rom_size = 0x80000;
  report.script_written[0] = report.script_written[1] = true;
  return report;
}

std::string summary_of(const RunReport& report) {
  StringSink out;
  EXPECT_TRUE(write_run_summary(report, kNames, out));
  return out.bytes;
}

const std::string kWritten =
    "Both scripts are written, text\\script.txt and "
    "text\\script_intro.txt, but check them:\r\n";

struct SummaryCase : NamedCase {
  void (*change)(RunReport&);
  std::string summary;
};

class RunSummary : public testing::TestWithParam<SummaryCase> {};

TEST_P(RunSummary, SaysWhatHappened) {
  RunReport report = clean_run();
  GetParam().change(report);
  EXPECT_EQ(summary_of(report), GetParam().summary);
}

void keep(KeptScript& kept, const char* path) {
  std::strcpy(kept.path, path);
}

INSTANTIATE_TEST_SUITE_P(
    Summary, RunSummary,
    testing::Values(
        SummaryCase{"AllWritten", [](RunReport&) {},
                    "Done: both scripts are written, text\\script.txt and "
                    "text\\script_intro.txt.\r\n"},
        SummaryCase{"RomNotWhole", [](RunReport& r) { r.rom_size = 663; },
                    kWritten +
                        "- The ROM is not whole: the file ends at 000297, before the game's last "
                        "text bank ends at 050000. It is not the game's ROM (another file, a cut "
                        "download or a bad dump), so the scripts do not hold the game's text.\r\n"},
        SummaryCase{
            "NeitherTable", [](RunReport& r) { r.table_missing[0] = r.table_missing[1] = true; },
            kWritten + "- Neither table was found (table\\table_dump.txt, "
                       "table\\table_intro.txt), so both scripts show every byte as a code such "
                       "as <$41> instead of letters.\r\n"},
        SummaryCase{"NoDumpTable", [](RunReport& r) { r.table_missing[0] = true; },
                    kWritten +
                        "- table\\table_dump.txt was not found, so text\\script.txt shows every "
                        "byte as a code such as <$41> instead of letters.\r\n"},
        SummaryCase{"NoIntroTable", [](RunReport& r) { r.table_missing[1] = true; },
                    kWritten +
                        "- table\\table_intro.txt was not found, so the intro was written with "
                        "table\\table_dump.txt.\r\n"},
        SummaryCase{"OneFault", [](RunReport& r) { r.faults = 1; },
                    kWritten +
                        "- 1 bank or intro block stops early at a byte that cannot stand in the "
                        "game's text (the [LAYER2] lines above), so part of the text is missing: "
                        "check that the ROM is this game's.\r\n"},
        SummaryCase{"KeptScripts",
                    [](RunReport& r) {
                      keep(r.kept[0], "text//script.3.txt");
                      keep(r.kept[1], "text//script_intro.1.txt");
                    },
                    "Done: both scripts are written, text\\script.txt and "
                    "text\\script_intro.txt.\r\n"
                    "Your earlier text\\script.txt had other text: it is kept as "
                    "text\\script.3.txt.\r\n"
                    "Your earlier text\\script_intro.txt had other text: it is kept as "
                    "text\\script_intro.1.txt.\r\n"},
        SummaryCase{"EverythingToCheckInOrder",
                    [](RunReport& r) {
                      r.rom_size = 0;
                      r.table_missing[1] = true;
                      r.faults = 8;
                      keep(r.kept[1], "text//script_intro.2.txt");
                    },
                    kWritten +
                        "- The ROM is not whole: the file ends at 000000, before the game's last "
                        "text bank ends at 050000. It is not the game's ROM (another file, a cut "
                        "download or a bad dump), so the scripts do not hold the game's text.\r\n"
                        "- table\\table_intro.txt was not found, so the intro was written with "
                        "table\\table_dump.txt.\r\n"
                        "- 8 banks or intro blocks stop early at a byte that cannot stand in the "
                        "game's text (the [LAYER2] lines above), so part of the text is missing: "
                        "check that the ROM is this game's.\r\n"
                        "Your earlier text\\script_intro.txt had other text: it is kept as "
                        "text\\script_intro.2.txt.\r\n"},
        SummaryCase{"NoTextDir",
                    [](RunReport& r) {
                      r.script_written[0] = r.script_written[1] = false;
                      r.fatal = Fatal::kNoTextDir;
                    },
                    "Nothing new was written: text\\script.txt cannot be made. Check that the "
                    "folder for the scripts is there and that you may write in it, and that the "
                    "script in it is not read-only or a folder.\r\n"},
        SummaryCase{"IntroCannotBeMade",
                    [](RunReport& r) {
                      r.script_written[1] = false;
                      r.fatal = Fatal::kNoTextDir;
                    },
                    "Only text\\script.txt was written: text\\script_intro.txt cannot be made. "
                    "Check that the folder for the scripts is there and that you may write in "
                    "it, and that the script in it is not read-only or a folder.\r\n"},
        SummaryCase{"WriteFailed",
                    [](RunReport& r) {
                      r.script_written[0] = r.script_written[1] = false;
                      r.fatal = Fatal::kWriteFailed;
                    },
                    "Nothing new was written: text\\script.txt could not be written whole or put "
                    "in place: is the disk full, or is the script open in another program? The "
                    "scripts you had are as they were.\r\n"},
        SummaryCase{"IntroWriteFailedAfterAKeptMain",
                    [](RunReport& r) {
                      r.script_written[1] = false;
                      r.fatal = Fatal::kWriteFailed;
                      keep(r.kept[0], "text//script.1.txt");
                    },
                    "Only text\\script.txt was written: text\\script_intro.txt could not be "
                    "written whole or put in place: is the disk full, or is the script open in "
                    "another program? The intro script you had is as it was.\r\n"
                    "Your earlier text\\script.txt had other text: it is kept as "
                    "text\\script.1.txt.\r\n"}),
    CaseName());

// The job sequence fills the report the summary is written from.
TEST(RunSummary, TheJobSequenceReportsWhatItDid) {
  TestContext t;
  std::vector<uint8_t> rom(0x4C010, 0x00);
  rom[0x10AF5] = 0xC3;  // the first intro block stops at once
  t.set_rom(rom);
  MemoryWorkspace workspace;
  workspace.tables[kDumpTablePath] = "00=.\r\n";
  workspace.scripts[kMainScriptPath] = "earlier";
  StringSink errors;
  RunReport report = run_dump_text(*t.ctx, workspace, errors);
  ASSERT_EQ(exit_status(report), kExitSuccess);
  EXPECT_EQ(report.rom_size, 0x4C010u);
  EXPECT_FALSE(report.table_missing[0]);
  EXPECT_TRUE(report.table_missing[1]);
  EXPECT_TRUE(report.script_written[0] && report.script_written[1]);
  EXPECT_STREQ(report.kept[0].path, "text//script.1.txt");
  EXPECT_STREQ(report.kept[1].path, "");
  EXPECT_EQ(report.faults, 1u);
  EXPECT_EQ(report.fatal, Fatal::kNone);

  // A second run starts its report afresh: the script is the same, nothing is kept, and the
  // intro script cannot be made.
  workspace.uncreatable.push_back(kIntroScriptPath);
  report = run_dump_text(*t.ctx, workspace, errors);
  ASSERT_EQ(exit_status(report), kExitFailure);
  EXPECT_STREQ(report.kept[0].path, "");
  EXPECT_TRUE(report.script_written[0]);
  EXPECT_FALSE(report.script_written[1]);
  EXPECT_EQ(report.faults, 0u);
  EXPECT_EQ(report.fatal, Fatal::kNoTextDir);
}

}  // namespace
}  // namespace quorin::test
