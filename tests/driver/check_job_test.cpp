// CHECK_TEXT over a working folder in memory: a dump of a small ROM with letters, then one mistake
// a translator makes at a time, each named at its line with its kind; a correct translation, the
// unedited dump and a padded intro line get no finding.
#include "driver/check_job.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "check/rom_structure.h"
#include "driver/job.h"
#include "driver/update_job.h"
#include "support/cases.h"
#include "support/expected.h"
#include "support/memory_workspace.h"
#include "support/plain_dump.h"
#include "support/text_edits.h"

namespace quorin::test {
namespace {

const std::string kMain = kMainScriptPath;
const std::string kIntro = kIntroScriptPath;

// Letters a-z at 01-1A, A-Z at 1B-34, then '!', '.' and ',', 'é' at C0; a few control codes.
std::string letters_table() {
  std::string table = "00= \r\n";
  char line[16];
  for (int i = 0; i < 26; ++i) {
    std::snprintf(line, sizeof line, "%02X=%c\r\n", 0x01 + i, 'a' + i);
    table += line;
    std::snprintf(line, sizeof line, "%02X=%c\r\n", 0x1B + i, 'A' + i);
    table += line;
  }
  return table +
         "35=!\r\n36=.\r\n37=,\r\nC0=\xC3\xA9\r\nF0=[LINE]\r\nF4=[WAIT]\r\nFF=[END]\r\nFA=[ITEM]"
         "\r\n"
         "FD00=[Hero]\r\n";
}

// The bytes of text in letters_table()'s codes (ASCII letters, space, '!', '.' and ',').
std::vector<uint8_t> codes(const std::string& text) {
  std::vector<uint8_t> out;
  for (char c : text) {
    if (c >= 'a' && c <= 'z')
      out.push_back(static_cast<uint8_t>(0x01 + (c - 'a')));
    else if (c >= 'A' && c <= 'Z')
      out.push_back(static_cast<uint8_t>(0x1B + (c - 'A')));
    else if (c == '!')
      out.push_back(0x35);
    else if (c == '.')
      out.push_back(0x36);
    else if (c == ',')
      out.push_back(0x37);
    else
      out.push_back(0x00);
  }
  return out;
}

std::vector<uint8_t> join(std::vector<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& part : parts)
    out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Bank 038000: two pointers to "Hi![LINE]" "[Hero]![WAIT]<$10>[END]", one to "[ITEM]<$02>Go[END]",
// one to "Bye<CODE F2><$02><$00>". The other banks are empty. The intro is spaces but for its last
// block, "New Game  ".
std::vector<uint8_t> letters_rom(bool cut_intro = false) {
  std::vector<uint8_t> rom(kWholeRomSize, 0x00);
  const std::vector<uint8_t> first =
      join({codes("Hi!"), {0xF0, 0xFD, 0x00}, codes("!"), {0xF4, 0x10, 0xFF}});
  const std::vector<uint8_t> second = join({{0xFA, 0x02}, codes("Go"), {0xFF}});
  const std::vector<uint8_t> third = join({codes("Bye"), {0xF2, 0x02, 0x00}});
  const uint32_t s0 = 0x4008;
  const uint32_t s1 = s0 + static_cast<uint32_t>(first.size());
  const uint32_t s2 = s1 + static_cast<uint32_t>(second.size());
  put_bytes(
      rom, 0x38000,
      {0x08, 0x40, 0x08, 0x40, static_cast<uint8_t>(s1), 0x40, static_cast<uint8_t>(s2), 0x40});
  put_bytes(rom, 0x38000 + (s0 - 0x4000), first);
  put_bytes(rom, 0x38000 + (s1 - 0x4000), second);
  put_bytes(rom, 0x38000 + (s2 - 0x4000), third);
  put_bytes(rom, 0x10CDF, codes("New Game  "));
  if (cut_intro) rom[0x10CDF + 6] = 0xC7;
  return rom;
}

// A working folder in memory with the dump of letters_rom() through letters_table(), scripts and
// bases, and the contexts of a run.
struct Folder {
  TestContext t;
  std::unique_ptr<CheckContext> check = std::make_unique<CheckContext>();
  MemoryWorkspace files;
  StringSink errors;

