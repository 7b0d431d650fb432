#include "check/script_align.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/cases.h"
#include "support/dump_scripts.h"
#include "support/text_edits.h"

namespace quorin::test {
namespace {

// A short letter per unit: S same, T translated, D damaged and translated, d damaged with the
// base's text, R in another's region, A absent, F found with no base to compare with.
std::string states_of(const Alignment& a) {
  std::string out;
  for (uint32_t u = 0; u < a.count; ++u) {
    switch (a.units[u].state) {
      case UnitState::kSame:
        out += 'S';
        break;
      case UnitState::kTranslated:
        out += 'T';
        break;
      case UnitState::kDamaged:
        out += a.units[u].translated ? 'D' : 'd';
        break;
      case UnitState::kInRegion:
        out += 'R';
        break;
      case UnitState::kAbsent:
        out += 'A';
        break;
      case UnitState::kFound:
        out += 'F';
        break;
    }
  }
  return out;
}

struct Aligned {
  bool ok;
  AlignTrouble trouble;
  uint32_t trouble_line;
  std::string states;
  std::vector<uint32_t> note_lines;      // each note's first line
  std::vector<uint32_t> note_positions;  // the unit each stands before
  std::vector<uint32_t> unit_lines;      // each unit's first line in the script
};

Aligned align(const std::string& base, const std::string& script, ScriptKind kind) {
  const auto store = std::make_unique<StringsAlignment>();
  const auto scratch = std::make_unique<AlignScratch>();
  Alignment a{};
  align_begin(a, *store, kind);
  MemoryText base_file(reinterpret_cast<const uint8_t*>(base.data()), base.size());
  MemoryText script_file(reinterpret_cast<const uint8_t*>(script.data()), script.size());
  Aligned out{};
  out.ok = align_script(a, *scratch, base_file, &script_file);
  out.trouble = a.trouble;
  out.trouble_line = a.trouble_line;
  out.states = states_of(a);
  for (uint32_t n = 0; n < a.note_count; ++n) {
    out.note_lines.push_back(a.notes[n].line);
    out.note_positions.push_back(a.notes[n].before_unit);
  }
  for (uint32_t u = 0; u < a.count; ++u)
    out.unit_lines.push_back(a.units[u].line);
  return out;
}

const std::string kMain = main_script_of(small_text_rom(), "41=A\r\n42=B\r\n");

struct MainCase : NamedCase {
  std::function<std::string(const std::string&)> edit;
  std::string states;
  std::vector<uint32_t> note_lines;
  std::vector<uint32_t> note_positions;
};

class MainAlignment : public testing::TestWithParam<MainCase> {};

TEST_P(MainAlignment, StatesAndNotes) {
  const MainCase& c = GetParam();
  const Aligned a = align(kMain, c.edit(kMain), ScriptKind::kMain);
  EXPECT_TRUE(a.ok) << static_cast<int>(a.trouble) << " at " << a.trouble_line;
  EXPECT_EQ(a.states, c.states);
  EXPECT_EQ(a.note_lines, c.note_lines);
  EXPECT_EQ(a.note_positions, c.note_positions);
}

// The main script of small_text_rom(), by line: 1-19 the header; 21 the head of entry 0, 22-23
// its #WRITE lines, 25-26 its text "A<CODE F0>" and "<CODE FF>"; 29 the head of entry 2, 32 its
// text; 35 the head of entry 3, 38-39 its text; 42-43 the first bank's trailer; 47 the head of
// entry 4, 50 its text "A", cut; 51 the head of entry 5, whose text is empty and cut.
INSTANTIATE_TEST_SUITE_P(
    Scripts, MainAlignment,
    testing::Values(
        MainCase{{"Unedited"}, [](const std::string& s) { return s; }, "SSSSS", {}, {}},
        MainCase{{"TwoTranslated"},
                 [](const std::string& s) {
                   return replaced(replaced(s, "A<CODE F0>", "Hola<CODE F0>"), "B<CODE FF>",
                                   "Bueno<CODE FF>");
                 },
                 "TSTSS",
                 {},
                 {}},
        MainCase{{"TranslatedOverMoreLines"},
                 [](const std::string& s) {
                   return replaced(s, "<CODE F1><$0A><$0B><$0C><$0D>",
                                   "one\r\n\r\ntwo<CODE F1><$0A><$0B><$0C><$0D>");
                 },
                 "STSSS",
                 {},
                 {}},
        MainCase{{"CutStringTranslated"},
                 [](const std::string& s) {
                   return replaced(s, "\r\nA\r\n//[04C002", "\r\nÁ\r\n//[04C002");
                 },
                 "SSSTS",
                 {},
                 {}},
        // The head of a translated string changed: it cannot be placed; the head is a note.
        MainCase{{"HeadOfATranslatedStringChanged"},
                 [](const std::string& s) {
                   return replaced(replaced(s, "//[03800B = 0002]", "//[03800B = 0020]"),
                                   "<CODE F1>", "Fin<CODE F1>");
                 },
                 "SDSSS",
                 {29},
                 {1}},
        MainCase{{"HeadOfAnUntranslatedStringDeleted"},
                 [](const std::string& s) { return replaced(s, "//[03800B = 0002]\r\n", ""); },
                 "SdSSS",
                 {},
                 {}},
        MainCase{{"WriteLineOfATranslatedStringDeleted"},
                 [](const std::string& s) {
                   return replaced(
                       replaced(s, "#WRITE(PtrTable)\r\n#WRITE(PtrTable)", "#WRITE(PtrTable)"),
                       "A<CODE F0>", "Hola<CODE F0>");
                 },
                 "DSSSS",
                 {},
                 {}},
        MainCase{{"NoteAfterATrailerAndAnEditedHeaderLine"},
                 [](const std::string& s) {
                   return replaced(
                       replaced(s, "\r\n\r\n//[03C002", "\r\n// check entry 4\r\n\r\n//[03C002"),
                       "#SMA(\"LINEAR\")", "#SMA(\"LINEAR\") // mine");
                 },
                 "SSSSS",
                 {5, 46},
                 {0, 3}},
        MainCase{{"LfLineEnds"},
                 [](const std::string& s) {
                   return with_lf(replaced(s, "B<CODE FF>", "Bueno<CODE FF>"));
                 },
                 "SSTSS",
                 {},
                 {}}),
    CaseName());

TEST(MainAlignment, ScriptOfAnotherRomIsRefused) {
  std::vector<uint8_t> other = small_text_rom();
  other[0x38000] = 0x0A;  // the strings move by two bytes
  other[0x38002] = 0x0A;
  other[0x38004] = 0x0D;
  other[0x38006] = 0x12;
  const Aligned a = align(kMain, main_script_of(other, ""), ScriptKind::kMain);
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.trouble, AlignTrouble::kOtherStructure);
}

TEST(MainAlignment, WindowsLatinBytesAreRefusedAtTheirLine) {
  const Aligned a =
      align(kMain, replaced(kMain, "B<CODE FF>", "B\xE9<CODE FF>"), ScriptKind::kMain);
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.trouble, AlignTrouble::kEncoding);
  EXPECT_EQ(a.trouble_line, 39u);
}

