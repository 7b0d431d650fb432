/*
 * Tests write_run_summary by building a RunReport, usually a clean run changed by one case, and
 * comparing the exact text it writes to a StringSink. Optional SummaryExtras add a front end's
 * wording, the table checker's findings and the digest of the script check. Across the cases the
 * summary keeps one order: a first line that says either "Done" or "but check them", then the ROM,
 * table, fault and check items, then the kept scripts and how to bring them back. The last test
 * runs run_dump_text on an in-memory workspace and checks the report it fills, which is the
 * summary's input.
 */
#include "driver/run_summary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "driver/run_context.h"
#include "support/cases.h"
#include "support/memory_workspace.h"
#include "support/whole_run.h"

namespace quorin::test {
namespace {

// The names the summary prints, in backslash form. The kept paths in the reports below use "//",
// yet the expected text shows "text\script.3.txt", so the summary prints those paths with a
// backslash. "text\" is the folder named in the refusal, and "written" fills "both scripts are
// written".
const SummaryNames kNames{"text\\script.txt",
                          "text\\script_intro.txt",
                          "table\\table_dump.txt",
                          "table\\table_intro.txt",
                          "text\\",
                          "written"};

// A run that wrote both scripts of a whole ROM with both tables and no fault.
RunReport clean_run() {
  // Value-initialised, so every flag is false, every count is zero and both kept paths are empty;
  // an empty kept path gives no kept line.
  RunReport report{};
  // 0x80000 is past 0x50000, where the last text bank ends, so no "not whole" item is written.
  report.rom_size = 0x80000;
  // Index 0 is the main script and index 1 the intro script, as in table_missing, kept and carry
  // below.
  report.script_written[0] = report.script_written[1] = true;
  return report;
}

// Summary with no extras, so no front-end wording, table findings or check digest; the write into
// a StringSink is expected to succeed.
std::string summary_of(const RunReport& report) {
  StringSink out;
  EXPECT_TRUE(write_run_summary(report, kNames, out));
  return out.bytes;
}

// First line whenever anything is left to check; it takes the place of the "Done:" line.
const std::string kWritten =
    "Both scripts are written, text\\script.txt and "
    "text\\script_intro.txt, but check them:\r\n";

// One change applied to clean_run() and the whole summary expected from it.
struct SummaryCase : NamedCase {
  // A plain function pointer, so the captureless lambdas below convert to it.
  void (*change)(RunReport&);
  std::string summary;
};

class RunSummary : public testing::TestWithParam<SummaryCase> {};

TEST_P(RunSummary, SaysWhatHappened) {
  RunReport report = clean_run();
  GetParam().change(report);
  EXPECT_EQ(summary_of(report), GetParam().summary);
}

// Keeps a script under path in set `set`, with its base or without.
void keep(KeptScript& kept, const char* path, uint32_t set = 1, bool with_base = false) {
  // Copies the path with its terminator into the fixed array kept.path, so the path must fit
  // there.
  std::strcpy(kept.path, path);
  // The set number is the one that appears in the kept name and in the UPDATE_TEXT command.
  kept.set = set;
  // Chooses the wording: "with its base" when true, "had no base beside it" when false.
  kept.with_base = with_base;
}

// Worked example for RomNotWhole: a size of 663 is 0x297, printed as six hex digits "000297" next
// to the bank end "050000".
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
                      // A script kept with its base is told as "Your translation ... is kept as";
                      // with no extras passed, no line says how to carry it back (compare
                      // SaysHowToBringKeptWorkBack).
                      keep(r.kept[0], "text//script.3.txt", 3, true);
                      // A kept script without a base is told as "may hold your translation".
                      keep(r.kept[1], "text//script_intro.3.txt", 3, false);
                    },
                    "Done: both scripts are written, text\\script.txt and "
                    "text\\script_intro.txt.\r\n"
                    "Your translation in text\\script.txt is kept as text\\script.3.txt, with its "
                    "base; the new script does not hold it.\r\n"
                    "text\\script_intro.txt had no base beside it to tell your changes by, so it "
                    "is kept as text\\script_intro.3.txt: it may hold your translation, which the "
                    "new script does not.\r\n"},
        SummaryCase{"EverythingToCheckInOrder",
                    [](RunReport& r) {
                      // Size 0 still gets the "not whole" item, printed as "000000".
                      r.rom_size = 0;
                      r.table_missing[1] = true;
                      // Eight faults take the plural, "8 banks or intro blocks stop early".
                      r.faults = 8;
                      // Default set 1 and no base; the kept line comes after every item above it.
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
                        "text\\script_intro.txt had no base beside it to tell your changes by, so "
                        "it is kept as text\\script_intro.2.txt: it may hold your translation, "
                        "which the new script does not.\r\n"},
        SummaryCase{"NoTextDir",
                    [](RunReport& r) {
                      // With neither script written, the summary opens with "Nothing new was
                      // written" and names the main script as the one that cannot be made.
                      r.script_written[0] = r.script_written[1] = false;
                      r.fatal = Fatal::kNoTextDir;
                    },
                    "Nothing new was written: text\\script.txt cannot be made. Check that the "
                    "folder for the scripts is there and that you may write in it, and that the "
                    "script in it is not read-only or a folder.\r\n"},
        SummaryCase{"IntroCannotBeMade",
                    [](RunReport& r) {
                      // The main script stays written, so the text says "Only text\script.txt was
                      // written" and names the intro instead.
                      r.script_written[1] = false;
                      r.fatal = Fatal::kNoTextDir;
                    },
                    "Only text\\script.txt was written: text\\script_intro.txt cannot be made. "
                    "Check that the folder for the scripts is there and that you may write in "
                    "it, and that the script in it is not read-only or a folder.\r\n"},
        SummaryCase{"WriteFailed",
                    [](RunReport& r) {
                      // kWriteFailed adds the disk-full question and says the old scripts are as
                      // they were.
                      r.script_written[0] = r.script_written[1] = false;
                      r.fatal = Fatal::kWriteFailed;
                    },
                    "Nothing new was written: text\\script.txt could not be written whole or put "
                    "in place: is the disk full, or is the script open in another program? The "
                    "scripts you had are as they were.\r\n"},
        SummaryCase{"IntroWriteFailedAfterAKeptMain",
                    [](RunReport& r) {
                      // With the main script written, the reassurance narrows to "The intro script
                      // you had".
                      r.script_written[1] = false;
                      r.fatal = Fatal::kWriteFailed;
                      // A kept line can follow a fatal line.
                      keep(r.kept[0], "text//script.1.txt");
                    },
                    "Only text\\script.txt was written: text\\script_intro.txt could not be "
                    "written whole or put in place: is the disk full, or is the script open in "
                    "another program? The intro script you had is as it was.\r\n"
                    "text\\script.txt had no base beside it to tell your changes by, so it is "
                    "kept as text\\script.1.txt: it may hold your translation, which the new "
                    "script does not.\r\n"}),
    CaseName());

