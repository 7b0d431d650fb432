// UPDATE_TEXT and BASE_TEXT over a working folder in memory: a dump, a translator's edits, a change
// of the tables or the ROM, then the update; the new scripts compared byte for byte with the plain
// dump of the new tables with the translated units put in, the kept sets, the review lists and the
// console.
#include "driver/update_job.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/cases.h"
#include "support/dump_scripts.h"
#include "support/expected.h"
#include "support/memory_workspace.h"
#include "support/text_edits.h"

namespace quorin::test {
namespace {

constexpr char kDate[] = "2026-12-13 10:42";
const std::string kMain = kMainScriptPath;
const std::string kIntro = kIntroScriptPath;
const std::string kMainBase = "text//script.dump.txt";
const std::string kIntroBase = "text//script_intro.dump.txt";
const std::string kMainReview = "text//script.review.txt";
const std::string kIntroReview = "text//script_intro.review.txt";

// A working folder in memory and the contexts of a run over it.
struct Folder {
  TestContext t;
  std::unique_ptr<UpdateContext> update = std::make_unique<UpdateContext>();
  MemoryWorkspace files;
  StringSink errors;

  void tables(const std::string& dump, const std::string& intro) {
    files.tables[kDumpTablePath] = dump;
    files.tables[kIntroTablePath] = intro;
  }
  RunReport dump_text() {
    clear();
    return run_dump_text(*t.ctx, files, errors);
  }
  RunReport update_text(uint32_t set = 0) {
    clear();
    return run_update_text(*t.ctx, *update, files, errors, set, kDate);
  }
  RunReport base_text() {
    clear();
    return run_base_text(*t.ctx, *update, files, errors);
  }
  void clear() {
    t.console.bytes.clear();
    errors.bytes.clear();
  }
  std::string& file(const std::string& path) { return files.scripts[path]; }
  bool has(const std::string& path) const { return files.scripts.count(path) != 0; }
};

std::string utf16le(const std::string& ascii_or_utf8) {
  // The scripts of these tests hold ASCII and a few two-byte UTF-8 letters.
  std::string out = "\xFF\xFE";
  for (size_t i = 0; i < ascii_or_utf8.size(); ++i) {
    uint32_t c = static_cast<unsigned char>(ascii_or_utf8[i]);
    if (c >= 0xC0) c = (c & 0x1F) << 6 | (static_cast<unsigned char>(ascii_or_utf8[++i]) & 0x3F);
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

const std::string kTableV1 = "41=A\r\n42=B\r\n";
const std::string kTableV2 = "41=a\r\n42=B\r\n43=C\r\n";
const std::string kIntroV1 = "";
const std::string kIntroV2 = "01=x\r\n";

// The main script's units through kTableV1 (small_text_rom()): entry 0 "A<CODE F0>" and
// "<CODE FF>", entry 2 "<CODE F1><$0A><$0B><$0C><$0D>", entry 3 ending "B<CODE FF>", entry 4 "A"
// (cut short), entry 5 empty (cut short at once). Through kTableV2, entries 0 and 4 read "a".
constexpr char kUnit0V1[] = "\r\n\r\nA<CODE F0>\r\n<CODE FF>\r\n\r\n";
constexpr char kUnit0V2[] = "\r\n\r\na<CODE F0>\r\n<CODE FF>\r\n\r\n";
constexpr char kUnit0Mine[] = "\r\n\r\nHola<CODE F0>\r\n<CODE FF>\r\n\r\n";
constexpr char kUnit3V1[] = "<CODE FE>\r\nB<CODE FF>";
constexpr char kUnit3Mine[] = "<CODE FE>\r\nBueno<CODE FF>";
constexpr char kUnit2V1[] = "<CODE F1><$0A>";
constexpr char kUnit2Mine[] = "Fin<CODE F1><$0A>";
// The first intro line through kIntroV1 and kIntroV2.
const std::string kIntroLineV1 = repeat("<$01>", 15);
const std::string kIntroLineV2 = std::string(15, 'x');
const std::string kIntroLineMine = "Un dia, hace mucho";

// Both translations of the main script, over any dump of small_text_rom() they fit.
std::string translate_main(const std::string& script, const char* unit0 = kUnit0V1) {
  return replaced(replaced(script, unit0, kUnit0Mine), kUnit3V1, kUnit3Mine);
}

struct UpdateCase : NamedCase {
  std::vector<uint8_t> (*rom_before)();
  std::vector<uint8_t> (*rom_after)();
  std::function<std::string(const std::string&)> edit_main;   // on the first dump's main script
  std::function<std::string(const std::string&)> edit_intro;  // on its intro script
  // The new main and intro scripts, from the plain dump of the second tables.
  std::function<std::string(const std::string&)> main_after;
  std::function<std::string(const std::string&)> intro_after;
  UpdateCounts main_counts;
  UpdateCounts intro_counts;
  bool main_kept;   // the translator's main script is kept as set 1
  bool intro_kept;  // the same for the intro
};

const auto kSame = [](const std::string& s) { return s; };

std::vector<uint8_t> cut_intro_rom() {
  return small_text_rom_cut_intro();
}

// small_text_rom() whose second bank is empty: entry 4 is not in its dump, and entry 5 becomes 4.
std::vector<uint8_t> rom_without_entry_4() {
  std::vector<uint8_t> rom = small_text_rom();
  rom[0x3C000] = 0x00;
  rom[0x3C001] = 0x00;
  return rom;
}

// The carry again, over the files of a case, laying the new script against the new dump as it
// writes it: that must be what align_script makes of the two, field by field, for the check of the
// new script reads it in its place.
void expect_carry_lays_as_align(ScriptKind kind, const std::string& edited, const std::string& base,
                                const std::string& dump, const std::string& written) {
  const auto bytes = [](const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
  };
  MemoryText edited_file(bytes(edited), edited.size());
  MemoryText base_file(bytes(base), base.size());
  MemoryText dump_file(bytes(dump), dump.size());
  MemoryText written_file(bytes(written), written.size());
  const auto update = std::make_unique<UpdateContext>();
  const auto laid_store = std::make_unique<StringsAlignment>();
  const auto read_store = std::make_unique<StringsAlignment>();
  Alignment& current = update->current[0];
  align_begin(current, update->strings, kind);
  ASSERT_TRUE(align_script(current, update->align, base_file, &edited_file));
  Alignment laid{};
  align_begin(laid, *laid_store, kind);
  StringSink out_sink;
  StringSink review_sink;
  const auto out = std::make_unique<ScriptWriter>();
  script_begin(*out, out_sink);
  script_begin(update->review, review_sink);
  const CarrySource source{&current, &edited_file, &base_file, "mine"};
  const CarryNames names{"new", "review", kDate};
  CarryCounts counts{};
  ASSERT_TRUE(carry_translation(update->carry, kind, dump_file, source, nullptr, names, *out,
                                update->review, counts, &laid));
  ASSERT_TRUE(script_flush(*out));
  ASSERT_EQ(out_sink.bytes, written);
  Alignment read{};
  align_begin(read, *read_store, kind);
  ASSERT_TRUE(align_script(read, update->align, dump_file, &written_file));
  EXPECT_EQ(laid.encoding, read.encoding);
  EXPECT_EQ(laid.base_utf8, read.base_utf8);
  ASSERT_EQ(laid.trailer_count, read.trailer_count);
  for (size_t t = 0; t < read.trailer_count; ++t) {
    EXPECT_EQ(laid.trailers[t].start, read.trailers[t].start);
    EXPECT_EQ(laid.trailers[t].end, read.trailers[t].end);
    EXPECT_EQ(laid.trailers[t].units_before, read.trailers[t].units_before);
  }
  ASSERT_EQ(laid.count, read.count);
  for (uint32_t u = 0; u < read.count; ++u) {
    SCOPED_TRACE("unit " + std::to_string(u));
    const AlignedUnit& a = laid.units[u];
    const AlignedUnit& b = read.units[u];
    EXPECT_EQ(a.state, b.state);
    EXPECT_EQ(a.translated, b.translated);
    EXPECT_EQ(a.start, b.start);
    EXPECT_EQ(a.end, b.end);
    EXPECT_EQ(a.line, b.line);
    EXPECT_EQ(a.end_line, b.end_line);
    EXPECT_TRUE(same_key(a.base.key, b.base.key));
    EXPECT_EQ(a.base.start, b.base.start);
    EXPECT_EQ(a.base.end, b.base.end);
    EXPECT_EQ(a.base.line, b.base.line);
    EXPECT_EQ(a.base.lines, b.base.lines);
    EXPECT_EQ(a.base.writes, b.base.writes);
    EXPECT_EQ(a.base.cut, b.base.cut);
  }
}

class UpdateCases : public testing::TestWithParam<UpdateCase> {};

TEST_P(UpdateCases, NewScriptsKeptSetsAndConsole) {
  const UpdateCase& c = GetParam();
  Folder f;
  f.t.set_rom(c.rom_before());
  f.tables(kTableV1, kIntroV1);
  ASSERT_EQ(exit_status(f.dump_text()), kExitSuccess);
  const std::string main_v1 = f.file(kMain);
  const std::string intro_v1 = f.file(kIntro);
  f.file(kMain) = c.edit_main(main_v1);
  f.file(kIntro) = c.edit_intro(intro_v1);
  const std::string main_edited = f.file(kMain);
  const std::string intro_edited = f.file(kIntro);

  f.t.set_rom(c.rom_after());
  f.tables(kTableV2, kIntroV2);
  const RunReport report = f.update_text();
  ASSERT_EQ(exit_status(report), kExitSuccess) << f.errors.bytes;
  EXPECT_EQ(f.errors.bytes, "");
  const std::string main_v2 = main_script_of(c.rom_after(), kTableV2);
  const std::string intro_v2 = intro_script_of(c.rom_after(), kIntroV2);
  // Every byte but those of the carried units is the new dump's.
  EXPECT_EQ(f.file(kMain), c.main_after(main_v2));
  EXPECT_EQ(f.file(kIntro), c.intro_after(intro_v2));
  EXPECT_EQ(f.file(kMainBase), main_v2);
  EXPECT_EQ(f.file(kIntroBase), intro_v2);
  EXPECT_EQ(f.has("text//script.1.txt"), c.main_kept);
  EXPECT_EQ(f.has("text//script_intro.1.txt"), c.intro_kept);
  if (c.main_kept) {
    EXPECT_EQ(f.file("text//script.1.txt"), main_edited);
    EXPECT_EQ(f.file("text//script.1.dump.txt"), main_v1);
  }
  if (c.intro_kept) {
    EXPECT_EQ(f.file("text//script_intro.1.txt"), intro_edited);
    EXPECT_EQ(f.file("text//script_intro.1.dump.txt"), intro_v1);
  }
  // The console: the dump's lines, each job closed by its kept line and its UPDATE line.
  const std::string& console = f.t.console.bytes;
  const std::string main_line = update_line(kMain, false, c.main_counts);
  const std::string intro_line = update_line(kIntro, true, c.intro_counts);
  const std::string main_kept_line = c.main_kept ? kept_line(kMain, "text//script.1.txt") : "";
  const std::string intro_kept_line =
      c.intro_kept ? kept_line(kIntro, "text//script_intro.1.txt") : "";
  EXPECT_NE(console.find(main_kept_line + main_line), std::string::npos) << console;
  EXPECT_NE(console.find(intro_kept_line + intro_line), std::string::npos) << console;
  EXPECT_EQ(console.size() - console.rfind(intro_line), intro_line.size()) << console;
  {
    SCOPED_TRACE("main script laid by the carry");
    expect_carry_lays_as_align(ScriptKind::kMain, main_edited, main_v1, main_v2, f.file(kMain));
  }
  {
    SCOPED_TRACE("intro script laid by the carry");
    expect_carry_lays_as_align(ScriptKind::kIntro, intro_edited, intro_v1, intro_v2,
                               f.file(kIntro));
  }
  // carried + not placed = translated, for both scripts.
  for (size_t job = 0; job < kJobCount; ++job) {
    const CarryCounts& counts = report.carry[job];
    EXPECT_EQ(counts.carried + counts.not_placed, counts.translated) << job;
  }
  // A review list has a section when there is something in it, and one item per count.
  for (const auto& [path, counts] :
       {std::pair{kMainReview, c.main_counts}, std::pair{kIntroReview, c.intro_counts}}) {
    const uint32_t items = counts.review + counts.not_placed + counts.notes;
    EXPECT_EQ(f.has(path), items > 0) << path;
    if (items == 0) continue;
    const std::string& list = f.file(path);
    size_t found = 0;
    for (const char* word : {"\nREVIEW ", "\nNOT PLACED ", "\nNOTE "}) {
      for (size_t at = list.find(word); at != std::string::npos; at = list.find(word, at + 1))
        ++found;
    }
    EXPECT_EQ(found, items) << list;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Carry, UpdateCases,
    testing::Values(
        UpdateCase{{"LettersFixedInATable"},
                   small_text_rom,
                   small_text_rom,
                   [](const std::string& s) { return translate_main(s); },
                   kSame,
                   [](const std::string& s) { return translate_main(s, kUnit0V2); },
                   kSame,
                   {2, 1, 0, 0},
                   {0, 0, 0, 0},
                   true,
                   false},
        UpdateCase{{"IntroEntryAdded"},
                   small_text_rom,
                   small_text_rom,
                   kSame,
                   [](const std::string& s) { return replaced(s, kIntroLineV1, kIntroLineMine); },
                   kSame,
                   [](const std::string& s) { return replaced(s, kIntroLineV2, kIntroLineMine); },
                   {0, 0, 0, 0},
                   {1, 1, 0, 0},
                   false,
                   true},
        // The cut line of block 1 keeps block 2's #JMP line after it.
        UpdateCase{{"BlockThatStopsEarly"},
                   cut_intro_rom,
                   cut_intro_rom,
                   kSame,
                   [](const std::string& s) {
                     return replaced(s, repeat("<$01>", 5) + "#JMP($10BE5)", "Hasta#JMP($10BE5)");
                   },
                   kSame,
                   [](const std::string& s) {
                     return replaced(s, "xxxxx#JMP($10BE5)", "Hasta#JMP($10BE5)");
                   },
                   {0, 0, 0, 0},
                   {1, 1, 0, 0},
                   false,
                   true},
        // A translated string whose head was changed: not placed; the head is a note.
        UpdateCase{{"HeadDamaged"},
                   small_text_rom,
                   small_text_rom,
                   [](const std::string& s) {
                     return replaced(replaced(s, "//[03800B = 0002]", "//[03800B = 002]"), kUnit2V1,
                                     kUnit2Mine);
                   },
                   kSame,
                   kSame,
                   kSame,
                   {0, 0, 1, 1},
                   {0, 0, 0, 0},
                   true,
                   false},
        UpdateCase{{"StringRemovedFromTheNewDump"},
                   small_text_rom,
                   rom_without_entry_4,
                   [](const std::string& s) {
                     return replaced(s, "\r\nA\r\n//[04C002", "\r\nÁ\r\n//[04C002");
                   },
                   kSame,
                   kSame,
                   kSame,
                   {0, 0, 1, 0},
                   {0, 0, 0, 0},
                   true,
                   false},
        UpdateCase{{"NoteBetweenGroups"},
                   small_text_rom,
                   small_text_rom,
                   [](const std::string& s) {
                     return replaced(s, "\r\n\r\n//[03C002",
                                     "\r\n// ask about this one\r\n\r\n//[03C002");
                   },
                   kSame,
                   kSame,
                   kSame,
                   {0, 0, 0, 1},
                   {0, 0, 0, 0},
                   true,
                   false},
        // Saved by editors otherwise: read as the translator meant, written as the tool writes.
        UpdateCase{{"LfLineEnds"},
                   small_text_rom,
                   small_text_rom,
                   [](const std::string& s) { return with_lf(translate_main(s)); },
                   kSame,
                   [](const std::string& s) { return translate_main(s, kUnit0V2); },
                   kSame,
                   {2, 1, 0, 0},
                   {0, 0, 0, 0},
                   true,
                   false},
        UpdateCase{{"Utf8Mark"},
                   small_text_rom,
                   small_text_rom,
                   [](const std::string& s) { return "\xEF\xBB\xBF" + translate_main(s); },
                   kSame,
                   [](const std::string& s) { return translate_main(s, kUnit0V2); },
                   kSame,
                   {2, 1, 0, 0},
                   {0, 0, 0, 0},
                   true,
                   false},
        UpdateCase{{"Utf16"},
                   small_text_rom,
                   small_text_rom,
                   [](const std::string& s) {
                     return utf16le(replaced(translate_main(s), "Hola", "Holá"));
                   },
                   kSame,
                   [](const std::string& s) {
                     return replaced(translate_main(s, kUnit0V2), "Hola", "Holá");
                   },
                   kSame,
                   {2, 1, 0, 0},
                   {0, 0, 0, 0},
                   true,
                   false}),
    CaseName());

// Each refusal writes "ERROR - ..." and nothing else: every file stays as it was.
struct RefusalCase : NamedCase {
  std::function<void(Folder&)> spoil;
  std::string error_start;
};

class UpdateRefusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(UpdateRefusals, SayWhyAndWriteNothing) {
  const RefusalCase& c = GetParam();
  Folder f;
  f.t.set_rom(small_text_rom());
  f.tables(kTableV1, kIntroV1);
  ASSERT_EQ(exit_status(f.dump_text()), kExitSuccess);
  f.file(kMain) = translate_main(f.file(kMain));
  c.spoil(f);
  const std::map<std::string, std::string> before = f.files.scripts;
  f.tables(kTableV2, kIntroV2);
  const RunReport report = f.update_text();
  EXPECT_EQ(exit_status(report), kExitFailure);
  EXPECT_EQ(f.errors.bytes.compare(0, c.error_start.size(), c.error_start), 0) << f.errors.bytes;
  EXPECT_EQ(f.errors.bytes.substr(f.errors.bytes.size() - 2), "\r\n");
  EXPECT_EQ(f.t.console.bytes, "");
  EXPECT_EQ(f.files.scripts, before);
}

INSTANTIATE_TEST_SUITE_P(
    Carry, UpdateRefusals,
    testing::Values(
        RefusalCase{{"NoBase"},
                    [](Folder& f) { f.files.scripts.erase(kMainBase); },
                    "ERROR - text//script.dump.txt is not there: UPDATE_TEXT needs the dump your "
                    "translation started from."},
        RefusalCase{{"BaseOfAnotherRomsDump"},
                    [](Folder& f) {
                      std::vector<uint8_t> other = small_text_rom();
                      other[0x38000] = 0x0A;
                      other[0x38002] = 0x0A;
                      other[0x38004] = 0x0D;
                      other[0x38006] = 0x12;
                      f.file(kMainBase) = main_script_of(other, kTableV1);
                    },
                    "ERROR - text//script.txt does not follow text//script.dump.txt"},
        RefusalCase{{"Windows1252Save"},
                    [](Folder& f) { f.file(kMain) = replaced(f.file(kMain), "Hola", "Hol\xE1"); },
                    "ERROR - text//script.txt:25 is not in the encoding of "
                    "text//script.dump.txt (UTF-8)"},
        RefusalCase{{"BaseThatIsNoDump"},
                    [](Folder& f) { f.file(kIntroBase) = "41=A\r\n"; },
                    "ERROR - text//script_intro.dump.txt is not a dump of quorin-dump from line 1"},
        RefusalCase{{"IntroBaseThatIsNoDump"},
                    [](Folder& f) { f.file(kIntroBase) = "#VAR(Table, TABLE)\r\nmine\r\n"; },
                    "ERROR - text//script_intro.dump.txt is not a dump of quorin-dump from line "
                    "2"}),
    CaseName());

// A kept set whose script has no base cannot be told apart from its dump.
TEST(UpdateRefusals, KeptSetWithoutItsBase) {
  Folder f;
  f.t.set_rom(small_text_rom());
  f.tables(kTableV1, kIntroV1);
  ASSERT_EQ(exit_status(f.dump_text()), kExitSuccess);
  f.file("text//script.4.txt") = "kept";
  std::map<std::string, std::string> before = f.files.scripts;
  EXPECT_EQ(exit_status(f.update_text(4)), kExitFailure);
  EXPECT_EQ(f.errors.bytes.rfind("ERROR - text//script.4.dump.txt is not there: UPDATE_TEXT with a "
                                 "set number carries from text//script.4.txt with its base",
                                 0),
            0u)
      << f.errors.bytes;
  EXPECT_EQ(f.files.scripts, before);
  f.files.scripts.erase("text//script.4.txt");
  before = f.files.scripts;
  EXPECT_EQ(exit_status(f.update_text(4)), kExitFailure);
  EXPECT_EQ(f.errors.bytes.rfind("ERROR - there is no kept set 4: neither text//script.4.txt nor "
                                 "text//script_intro.4.txt is there",
                                 0),
            0u)
      << f.errors.bytes;
  EXPECT_EQ(f.files.scripts, before);
}

// A second update with nothing changed writes the same bytes, keeps nothing, and leaves the review
// list as it is.
// A string emptied, and one translated into what the new tables now read: the carry lays them as
// align_script does (no line for the empty one; the other untranslated, as it reads as the dump).
TEST(UpdateText, EmptiedAndCoincidingTranslationsAreLaidAsRead) {
  Folder f;
  f.t.set_rom(small_text_rom());
  f.tables(kTableV1, kIntroV1);
  ASSERT_EQ(exit_status(f.dump_text()), kExitSuccess);
  const std::string main_v1 = f.file(kMain);
  const std::string intro_v1 = f.file(kIntro);
  f.file(kMain) = replaced(replaced(main_v1, kUnit3V1, ""), kUnit0V1, kUnit0V2);
  const std::string edited = f.file(kMain);
  f.tables(kTableV2, kIntroV2);
  ASSERT_EQ(exit_status(f.update_text()), kExitSuccess) << f.errors.bytes;
  const std::string main_v2 = main_script_of(small_text_rom(), kTableV2);
  expect_carry_lays_as_align(ScriptKind::kMain, edited, main_v1, main_v2, f.file(kMain));
}

TEST(UpdateText, SecondRunWithNothingChangedChangesNothing) {
  Folder f;
  f.t.set_rom(small_text_rom());
  f.tables(kTableV1, kIntroV1);
  ASSERT_EQ(exit_status(f.dump_text()), kExitSuccess);
  f.file(kMain) = translate_main(f.file(kMain));
  f.tables(kTableV2, kIntroV2);
  ASSERT_EQ(exit_status(f.update_text()), kExitSuccess);
  const std::map<std::string, std::string> after_first = f.files.scripts;
  ASSERT_EQ(exit_status(f.update_text()), kExitSuccess) << f.errors.bytes;
  EXPECT_EQ(f.files.scripts, after_first);
  EXPECT_EQ(f.t.console.bytes.find("The earlier"), std::string::npos);
  EXPECT_NE(f.t.console.bytes.find(update_line(kMain, false, {2, 0, 0, 0})), std::string::npos);
}

// The review list gains a dated section per update with something new; what is there stays.
TEST(UpdateText, ReviewListItemsAreAppended) {
  Folder f;
  f.t.set_rom(small_text_rom());
  f.tables(kTableV1, kIntroV1);
  ASSERT_EQ(exit_status(f.dump_text()), kExitSuccess);
  f.file(kMain) =
      replaced(translate_main(f.file(kMain)), "\r\n\r\n//[03C002", "\r\n// ask\r\n\r\n//[03C002");
  f.file(kMainReview) = "my own notes\r\n";
  f.tables(kTableV2, kIntroV1);
  ASSERT_EQ(exit_status(f.update_text()), kExitSuccess) << f.errors.bytes;
  EXPECT_EQ(f.file(kMainReview),
            "my own notes\r\n" + review_heading(kMain, kDate, false) +
                "REVIEW //[038008 = 0000], line 25 of text//script.txt: the dump's text of this "
                "string changed under your translation (your tables read its bytes otherwise now); "
                "check that the translation still says what the new text says, then delete this "
                "item\r\n"
                "    the text your translation was made from:\r\n"
                "      A<CODE F0>\r\n"
                "      <CODE FF>\r\n"
                "    the text now:\r\n"
                "      a<CODE F0>\r\n"
                "      <CODE FF>\r\n"
                "    your translation, now in the script:\r\n"
                "      Hola<CODE F0>\r\n"
                "      <CODE FF>\r\n"
                "\r\n"
                "NOTE line 46 of text//script.1.txt: these lines stood outside every string of "
                "your script, and the new script does not have them; keep what you need, then "
                "delete this item\r\n"
                "    the lines:\r\n"
                "      // ask\r\n"
                "\r\n");
}

// A text longer than an item shows is cut before the character that crosses the limit, and says
// so; what follows the item is whole.
TEST(UpdateText, ReviewListCutsALongText) {
  Folder f;
  f.t.set_rom(small_text_rom());
  f.tables(kTableV1, kIntroV1);
  ASSERT_EQ(exit_status(f.dump_text()), kExitSuccess);
  const std::string longer = std::string(1999, 'a') + "\xC3\xB3" + std::string(50, 'b');
  f.file(kMain) =
      replaced(f.file(kMain), kUnit0V1, "\r\n\r\n" + longer + "<CODE F0>\r\n<CODE FF>\r\n\r\n");
  f.tables(kTableV2, kIntroV1);
  ASSERT_EQ(exit_status(f.update_text()), kExitSuccess) << f.errors.bytes;
  const std::string review = f.file(kMainReview);
  EXPECT_NE(
      review.find("    your translation, now in the script:\r\n      " + std::string(1999, 'a') +
                  "\r\n      [the text goes on: only its first 2000 bytes are shown "
                  "here]\r\n\r\n"),
      std::string::npos)
      << review;
  EXPECT_EQ(review.find("abbbb"), std::string::npos) << "nothing past the cut is shown";
}

// Work set aside in a kept set comes back: where both hold a translation of a unit, the current
// one wins and the kept one is listed.
TEST(UpdateText, KeptSetCarriedBackWithAConflict) {
  Folder f;
  f.t.set_rom(small_text_rom());
  f.tables(kTableV1, kIntroV1);
  ASSERT_EQ(exit_status(f.dump_text()), kExitSuccess);
  const std::string v1 = f.file(kMain);
  // Set 1: entries 0 and 3 translated. Now: entry 0 otherwise, and entry 2.
  f.file("text//script.1.txt") = translate_main(v1);
  f.file("text//script.1.dump.txt") = v1;
  f.file(kMain) = replaced(replaced(v1, kUnit0V1, "\r\n\r\nBuenas<CODE F0>\r\n<CODE FF>\r\n\r\n"),
                           kUnit2V1, kUnit2Mine);
  const RunReport report = f.update_text(1);
  ASSERT_EQ(exit_status(report), kExitSuccess) << f.errors.bytes;
  EXPECT_EQ(
      f.file(kMain),
      replaced(replaced(replaced(v1, kUnit0V1, "\r\n\r\nBuenas<CODE F0>\r\n<CODE FF>\r\n\r\n"),
                        kUnit2V1, kUnit2Mine),
               kUnit3V1, kUnit3Mine));
  EXPECT_NE(f.t.console.bytes.find(update_line(kMain, false, {3, 0, 1, 0})), std::string::npos)
      << f.t.console.bytes;
  EXPECT_EQ(report.carry[0].translated, 4u);
  // The current script is kept as the next set, with its base.
  EXPECT_EQ(f.file("text//script.2.dump.txt"), v1);
  EXPECT_NE(f.file(kMainReview).find("NOT PLACED //[038008 = 0000], line 25 of text//script.1.txt"),
            std::string::npos)
      << f.file(kMainReview);
}

// BASE_TEXT for a translation begun before there were bases: the tables it started from show as
// many differing units as were translated; other tables show more.
TEST(BaseText, WritesOnlyTheBasesAndCountsWhatDiffers) {
  Folder f;
  f.t.set_rom(small_text_rom());
  f.tables(kTableV1, kIntroV1);
  ASSERT_EQ(exit_status(f.dump_text()), kExitSuccess);
  const std::string translated = translate_main(f.file(kMain));
  f.file(kMain) = translated;
  f.files.scripts.erase(kMainBase);
  f.files.scripts.erase(kIntroBase);
  const std::string intro = f.file(kIntro);

  ASSERT_EQ(exit_status(f.base_text()), kExitSuccess) << f.errors.bytes;
  EXPECT_EQ(f.file(kMainBase), main_script_of(small_text_rom(), kTableV1));
  EXPECT_EQ(f.file(kMain), translated);
  EXPECT_EQ(f.file(kIntro), intro);
  EXPECT_NE(
      f.t.console.bytes.find(base_line(kMain, false, 2, 5) + empty_banks_console().substr(0, 0)),
      std::string::npos)
      << f.t.console.bytes;
  EXPECT_NE(f.t.console.bytes.find(base_line(kIntro, true, 0, 35)), std::string::npos);

  f.tables(kTableV2, kIntroV2);
  ASSERT_EQ(exit_status(f.base_text()), kExitSuccess);
  EXPECT_NE(f.t.console.bytes.find(base_line(kMain, false, 3, 5)), std::string::npos)
      << f.t.console.bytes;
  EXPECT_NE(f.t.console.bytes.find(base_line(kIntro, true, 35, 35)), std::string::npos);
  EXPECT_EQ(f.file(kMain), translated);
}

// Sets are numbered above the highest of any kept script or base of either script, gaps and all.
TEST(UpdateText, SetsAreNumberedAboveTheHighestPresent) {
  Folder f;
  f.t.set_rom(small_text_rom());
  f.tables(kTableV1, kIntroV1);
  ASSERT_EQ(exit_status(f.dump_text()), kExitSuccess);
  f.file(kMain) = translate_main(f.file(kMain));
  f.file("text//script.2.txt") = "two";
  f.file("text//script_intro.5.dump.txt") = "five";
  f.tables(kTableV2, kIntroV1);
  ASSERT_EQ(exit_status(f.update_text()), kExitSuccess) << f.errors.bytes;
  EXPECT_TRUE(f.has("text//script.6.txt"));
  EXPECT_TRUE(f.has("text//script.6.dump.txt"));
  EXPECT_FALSE(f.has("text//script.3.txt"));
}

}  // namespace
}  // namespace quorin::test