TEST(MainAlignment, BaseThatIsNoDumpIsRefused) {
  const Aligned a = align("41=A\r\n", kMain, ScriptKind::kMain);
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.trouble, AlignTrouble::kBaseNotADump);
  EXPECT_EQ(a.trouble_line, 1u);
}

const std::string kIntro = intro_script_of(small_text_rom_cut_intro(), "01=a\r\n");

// Units of the intro of small_text_rom_cut_intro(): block 1's four lines (the last cut), block
// 2's sixteen, block 3's one (cut at once), block 4's one, block 5's one (cut).
TEST(IntroAlignment, LinesTranslatedAddedAndCut) {
  EXPECT_EQ(align(kIntro, kIntro, ScriptKind::kIntro).states, std::string(23, 'S'));
  // A line of block 2, and the cut line of block 1, whose #JMP line stays on it.
  const std::string two = replaced(replaced(kIntro, "aaaaa#JMP($10BE5)", "bbbbb#JMP($10BE5)"),
                                   "\r\n\r\n//[010BE5]\r\n\r\naaaaaaaaaaaaaaa",
                                   "\r\n\r\n//[010BE5]\r\n\r\nccccccccccccccc");
  EXPECT_EQ(align(kIntro, two, ScriptKind::kIntro).states,
            "SSST"
            "T" +
                std::string(15, 'S') + "SSS");
  // A line added in block 2: its lines cannot be told apart.
  const std::string added = replaced(kIntro, "//[010BE5]\r\n\r\n", "//[010BE5]\r\n\r\nextra\r\n");
  EXPECT_EQ(align(kIntro, added, ScriptKind::kIntro).states,
            "SSSS"
            "D" +
                std::string(15, 'R') + "SSS");
}

}  // namespace
}  // namespace quorin::test