// A front end's own words, and the checker's findings in its tables.
const SummaryExtras kNoTables{{nullptr, nullptr},
                              "Drop it onto the checker.",
                              "run it as",
                              "drop it again",
                              "the guide",
                              nullptr,
                              nullptr};

// Like summary_of, but passes the extras that add table findings, front-end checks, the check
// digest and the wording of the commands.
std::string summary_with(const RunReport& report, const SummaryExtras& extras) {
  StringSink out;
  EXPECT_TRUE(write_run_summary(report, kNames, out, &extras));
  return out.bytes;
}

// Findings with `errors` errors, the first `shown` of them written out, and `warnings` warnings.
TableFindings findings_of(uint32_t errors, uint32_t warnings, const std::string& shown_lines,
                          uint32_t shown) {
  // Zeroed first, so errors_text holds only the copied bytes and nothing after them.
  TableFindings t{};
  // Marks the table as checked; a table the checker never saw is passed as nullptr instead
  // (NotChecked).
  t.checked = true;
  t.errors = errors;
  t.warnings = warnings;
  // The number of error lines in errors_text; the summary adds "and N more errors" for errors
  // minus shown, for example 7 - 2 = 5.
  t.errors_shown = shown;
  // The byte length of the shown lines; the memcpy below copies exactly that many bytes.
  t.errors_size = shown_lines.size();
  std::memcpy(t.errors_text, shown_lines.data(), shown_lines.size());
  return t;
}

// Each shown line starts with "- " and ends with CRLF; the summary indents it by two spaces.
const std::string kSpaceError =
    "- line 4: error: there is a space or tab between the key and '=', so the dump ignores this "
    "line\r\n";
const std::string kUtf16Error = "- error: the file is saved as UTF-16 (little-endian)\r\n";

