/*
 * Checks that the unit reader splits generated main and intro scripts into keyed units, marks cut
 * strings and trailers, and refuses files that are not scripts. read_units opens the script bytes
 * as a MemoryText and calls units_begin and then next_unit until it returns false. It copies each
 * unit's span through a SpanReader into a ScriptWriter, so every text is compared in the form the
 * tool writes, not as it sits in the file. expect_units compares the result with an Expected list.
 * The saved-script cases re-encode one script with other line ends, byte-order marks or UTF-16,
 * and require the same units as the plain script.
 */
#include "check/script_units.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "check/script_lines.h"
#include "support/cases.h"
#include "support/dump_scripts.h"
#include "support/memory_files.h"

namespace quorin::test {
namespace {

// The hand-built ROMs below are this size and zero-filled, except for the bytes each test places.
constexpr size_t kRomSize = kWholeRomSize;

// What a test expects of a unit: its key, its text as the tool writes it, and whether it was cut.
struct Expected {
  // offset and index are copied from the unit's key; in the intro cases offset is the block's
  // start and index the line within that block.
  uint32_t offset;
  uint32_t index;
  // Line ends inside a unit come out as CR LF, whatever ends the file used.
  std::string text;
  bool cut;
};

// The units of the script bytes, each with its text decoded.
struct Read {
  std::vector<Expected> units;
  // Read from the reader after the loop stops, so a refused file still yields the units read
  // before the bad line.
  bool bad = false;
  uint32_t bad_line = 0;
  // Copied from the reader's fixed array, up to trailer_count entries.
  std::vector<Trailer> trailers;
};

Read read_units(const std::string& bytes, ScriptKind kind) {
  MemoryText file(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  const auto reader = std::make_unique<UnitReader>();
  const auto span_reader = std::make_unique<SpanReader>();
  const auto writer = std::make_unique<ScriptWriter>();
  // units_begin must come before the first next_unit on the same reader.
  units_begin(*reader, file, kind);
  Read read;
  Unit unit{};
  // next_unit returns false both at the end of the script and at a bad line, so only bad tells the
  // two apart.
  while (next_unit(*reader, unit)) {
    // A fresh sink for each unit keeps its text apart from the units before it; the writer is
    // restarted on that sink each time.
    StringSink text;
    script_begin(*writer, text);
    // The span is decoded with the encoding the line reader found, so UTF-16 and marked files
    // yield the same text as plain UTF-8.
    EXPECT_TRUE(copy_span(*span_reader,
                          TextSpan{&file, reader->reader.encoding, unit.start, unit.end}, *writer));
    (void)script_flush(*writer);
    read.units.push_back(Expected{unit.key.offset, unit.key.index, text.bytes, unit.cut});
  }
  read.bad = reader->bad;
  read.bad_line = reader->bad_line;
  read.trailers.assign(reader->trailers, reader->trailers + reader->trailer_count);
  return read;
}

// bad must be false. The size is asserted before the loop so that a short result stops the test
// instead of indexing past its end.
void expect_units(const Read& read, const std::vector<Expected>& expected) {
  EXPECT_FALSE(read.bad) << "bad at line " << read.bad_line;
  ASSERT_EQ(read.units.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("unit " + std::to_string(i));
    EXPECT_EQ(read.units[i].offset, expected[i].offset);
    EXPECT_EQ(read.units[i].index, expected[i].index);
    EXPECT_EQ(read.units[i].text, expected[i].text);
    EXPECT_EQ(read.units[i].cut, expected[i].cut);
  }
}

// small_text_rom's main script read with an empty table, so each byte shows as a <$xx> token. The
// keys skip index 1, and the last two strings are cut.
const std::vector<Expected> kMainUnits = {
    {0x38008, 0, "<$41><CODE F0>\r\n<CODE FF>", false},
    {0x3800B, 2, "<CODE F1><$0A><$0B><$0C><$0D>", false},
    {0x38010, 3, "<FA><$07><CODE F4><$99><CODE FE>\r\n<$42><CODE FF>", false},
    {0x3C002, 4, "<$41>", true},
    {0x4C002, 5, "", true},
};

// The first bank's single trailer spans 0x38000 to 0x38017 and follows the three units of entries
// 0, 2 and 3.
TEST(ScriptUnits, MainScriptStringsAndTheirCuts) {
  const Read read = read_units(main_script_of(small_text_rom(), ""), ScriptKind::kMain);
  expect_units(read, kMainUnits);
  ASSERT_EQ(read.trailers.size(), 1u);
  EXPECT_EQ(read.trailers[0].start, 0x38000u);
  EXPECT_EQ(read.trailers[0].end, 0x38017u);
  EXPECT_EQ(read.trailers[0].units_before, 3u);
}

// A string cut short is followed at once by the next bank's head; when the last bank's is cut, the
// script ends with its bytes.
TEST(ScriptUnits, CutStringsBeforeAHeadAndAtTheEnd) {
  // Each placed string starts two bytes past its bank's start, which is why the keys are 0x38002,
  // 0x3C002 and 0x4C002.
  std::vector<uint8_t> rom(kRomSize, 0x00);
  put_bytes(rom, 0x38000, {0x02, 0x40, 0x41, 0x42, 0xE5});
  put_bytes(rom, 0x3C000, {0x02, 0x40, 0x43, 0xFF});
  put_bytes(rom, 0x4C000, {0x02, 0x40, 0x44, 0xF0, 0x45, 0xC3});
  // Byte 0x41 shows as "[head]". The strings at 0x38000 and 0x4C000 run out without an FF end and
  // are expected cut, while the one at 0x3C000 ends with <CODE FF>.
  const Read read = read_units(main_script_of(rom, "41=[head]\r\n"), ScriptKind::kMain);
  expect_units(read, {{0x38002, 0, "[head]<$42>", true},
                      {0x3C002, 1, "<$43><CODE FF>", false},
                      {0x4C002, 2, "<$44><CODE F0>\r\n<$45>", true}});
}

// A text that looks like a head is text: a head is followed by its #WRITE lines.
TEST(ScriptUnits, TextThatLooksLikeAHeadIsText) {
  std::vector<uint8_t> rom(kRomSize, 0x00);
  put_bytes(rom, 0x38000, {0x02, 0x40, 0x41, 0xF0, 0x42, 0xFF});
  // After <CODE F0> ends a script line, the text for 0x42 starts the next line with what reads as
  // a head.
  const Read read = read_units(main_script_of(rom, "42=//[038002 = 0000]\r\n"), ScriptKind::kMain);
  expect_units(read, {{0x38002, 0, "<$41><CODE F0>\r\n//[038002 = 0000]<CODE FF>", false}});
}

// n copies of <$01>, the token for byte 0x01 when the table has no entry for it.
std::string ones(int n) {
  std::string text;
  for (int i = 0; i < n; ++i)
    text += "<$01>";
  return text;
}

// Worked offsets: 0x10BE5 - 0x10AF5 = 240 = 16 lines of 15 bytes. Block 1 stops after 3 × 15 + 5
// bytes, block 2 fills all 16 lines, and blocks at 0x10CD5, 0x10CD8 and 0x10CDF give one unit
// each.
TEST(ScriptUnits, IntroLinesAndBlocksCutShort) {
  std::vector<Expected> expected;
  for (uint32_t line = 0; line < 3; ++line)
    expected.push_back({0x10AF5, line, ones(15), false});
  expected.push_back({0x10AF5, 3, ones(5), true});
  for (uint32_t line = 0; line < 16; ++line)
    expected.push_back({0x10BE5, line, ones(15), false});
  // Cut at its first byte, so its unit is empty.
  expected.push_back({0x10CD5, 0, "", true});
  expected.push_back({0x10CD8, 0, ones(7), false});
  expected.push_back({0x10CDF, 0, ones(4), true});
  const Read read = read_units(intro_script_of(small_text_rom_cut_intro(), ""), ScriptKind::kIntro);
  expect_units(read, expected);
  // Only the trailers' starts are checked here.
  ASSERT_EQ(read.trailers.size(), 2u);
  EXPECT_EQ(read.trailers[0].start, 0x10BE5u);
  EXPECT_EQ(read.trailers[1].start, 0x10CD8u);
}

TEST(ScriptUnits, LastIntroBlockCutAtItsFirstByte) {
  // Every byte is 0x02, shown as "b", except the first byte of the last block.
  std::vector<uint8_t> rom(kRomSize, 0x02);
  rom[0x10CDF] = 0xC3;
  const Read read = read_units(intro_script_of(rom, "02=b\r\n"), ScriptKind::kIntro);
  EXPECT_FALSE(read.bad);
  // 16 + 16 lines from the two full blocks, plus one unit each from 0x10CD5, 0x10CD8 and 0x10CDF,
  // gives 35.
  ASSERT_EQ(read.units.size(), 35u);
  EXPECT_EQ(read.units.back().offset, 0x10CDFu);
  EXPECT_EQ(read.units.back().text, "");
  EXPECT_TRUE(read.units.back().cut);
  // Unit 33 is the block at 0x10CD8, which is 0x10CDF - 0x10CD8 = 7 bytes long.
  EXPECT_EQ(read.units[33].text, "bbbbbbb");
}

// The same script saved by an editor otherwise reads as the same units, with the same texts.
struct SavedCase : NamedCase {
  // Turns a script written with CR LF ends into the bytes an editor would save; captureless
  // lambdas convert to this pointer.
  std::string (*save)(const std::string& crlf_text);
};

// Drops a CR only when an LF follows it, so lone CRs stay.
std::string with_lf(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

// Reads each UTF-8 sequence by its lead byte (0xF0 and up four bytes, 0xE0 three, 0xC0 two) and
// builds the code point from the low six bits of each following byte. Points from 0x10000 up
// become a surrogate pair: 0x10000 gives 0xD800 then 0xDC00. Input is taken as well formed.
std::string utf16(const std::string& utf8, bool little, bool mark) {
  std::u16string units;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    uint32_t code = c;
    size_t n = 1;
    if (c >= 0xF0) {
      code = c & 0x07;
      n = 4;
    } else if (c >= 0xE0) {
      code = c & 0x0F;
      n = 3;
    } else if (c >= 0xC0) {
      code = c & 0x1F;
      n = 2;
    }
    for (size_t k = 1; k < n; ++k)
      code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += n;
    if (code >= 0x10000) {
      code -= 0x10000;
      units += static_cast<char16_t>(0xD800 + (code >> 10));
      units += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      units += static_cast<char16_t>(code);
    }
  }
  // FF FE or FE FF is the byte-order mark for the chosen byte order.
  std::string out = mark ? (little ? std::string("\xFF\xFE") : std::string("\xFE\xFF")) : "";
  for (char16_t u : units) {
    const auto lo = static_cast<char>(u & 0xFF);
    const auto hi = static_cast<char>(u >> 8);
    out += little ? std::string{lo, hi} : std::string{hi, lo};
  }
  return out;
}

class SavedScripts : public testing::TestWithParam<SavedCase> {};

TEST_P(SavedScripts, ReadAsTheSameUnits) {
  // Entries of two, three and four UTF-8 bytes, so the UTF-16 cases also carry a surrogate pair.
  const std::string table = "41=\xC3\xA9\r\n42=\xE3\x81\x82\r\nF4=\xF0\x9F\x98\x80\r\n";
  const std::string main = main_script_of(small_text_rom(), table);
  const Read plain = read_units(main, ScriptKind::kMain);
  const Read saved = read_units(GetParam().save(main), ScriptKind::kMain);
  EXPECT_FALSE(saved.bad) << saved.bad_line;
  // Only text and index are compared below; offsets and cuts are not.
  ASSERT_EQ(saved.units.size(), plain.units.size());
  for (size_t i = 0; i < plain.units.size(); ++i) {
    EXPECT_EQ(saved.units[i].text, plain.units[i].text) << i;
    EXPECT_EQ(saved.units[i].index, plain.units[i].index) << i;
  }
  const std::string intro = intro_script_of(small_text_rom_cut_intro(), "01=\xC3\xA9\r\n");
  const Read intro_plain = read_units(intro, ScriptKind::kIntro);
  const Read intro_saved = read_units(GetParam().save(intro), ScriptKind::kIntro);
  EXPECT_FALSE(intro_saved.bad) << intro_saved.bad_line;
  ASSERT_EQ(intro_saved.units.size(), intro_plain.units.size());
  for (size_t i = 0; i < intro_plain.units.size(); ++i)
    EXPECT_EQ(intro_saved.units[i].text, intro_plain.units[i].text) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Editors, SavedScripts,
    testing::Values(SavedCase{{"AsWritten"}, [](const std::string& s) { return s; }},
                    SavedCase{{"LfLineEnds"}, with_lf},
                    SavedCase{{"CrLineEnds"},
                              [](const std::string& s) {
                                // Removes CR from CR LF first, then turns each LF into a lone CR.
                                std::string out = with_lf(s);
                                for (char& c : out)
                                  if (c == '\n') c = '\r';
                                return out;
                              }},
                    SavedCase{{"Utf8Mark"},
                              [](const std::string& s) { return "\xEF\xBB\xBF" + s; }},
                    SavedCase{{"Utf16LittleEndianWithMark"},
                              [](const std::string& s) { return utf16(s, true, true); }},
                    SavedCase{{"Utf16BigEndianWithMark"},
                              [](const std::string& s) { return utf16(s, false, true); }},
                    SavedCase{{"Utf16LittleEndianWithoutMark"},
                              [](const std::string& s) { return utf16(s, true, false); }},
                    SavedCase{{"Utf16BigEndianLfLineEnds"},
                              [](const std::string& s) { return utf16(with_lf(s), false, true); }}),
    CaseName());

// Files that are no script of the tool's stop the reader at the line that shows it.
TEST(ScriptUnits, WhatIsNoScriptIsToldByItsLine) {
  const std::string main = main_script_of(small_text_rom(), "");
  std::string damaged = main;
  damaged.replace(damaged.find("//[03800B = 0002]"), 17, "//[03800B = 2]");
  const Read read = read_units(damaged, ScriptKind::kMain);
  EXPECT_TRUE(read.bad);
  EXPECT_EQ(read.bad_line, 29u);
  // Table text alone, a main script read as an intro, and empty input are each refused.
  EXPECT_TRUE(read_units("41=A\r\n42=B\r\n", ScriptKind::kMain).bad);
  EXPECT_TRUE(read_units(main, ScriptKind::kIntro).bad);
  EXPECT_TRUE(read_units("", ScriptKind::kMain).bad);
}

}  // namespace
}  // namespace quorin::test