  explicit Folder(bool cut_intro = false) {
    t.set_rom(letters_rom(cut_intro));
    files.tables[kDumpTablePath] = letters_table();
    files.tables[kIntroTablePath] = letters_table();
    EXPECT_EQ(exit_status(run_dump_text(*t.ctx, files, errors)), kExitSuccess);
  }
  std::string& file(const std::string& path) { return files.scripts[path]; }
  // CHECK_TEXT's console and exit status.
  std::pair<std::string, int> check_text() {
    t.console.bytes.clear();
    RunReport report{};
    report.checked = run_check_text(*t.ctx, *check, files, t.console);
    report.check_run = true;
    return {t.console.bytes, exit_status(report)};
  }
};

// The main script of letters_rom() through letters_table(), by line: 21 the head of entry 0, 22-23
// its #WRITE lines, 25-26 its text "Hi![LINE]" and "[Hero]![WAIT]<$10>[END]"; 29 the head of entry
// 2, 32 its text "[ITEM]<$02>Go[END]"; 35 the head of entry 3, 38 its text "Bye<CODE
// F2><$02><$00>". The intro script's line 101 holds the last block's "New Game  ".

// One mistake in one script, and the finding it must get.
struct MistakeCase : NamedCase {
  std::string script;  // the script edited
  std::function<std::string(const std::string&)> edit;
  uint32_t line;      // the finding's line (0: about the file, with no line)
  bool error;         // else a warning
  std::string words;  // words the finding holds
};

class CheckMistakes : public testing::TestWithParam<MistakeCase> {};

TEST_P(CheckMistakes, NamedAtItsLine) {
  const MistakeCase& c = GetParam();
  Folder f;
  f.file(c.script) = c.edit(f.file(c.script));
  const auto [console, status] = f.check_text();
  EXPECT_EQ(status, kCheckTextFindings) << console;
  const std::string start = c.script + (c.line == 0 ? "" : ":" + std::to_string(c.line)) +
                            (c.error ? ": error: " : ": warning: ");
  // Some line of the console starts so and holds the words.
  bool found = false;
  for (size_t at = 0; at < console.size() && !found;) {
    const size_t end = console.find("\r\n", at);
    const std::string line = console.substr(at, end - at);
    found = line.rfind(start, 0) == 0 && line.find(c.words) != std::string::npos;
    at = end == std::string::npos ? console.size() : end + 2;
  }
  EXPECT_TRUE(found) << start << "..." << c.words << " in\n" << console;
}

// UPDATE_TEXT checks the scripts it writes as the carry lays them; CHECK_TEXT, run on them next,
// reads them from the files and must count the same.
TEST_P(CheckMistakes, UpdateCountsWhatCheckTextFinds) {
  const MistakeCase& c = GetParam();
  Folder f;
  f.file(c.script) = c.edit(f.file(c.script));
  const auto update = std::make_unique<UpdateContext>();
  const RunReport updated =
      run_update_text(*f.t.ctx, *update, f.files, f.errors, 0, "2026-12-13 10:42", f.check.get());
  // A script in another encoding than its base's is refused: there is nothing to compare.
  if (updated.fatal == Fatal::kRefused) return;
  ASSERT_TRUE(updated.update_checked);
  const auto again = std::make_unique<CheckContext>();
  const CheckTextReport checked = run_check_text(*f.t.ctx, *again, f.files, f.t.console);
  for (size_t job = 0; job < kJobCount; ++job) {
    SCOPED_TRACE("job " + std::to_string(job));
    EXPECT_EQ(updated.checked.counts[job].errors, checked.counts[job].errors);
    EXPECT_EQ(updated.checked.counts[job].warnings, checked.counts[job].warnings);
    EXPECT_EQ(updated.checked.counts[job].units, checked.counts[job].units);
    EXPECT_EQ(updated.checked.counts[job].translated, checked.counts[job].translated);
  }
}

const auto kMainEdit = [](std::string from, std::string to) {
  return [from, to](const std::string& s) { return replaced(s, from, to); };
};

INSTANTIATE_TEST_SUITE_P(
    Translator, CheckMistakes,
    testing::Values(
        MistakeCase{{"GroupHeadDeleted"},
                    kMain,
                    kMainEdit("//[038012 = 0002]\r\n", ""),
                    29,
                    true,
                    "the head \"//[038012 = 0002]\" is missing"},
        MistakeCase{{"GroupHeadChanged"},
                    kMain,
                    kMainEdit("//[038012 = 0002]", "//[038012 = 0020]"),
                    29,
                    true,
                    "should be the head \"//[038012 = 0002]\""},
        MistakeCase{{"WriteLineDeleted"},
                    kMain,
                    kMainEdit("#WRITE(PtrTable)\r\n#WRITE(PtrTable)", "#WRITE(PtrTable)"),
                    22,
                    true,
                    "are 1, but it has 2 pointers"},
        MistakeCase{{"JumpAddressChanged"},
                    kIntro,
                    kMainEdit("#JMP($10BE5)", "#JMP($10BE6)"),
                    39,
                    true,
                    "should be the line \"#JMP($10BE5)\""},
        MistakeCase{
            {"EndCodeRemoved"}, kMain, kMainEdit("Go[END]", "Vamos"), 32, true, "has no end code"},
        MistakeCase{{"EndCodeDoubled"},
                    kMain,
                    kMainEdit("Go[END]", "Go[END][END]"),
                    32,
                    true,
                    "follows the string's end code"},
        MistakeCase{{"EndCodeNotAtTheEnd"},
                    kMain,
                    kMainEdit("Go[END]", "[END]Go"),
                    32,
                    true,
                    "follows the string's end code"},
        MistakeCase{{"ArgumentTokenDeleted"},
                    kMain,
                    kMainEdit("[WAIT]<$10>", "[WAIT]"),
                    26,
                    true,
                    "argument is missing or is not a <$XX> token"},
        MistakeCase{{"IntroLineOneByteTooLong"},
                    kIntro,
                    kMainEdit("New Game  ", "Nueva partida"),
                    101,
                    true,
                    "needs 10 bytes, has 13: cut 3 bytes"},
        MistakeCase{{"IntroLineOneByteTooShort"},
                    kIntro,
                    kMainEdit("New Game  ", "Jugar    "),
                    101,
                    true,
                    "needs 10 bytes, has 9: add 1 byte"},
        MistakeCase{{"TokenWithALetter"},
                    kMain,
                    kMainEdit("<$10>", "<$1G>"),
                    26,
                    true,
                    "\"<$1G>\" is no token"},
        MistakeCase{{"TokenNotClosed"},
                    kMain,
                    kMainEdit("<$02>", "<$02"),
                    32,
                    true,
                    "\"<$02\" is no token"},
        MistakeCase{{"CodeTokenForNoControlCode"},
                    kMain,
                    kMainEdit("[ITEM]", "<CODE 4A>"),
                    32,
                    true,
                    "\"<CODE 4A>\" names no control code"},
        MistakeCase{{"CharacterNoEntryWrites"},
                    kMain,
                    kMainEdit("Bye", "Adi\xC3\xB3s"),
                    38,
                    true,
                    "no entry of table//table_dump.txt writes \"\xC3\xB3\""},
        MistakeCase{{"ControlCodeMisspelt"},
                    kMain,
                    kMainEdit("[WAIT]", "[WIAT]"),
                    26,
                    false,
                    "\"[WIAT]\" is the text of no entry"},
        MistakeCase{{"SavedAsUtf16"},
                    kMain,
                    [](const std::string& s) {
                      std::string out = "\xFF\xFE";
                      for (char c : s) {
                        out += c;
                        out += '\0';
                      }
                      return out;
                    },
                    1,
                    true,
                    "UTF-16"},
        MistakeCase{{"SavedWithLfLineEnds"},
                    kMain,
                    [](const std::string& s) {
                      std::string out;
                      for (char c : s)
                        if (c != '\r') out += c;
                      return out;
                    },
                    1,
                    true,
                    "ends in LF alone"},
        MistakeCase{
            {"SavedAsWindows1252"}, kMain, kMainEdit("Hi!", "H\xE9!"), 25, true, "is not UTF-8"},
        MistakeCase{{"SavedWithAByteOrderMark"},
                    kMain,
                    [](const std::string& s) { return "\xEF\xBB\xBF" + s; },
                    1,
                    true,
                    "byte-order mark"},
        MistakeCase{{"ScriptCutRightAfterItsLastText"},
                    kMain,
                    [](const std::string& s) {
                      const std::string last = "Bye<CODE F2><$02><$00>";
                      return s.substr(0, s.find(last) + last.size());
                    },
                    39,
                    true,
                    "the trailer \"//[FILE] 038000-03801D\" is missing"},
        MistakeCase{{"TextAddedAfterATrailer"},
                    kMain,
                    kMainEdit("\r\n//[FILE] 03C000", "\r\nstray text\r\n//[FILE] 03C000"),
                    46,
                    true,
                    "stands outside every string"}),
    CaseName());

// What gets no finding: the unedited dump, a correct translation with accented letters the table
// writes, an intro line padded with spaces to its width, comments of the translator's.
struct SilentCase : NamedCase {
  bool cut_intro;
  std::function<void(Folder&)> edit;
};

class CheckSilence : public testing::TestWithParam<SilentCase> {};

TEST_P(CheckSilence, NoFinding) {
  const SilentCase& c = GetParam();
  Folder f(c.cut_intro);
  c.edit(f);
  const auto [console, status] = f.check_text();
  EXPECT_EQ(status, kExitSuccess) << console;
  EXPECT_EQ(console.find(": error: "), std::string::npos) << console;
  EXPECT_EQ(console.find(": warning: "), std::string::npos) << console;
}

INSTANTIATE_TEST_SUITE_P(
    Translator, CheckSilence,
    testing::Values(SilentCase{{"UneditedDump"}, false, [](Folder&) {}},
                    SilentCase{{"TranslationWithAccentedLetters"},
                               false,
                               [](Folder& f) {
                                 f.file(kMain) =
                                     replaced(replaced(f.file(kMain), "Hi![LINE]",
                                                       "H\xC3\xA9 h\xC3\xA9![LINE]"),
                                              "[ITEM]<$02>Go[END]", "[ITEM]<$02>Vamos, ya.[END]");
                               }},
                    SilentCase{{"IntroLinePaddedToItsWidth"},
                               false,
                               [](Folder& f) {
                                 f.file(kIntro) =
                                     replaced(f.file(kIntro), "New Game  ", "Jugar     ");
                               }},
                    SilentCase{{"CommentsBetweenGroups"},
                               false,
                               [](Folder& f) {
                                 f.file(kMain) =
                                     replaced(f.file(kMain), "\r\n\r\n//[038012",
                                              "\r\n// ask about the item\r\n\r\n//[038012");
                               }},
                    SilentCase{{"BlockThatStopsEarly"},
                               true,
                               [](Folder& f) {
                                 f.file(kIntro) = replaced(f.file(kIntro), "New Ga", "Juego ");
                               }}),
    CaseName());

// The line of progress counts the translated units against the base and the items left in the
// review list; without a base it says what makes one.
TEST(CheckText, ProgressLines) {
  Folder f;
  f.file(kMain) = replaced(f.file(kMain), "Go[END]", "Vamos[END]");
  f.file("text//script.review.txt") = "REVIEW one\r\n    text\r\nNOTE two\r\n";
  auto [console, status] = f.check_text();
  EXPECT_EQ(status, kExitSuccess) << console;
  EXPECT_NE(console.find(kMain + ": 1 of 3 strings translated (33.3%), 2 to review, 0 errors, 0 "
                                 "warnings; written back through table//table_dump.txt read the "
                                 "other way, as there is no insertion table\r\n"),
            std::string::npos)
      << console;
  EXPECT_NE(console.find(kIntro + ": 0 of 35 lines translated (0.0%), 0 to review"),
            std::string::npos);
  f.files.scripts.erase("text//script.dump.txt");
  std::tie(console, status) = f.check_text();
  EXPECT_NE(console.find(kMain + ": progress needs text//script.dump.txt"), std::string::npos)
      << console;
}

// An insertion table that writes an untranslated string otherwise than the ROM holds: one
// warning for the clashing pair, however many strings it touches.
TEST(CheckText, ClashingEntriesOfTheInsertionTable) {
  Folder f;
  // "Go" swallows G and o.
  f.files.tables["quorin_table.txt"] = letters_table() + "7E=Go\r\n";
  const auto [console, status] = f.check_text();
  EXPECT_EQ(status, kCheckTextFindings);
  EXPECT_NE(console.find(kMain + ":32: warning: 1 string you did not translate would be written to "
                                 "other bytes than the ROM holds"),
            std::string::npos)
      << console;
  EXPECT_NE(console.find("quorin_table.txt writes \"Go\" (code 7E, line 63), a longer text that "
                         "swallows"),
            std::string::npos)
      << console;
}

// A ROM of random bytes with a pointer table in each text bank: runs of equal pointers, now and
// then a byte that stops the dump inside a string or at the very first byte of a bank's last
// string (the last bank's, at the end of the script), a string that runs into the part of the
// window past the ROM's end, and an intro block cut short.
std::vector<uint8_t> random_rom(std::mt19937& random, int round) {
  std::vector<uint8_t> rom(kWholeRomSize);
  for (uint8_t& b : rom) {
    const uint32_t pick = random() % 400;
    b = static_cast<uint8_t>(pick == 0   ? kFirstInvalidByte + random() % 45
                             : pick < 80 ? kFirstControlCode + random() % 16
                                         : random() % (kLastTextByte + 1));
  }
  for (const uint32_t bank : kTextBanks) {
    const uint32_t pointers = 1 + random() % 16;
    const uint32_t first = 0x4000 + 2 * pointers;
    uint32_t target = first;
    for (uint32_t i = 0; i < pointers; ++i) {
      if (i > 0 && random() % 4 != 0) target = first + random() % 0x3000;
      if (i + 1 == pointers && round % 4 == 1)
        rom[bank + target - 0x4000] = kFirstInvalidByte + random() % 45;
      if (i + 1 == pointers && round % 4 == 3 && bank == kTextBanks[2]) target = 0x7FF0;
      rom[bank + 2 * i] = static_cast<uint8_t>(target);
      rom[bank + 2 * i + 1] = static_cast<uint8_t>(target >> 8);
    }
    // The first string starts right after the table, whatever the bytes there.
    if (rom[bank + first - 0x4000] == rom[bank + 2 * pointers - 2] &&
        rom[bank + first - 0x4000 + 1] == rom[bank + 2 * pointers - 1])
      rom[bank + first - 0x4000] ^= 1;
  }
  if (round % 3 == 0) rom[kIntroBlocks[round % 5].address + random() % 15] = 0xD4;
  return rom;
}

// The unedited dump of any ROM has no error, whatever its tables; and no warning either when its
// tables write every text back to its own bytes.
TEST(CheckText, UneditedDumpsOfRandomRomsHaveNoError) {
  std::mt19937 random(20261213);
  for (int round = 0; round < 16; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const bool distinct = round % 2 == 0;
    const std::string table = distinct ? distinct_table() : random_table(random);
    Folder f;
    f.t.set_rom(random_rom(random, round));
    f.files.tables[kDumpTablePath] = table;
    f.files.tables[kIntroTablePath] = distinct ? table : random_table(random);
    f.files.scripts.clear();
    ASSERT_EQ(exit_status(run_dump_text(*f.t.ctx, f.files, f.errors)), kExitSuccess);
    const auto [console, status] = f.check_text();
    EXPECT_EQ(console.find(": error: "), std::string::npos) << console.substr(0, 2000);
    if (distinct) {
      EXPECT_EQ(status, kExitSuccess) << console.substr(0, 2000);
    }
  }
}

// The structure a dump tells while it writes a script through any table (as UPDATE_TEXT reads it
// for its check) is the one a dump through no table tells (as CHECK_TEXT reads it).
TEST(CheckText, AnyTableGivesTheSameStructure) {
  std::mt19937 random(20261214);
  for (int round = 0; round < 16; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TestContext t;
    t.set_rom(random_rom(random, round));
    const auto plain_strings = std::make_unique<RomStrings>();
    const auto plain_intro = std::make_unique<RomIntro>();
    read_rom_structure(*t.ctx, *plain_strings, *plain_intro);
    const auto strings = std::make_unique<RomStrings>();
    const auto intro = std::make_unique<RomIntro>();
    for (size_t job = 0; job < kJobCount; ++job) {
      t.set_table(round % 2 == 0 ? distinct_table() : random_table(random));
      StructureCollector collector{};
      if (job == 0) {
        collect_structure(collector, *strings);
      } else {
        collect_structure(collector, *intro);
      }
      t.ctx->observer = &collector.observer;
      StringSink script;
      ASSERT_TRUE(dump_job(*t.ctx, job, script));
      t.ctx->observer = nullptr;
    }
    const auto same = [](const RomStructure& a, const RomStructure& b) {
      ASSERT_EQ(a.count, b.count);
      for (uint32_t u = 0; u < a.count; ++u) {
        SCOPED_TRACE("unit " + std::to_string(u));
        EXPECT_EQ(a.units[u].key.offset, b.units[u].key.offset);
        EXPECT_EQ(a.units[u].key.index, b.units[u].key.index);
        EXPECT_EQ(a.units[u].bank, b.units[u].bank);
        EXPECT_EQ(a.units[u].start, b.units[u].start);
        EXPECT_EQ(a.units[u].bytes, b.units[u].bytes);
        EXPECT_EQ(a.units[u].writes, b.units[u].writes);
        EXPECT_EQ(a.units[u].cut, b.units[u].cut);
      }
      ASSERT_EQ(a.trailer_count, b.trailer_count);
      for (size_t i = 0; i < a.trailer_count; ++i) {
        EXPECT_EQ(a.trailers[i].start, b.trailers[i].start);
        EXPECT_EQ(a.trailers[i].end, b.trailers[i].end);
        EXPECT_EQ(a.trailers[i].units_before, b.trailers[i].units_before);
      }
    };
    same(view_of(*strings), view_of(*plain_strings));
    same(view_of(*intro), view_of(*plain_intro));
    EXPECT_GT(strings->count, 0u);
  }
}

// A digest keeps the first errors of each script and its last line, its line of progress, whatever
// the pieces the lines come in; a longer line is cut.
TEST(CheckDigest, FirstErrorsAndTheLineOfProgress) {
  const auto digest = std::make_unique<CheckDigest>();
  DigestSink sink(*digest);
  const std::string long_error = "s:9: error: " + std::string(kDigestLineMax * 2, 'x');
  std::string lines;
  for (int i = 1; i <= 5; ++i)
    lines += "s:" + std::to_string(i) + ": warning: w\r\ns:" + std::to_string(i) + ": error: e\r\n";
  lines += "s: 1 of 2 strings translated\r\n";
  sink.begin_job(0);
  for (size_t at = 0; at < lines.size(); at += 7)
    ASSERT_TRUE(sink.write(reinterpret_cast<const uint8_t*>(lines.data() + at),
                           std::min<size_t>(7, lines.size() - at)));
  sink.begin_job(1);
  const std::string second = long_error + "\r\nt: progress\r\n";
  ASSERT_TRUE(sink.write(reinterpret_cast<const uint8_t*>(second.data()), second.size()));
  EXPECT_EQ(digest->errors_shown[0], kScriptErrorsShownMax);
  EXPECT_STREQ(digest->errors[0][0], "s:1: error: e");
  EXPECT_STREQ(digest->errors[0][2], "s:3: error: e");
  EXPECT_STREQ(digest->progress[0], "s: 1 of 2 strings translated");
  EXPECT_EQ(digest->errors_shown[1], 1u);
  EXPECT_EQ(std::string(digest->errors[1][0]), long_error.substr(0, kDigestLineMax - 1));
  EXPECT_STREQ(digest->progress[1], "t: progress");
}

}  // namespace
}  // namespace quorin::test