// A table error is named in the summary, and "Done" is said only without one; warnings alone are
// told after it.
TEST(RunSummary, NamesEachTableError) {
  // Seven errors with two shown gives "and 5 more errors", then "It has 3 warnings too." and the
  // checker hint.
  const TableFindings dump = findings_of(7, 3, kSpaceError + kSpaceError, 2);
  // One error, shown in full, gives no "more" line and no warnings sentence, but the hint still
  // follows.
  const TableFindings intro = findings_of(1, 0, kUtf16Error, 1);
  // Warnings alone keep the "Done" line and add one warnings line after it.
  const TableFindings warned = findings_of(0, 4, "", 0);
  const TableFindings clean = findings_of(0, 0, "", 0);
  struct Case {
    const char* name;
    const TableFindings* dump;
    const TableFindings* intro;
    std::string summary;
  };
  const std::string errors_of_both =
      "- table\\table_dump.txt has 7 errors, entries the dump loses or damages, so the script "
      "shows their codes wrong or as codes such as <$41>:\r\n"
      "  " +
      kSpaceError + "  " + kSpaceError +
      "  - and 5 more errors\r\n"
      "  It has 3 warnings too. Drop it onto the checker.\r\n"
      "- table\\table_intro.txt has 1 error, entries the dump loses or damages, so the script "
      "shows their codes wrong or as codes such as <$41>:\r\n"
      "  " +
      kUtf16Error + "  Drop it onto the checker.\r\n";
  // Errors in any table turn the first line into kWritten; warnings alone or an unchecked table
  // leave "Done".
  const Case cases[] = {
      {"Errors", &dump, &intro, kWritten + errors_of_both},
      {"WarningsAlone", &warned, &clean,
       "Done: both scripts are written, text\\script.txt and text\\script_intro.txt.\r\n"
       "table\\table_dump.txt has 4 warnings: entries the dump keeps, but probably not as you "
       "meant them. Drop it onto the checker.\r\n"},
      {"NotChecked", nullptr, &clean,
       "Done: both scripts are written, text\\script.txt and text\\script_intro.txt.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case from a fresh copy, so one case's tables never reach the next.
    SummaryExtras extras = kNoTables;
    extras.tables[0] = c.dump;
    extras.tables[1] = c.intro;
    EXPECT_EQ(summary_with(clean_run(), extras), c.summary);
  }
}

// A front end's own things to check are named after the tables' errors, each counted, so that
// "Done" is not said; and the scripts are what the front end's names call them.
TEST(RunSummary, NamesTheFrontEndsOwnChecks) {
  const TableFindings clean = findings_of(0, 0, "", 0);
  SummaryExtras extras = kNoTables;
  extras.tables[0] = extras.tables[1] = &clean;
  const std::string done =
      "Done: both scripts are written, text\\script.txt and text\\script_intro.txt.\r\n";
  // A null pointer and an empty string both count as no front-end checks.
  for (const char* none : {static_cast<const char*>(nullptr), ""}) {
    extras.front_end_checks = none;
    EXPECT_EQ(summary_with(clean_run(), extras), done);
  }
  // The front end's text is written as given, after the first line that it turns into kWritten.
  extras.front_end_checks = "- One file is in both slots.\r\n- Another thing.\r\n";
  EXPECT_EQ(summary_with(clean_run(), extras),
            kWritten + "- One file is in both slots.\r\n- Another thing.\r\n");
  SummaryNames ready = kNames;
  // scripts_are takes the place of "written" in the "Done" line.
  ready.scripts_are = "ready";
  StringSink out;
  extras.front_end_checks = nullptr;
  EXPECT_TRUE(write_run_summary(clean_run(), ready, out, &extras));
  EXPECT_EQ(out.bytes,
            "Done: both scripts are ready, text\\script.txt and text\\script_intro.txt.\r\n");
}

// The check of the new scripts: a script with errors is named with its first errors in the
// check's words and how to see them all, and no "Done" is said; warnings alone are told after the
// first line; the line of progress of each script is given as the check wrote it.
TEST(RunSummary, NamesTheErrorsOfTheNewScripts) {
  // errors[script][line] and progress[script] are C strings, copied below with their terminators.
  const auto digest = std::make_unique<CheckDigest>();
  const std::string error = "text//script.txt:25: error: the string has no end code";
  const std::string main_progress =
      "text//script.txt: 1 of 3 strings translated (33.3%), 0 to review, 5 errors, 0 warnings";
  const std::string intro_progress =
      "text//script_intro.txt: 0 of 35 lines translated (0.0%), 0 to review, 0 errors, 2 warnings";
  std::memcpy(digest->errors[0][0], error.c_str(), error.size() + 1);
  std::memcpy(digest->errors[0][1], error.c_str(), error.size() + 1);
  // Two lines shown out of the five errors in report.checked gives "and 3 more errors".
  digest->errors_shown[0] = 2;
  std::memcpy(digest->progress[0], main_progress.c_str(), main_progress.size() + 1);
  std::memcpy(digest->progress[1], intro_progress.c_str(), intro_progress.size() + 1);
  RunReport report = clean_run();
  // Turns on the whole check section; the counts come from the report and the text from the
  // digest.
  report.update_checked = true;
  report.checked.counts[0].errors = 5;
  // Warnings alone for the intro give an indented warnings line after the progress lines, not an
  // item of their own.
  report.checked.counts[1].warnings = 2;
  SummaryExtras extras = kNoTables;
  extras.checked = digest.get();
  EXPECT_EQ(summary_with(report, extras),
            kWritten +
                "- text\\script.txt has 5 errors that the insertion would stumble on (the check "
                "of CHECK_TEXT):\r\n  " +
                error + "\r\n  " + error +
                "\r\n  - and 3 more errors\r\n"
                "  For the whole list, run it as CHECK_TEXT game.gb (your ROM's name or full path "
                "in place of game.gb).\r\n" +
                main_progress + "\r\n" + intro_progress +
                "\r\n  text\\script_intro.txt has 2 warnings: text the insertion writes, but "
                "probably not as you meant it. To see them, run it as CHECK_TEXT game.gb.\r\n");
  // A run without the check says nothing of it.
  report.update_checked = false;
  // Without update_checked the digest is ignored, so nothing counts against "Done".
  EXPECT_EQ(summary_with(report, extras),
            "Done: both scripts are written, text\\script.txt and text\\script_intro.txt.\r\n");
}

// A run that carried a translation says what became of it, per script, and where the review list
// is; the translator's scripts kept as a set, and how to carry from them again.
TEST(RunSummary, SaysWhatACarryDid) {
  RunReport report = clean_run();
  report.carried = true;
  // Printed as 40 carried, 8 to review, 2 not placed and 1 note; any review or unplaced count
  // turns the first line into "but check them" and adds the explanation line.
  report.carry[0] = CarryCounts{42, 40, 8, 2, 1};
  // All zeros give "nothing translated to carry".
  report.carry[1] = CarryCounts{};
  // The main script kept as set 4 with its base; the carry-again line names set 4 and "it".
  keep(report.kept[0], "text//script.4.txt", 4, true);
  EXPECT_EQ(summary_with(report, kNoTables),
            "Your translation is carried into new scripts, text\\script.txt and "
            "text\\script_intro.txt, but check them:\r\n"
            "- text\\script.txt: 40 translated strings carried, 8 of them to review, 2 not "
            "placed, 1 note (your lines between the strings); all listed in "
            "text\\script.review.txt.\r\n"
            "- text\\script_intro.txt: nothing translated to carry.\r\n"
            "To review: a translation whose original text is not the same in the new dump. Not "
            "placed: a translation the new dump has no place for, to put in by hand.\r\n"
            "Your text\\script.txt as it was is kept as text\\script.4.txt, with its base.\r\n"
            "To carry from it again: run it as UPDATE_TEXT game.gb 4 (your ROM's name or full "
            "path in place of game.gb).\r\n");
  // All placed, nothing to review: done.
  report.carry[0] = CarryCounts{40, 40, 0, 0, 0};
  // With nothing to review and nothing unplaced, both lines end at "not placed." and the first
  // line says "Done: your translation".
  report.carry[1] = CarryCounts{3, 3, 0, 0, 0};
  // Both scripts kept as set 4, so the carry-again line says "them".
  keep(report.kept[1], "text//script_intro.4.txt", 4, true);
  EXPECT_EQ(summary_with(report, kNoTables),
            "Done: your translation is carried into new scripts, text\\script.txt and "
            "text\\script_intro.txt.\r\n"
            "- text\\script.txt: 40 translated strings carried, 0 of them to review, 0 not "
            "placed.\r\n"
            "- text\\script_intro.txt: 3 translated lines carried, 0 of them to review, 0 not "
            "placed.\r\n"
            "Your text\\script.txt as it was is kept as text\\script.4.txt, with its base.\r\n"
            "Your text\\script_intro.txt as it was is kept as text\\script_intro.4.txt, with "
            "its base.\r\n"
            "To carry from them again: run it as UPDATE_TEXT game.gb 4 (your ROM's name or full "
            "path in place of game.gb).\r\n");
}

// A dump that set the translator's work aside says how to bring it back: from a set with its
// base by UPDATE_TEXT, from a script without a base by putting it back.
TEST(RunSummary, SaysHowToBringKeptWorkBack) {
  // A set with mixed bases gets both ways back: the UPDATE_TEXT 2 line and the put-it-back line
  // with the front end's "drop it again" and "the guide".
  RunReport report = clean_run();
  keep(report.kept[0], "text//script.2.txt", 2, true);
  keep(report.kept[1], "text//script_intro.2.txt", 2, false);
  EXPECT_EQ(summary_with(report, kNoTables),
            "Done: both scripts are written, text\\script.txt and text\\script_intro.txt.\r\n"
            "Your translation in text\\script.txt is kept as text\\script.2.txt, with its base; "
            "the new script does not hold it.\r\n"
            "text\\script_intro.txt had no base beside it to tell your changes by, so it is kept "
            "as text\\script_intro.2.txt: it may hold your translation, which the new script "
            "does not.\r\n"
            "To carry it into the new scripts: run it as UPDATE_TEXT game.gb 2 (your ROM's name "
            "or full path in place of game.gb).\r\n"
            "If the ROM and the tables are still those it was dumped with, put it back in place of "
            "the new script and drop it again: the translation is then carried into a new dump. If "
            "not, see the guide.\r\n");
}

// UPDATE_TEXT refused: nothing written, and the ERROR line says why.
TEST(RunSummary, SaysThatACarryWasRefused) {
  // Not clean_run(): nothing is marked written, and kRefused alone chooses the message, which
  // names the folder "text\".
  RunReport report{};
  report.fatal = Fatal::kRefused;
  EXPECT_EQ(summary_with(report, kNoTables),
            "Nothing was written: text\\ holds your translation, which is carried into every new "
            "dump, and this time it could not be: the ERROR line above says why and what to do. "
            "Then drop it again. Your scripts are as they were.\r\n");
}

// The job sequence fills the report the summary is written from.
TEST(RunSummary, TheJobSequenceReportsWhatItDid) {
  TestContext t;
  // Shorter than 0x50000, so the ROM is not whole; the report records the size and the run still
  // succeeds.
  std::vector<uint8_t> rom(0x4C010, 0x00);
  // 0xC3 at the first intro block makes it stop at once, which counts as the run's only fault.
  rom[0x10AF5] = 0xC3;  // the first intro block stops at once
  t.set_rom(rom);
  MemoryWorkspace workspace;
  // Only the dump table exists, so the intro table is reported missing.
  workspace.tables[kDumpTablePath] = "00=.\r\n";
  // An earlier main script with no base beside it is kept as set 1 when the new one is written.
  workspace.scripts[kMainScriptPath] = "earlier";
  StringSink errors;
  RunReport report = run_dump_text(*t.ctx, workspace, errors);
  ASSERT_EQ(exit_status(report), kExitSuccess);
  EXPECT_EQ(report.rom_size, 0x4C010u);
  EXPECT_FALSE(report.table_missing[0]);
  EXPECT_TRUE(report.table_missing[1]);
  EXPECT_TRUE(report.script_written[0] && report.script_written[1]);
  EXPECT_STREQ(report.kept[0].path, "text//script.1.txt");
  // There was no earlier intro script, so nothing is kept for it.
  EXPECT_STREQ(report.kept[1].path, "");
  EXPECT_EQ(report.faults, 1u);
  EXPECT_EQ(report.fatal, Fatal::kNone);

  // A second run starts its report afresh: the script is the same, nothing is kept, and the
  // intro script cannot be made.
  workspace.uncreatable.push_back(kIntroScriptPath);
  // The same workspace now holds the first run's main script, which matches the new dump, so
  // nothing is kept; the intro script cannot be made.
  report = run_dump_text(*t.ctx, workspace, errors);
  ASSERT_EQ(exit_status(report), kExitFailure);
  EXPECT_STREQ(report.kept[0].path, "");
  EXPECT_TRUE(report.script_written[0]);
  EXPECT_FALSE(report.script_written[1]);
  // The first run's fault is not carried over, and the intro block is not dumped again because its
  // script cannot be made.
  EXPECT_EQ(report.faults, 0u);
  // A script that cannot be made is reported as kNoTextDir, with the main script still marked
  // written.
  EXPECT_EQ(report.fatal, Fatal::kNoTextDir);
}

}  // namespace
}  // namespace quorin::test
