/*
 * Tests the table loader, which fills a CharacterTable of kSlotCount slots from KEY=TEXT lines.
 * The parametrised cases compare every filled slot with an expected map, first through
 * TableFixture's set_table, then through table_load_begin, table_load_feed in pieces, and
 * table_load_end. A second set of cases passes a TableObserver to load_table_text and turns each
 * report it receives into one string, to compare what became of every line. The remaining tests
 * call read_table_line on its own, reload a fixture to show that the table starts empty, and fill
 * every key.
 */
#include "table/table_loader.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/cases.h"
#include "support/table_fixture.h"

namespace quorin::test {
namespace {

using Slots = std::map<uint32_t, std::string>;

struct LoaderCase : NamedCase {
  std::string text;
  Slots expected;  // every slot that must hold text; all others must be empty
};

// Every filled slot of the table, with its text.
Slots filled_slots(const CharacterTable& table) {
  // Walks all kSlotCount slots, so any slot not in the expected map must be empty.
  Slots slots;
  for (uint32_t key = 0; key < kSlotCount; ++key) {
    // The string ends at the slot's first zero byte, so the length check below fails if the stored
    // length disagrees with it.
    const std::string text(table.text[key]);
    EXPECT_EQ(table.length[key], text.size()) << "length of slot " << key;
    // Byte kSlotTextMax must always be the terminator, so a slot holds at most kSlotTextMax bytes
    // of text.
    EXPECT_EQ(table.text[key][kSlotTextMax], '\0') << "terminator of slot " << key;
    if (!text.empty()) slots[key] = text;
  }
  return slots;
}

class TableLoaderCases : public testing::TestWithParam<LoaderCase> {};

TEST_P(TableLoaderCases, FillsExactlyTheExpectedSlots) {
  const LoaderCase& c = GetParam();
  TableFixture t;
  t.set_table(c.text);
  EXPECT_EQ(filled_slots(*t.table), c.expected);
}

// The same text handed over one byte at a time, or in odd pieces, gives the same table.
TEST_P(TableLoaderCases, PiecesOfAnySizeGiveTheSameTable) {
  const LoaderCase& c = GetParam();
  // Pieces of 1 and 3 split keys, '=' and CR LF. Pieces of 64 bytes feed most texts whole.
  for (size_t piece : {size_t{1}, size_t{3}, size_t{64}}) {
    TableFixture t;
    // begin, feed and end must come in this order, with the fixture's loader and table passed each
    // time.
    table_load_begin(t.loader, *t.table);
    for (size_t at = 0; at < c.text.size(); at += piece) {
      const size_t n = std::min(piece, c.text.size() - at);
      table_load_feed(t.loader, reinterpret_cast<const uint8_t*>(c.text.data() + at), n);
    }
    table_load_end(t.loader);
    EXPECT_EQ(filled_slots(*t.table), c.expected) << "pieces of " << piece;
  }
}

// One line of 302 comment bytes followed by 41=tail, so the tail is still part of the comment line
// and is not read as an entry.
const std::string kLongComment = "//" + std::string(300, 'x') + "41=tail\r\n";
const std::string kLongValue = std::string(60, 'v');
// An array, so that sizeof minus one keeps the embedded zero byte when the string is built.
constexpr char kNulInValue[] = "41=A\0B\r\n42=C\r\n";

INSTANTIATE_TEST_SUITE_P(
    Loader, TableLoaderCases,
    testing::Values(
        LoaderCase{"Empty", "", {}}, LoaderCase{"OneEntry", "41=A\r\n", {{0x41, "A"}}},
        LoaderCase{"LastLineWithoutLineEnd", "41=A\r\n42=B", {{0x41, "A"}, {0x42, "B"}}},
        LoaderCase{"BareLineFeeds", "41=A\n42=B\n", {{0x41, "A"}, {0x42, "B"}}},
        LoaderCase{"ByteOrderMarkSkipped",
                   "\xEF\xBB\xBF"
                   "41=A\r\n",
                   {{0x41, "A"}}},
        LoaderCase{"PartialMarkIsText",
                   "\xEF\xBB"
                   "41=A\r\n42=B\r\n",
                   {{0x42, "B"}}},
        LoaderCase{"MarkOnlyAtTheStart",
                   "41=A\r\n\xEF\xBB\xBF"
                   "42=B\r\n",
                   {{0x41, "A"}}},
        LoaderCase{"LaterLineReplaces", "41=A\r\n41=B\r\n", {{0x41, "B"}}},
        LoaderCase{"EmptyValueClears", "41=A\r\n41=\r\n", {}},
        LoaderCase{"FourDigitKey", "0041=B\r\n", {{0x41, "B"}}},
        LoaderCase{"SixDigitKey", "000041=six\r\n", {{0x41, "six"}}},
        LoaderCase{"EightDigitKey", "0000FFFF=top\r\n", {{0xFFFF, "top"}}},
        LoaderCase{"PairKeyIndependentOfFirstByte",
                   "FA=[item]\r\nFA05=[name]\r\n",
                   {{0xFA, "[item]"}, {0xFA05, "[name]"}}},
        LoaderCase{"LowerCaseKey", "fa0b=x\r\nab=y\r\n", {{0xFA0B, "x"}, {0xAB, "y"}}},
        LoaderCase{"EqualsInsideValue", "41=A=B\r\n", {{0x41, "A=B"}}},
        LoaderCase{"SpacesKept", "41= A \r\n", {{0x41, " A "}}},
        LoaderCase{"BytesKeptAsTheyStand", "41=\xC3\xA9\t<$42>\r\n", {{0x41, "\xC3\xA9\t<$42>"}}},
        LoaderCase{"CommentsAndBlankLinesIgnored",
                   "// 41=A\r\n#42=B\r\n 43=C\r\n;44=D\r\n\r\n\r\n\xC3"
                   "45=E\r\n46=F\r\n",
                   {{0x46, "F"}}},
        LoaderCase{"LongLineTailIsNoEntry", kLongComment + "42=B\r\n", {{0x42, "B"}}},
        LoaderCase{"LongValueKeepsThirtyNine",
                   "41=" + kLongValue + "\r\n",
                   {{0x41, std::string(kSlotTextMax, 'v')}}},
        LoaderCase{"ValueEndsAtCarriageReturn", "41=A\rB\r\n", {{0x41, "A"}}},
        LoaderCase{"LoneCarriageReturnDoesNotStartAnEntry", "41=A\r42=B\r\n", {{0x41, "A"}}},
        LoaderCase{"PartialMarkBeforeAnEntryIsText",
                   "\xEF\xBB"
                   "A41=A\r\n43=C\r\n",
                   {{0x43, "C"}}},
        LoaderCase{"MarkWithAWrongThirdByteIsText",
                   "\xEF\xBB\xBE"
                   "41=A\r\n",
                   {}},
        LoaderCase{"EmptyValueAtLineFeedClears", "41=A\n41=\n42=B\n", {{0x42, "B"}}},
        LoaderCase{"EmptyValueAtTheEndOfTheTextClears", "41=A\r\n41=", {}},
        LoaderCase{"LongestValueBehindAnEightDigitKey",
                   "00000041=" + kLongValue + "\r\n",
                   {{0x41, std::string(kSlotTextMax, 'v')}}},
        LoaderCase{"LongestValueBehindMarkAndEightDigitKey",
                   "\xEF\xBB\xBF"
                   "0000FA05=" +
                       kLongValue + "\r\n",
                   {{0xFA05, std::string(kSlotTextMax, 'v')}}},
        LoaderCase{"ValueEndsAtNul",
                   std::string(kNulInValue, sizeof kNulInValue - 1),
                   {{0x41, "A"}, {0x42, "C"}}},
        LoaderCase{"EndOfTextMarkEndsTheTable",
                   "41=A\r\n42=B\x1A"
                   "C\r\n43=D\r\n",
                   {{0x41, "A"}, {0x42, "B"}}},
        LoaderCase{"EqualsAtNoKeyOffset", "4=A\r\nABC\r\n415=A\r\n4=AB=C\r\n", {}},
        LoaderCase{"KeyNotHexadecimal", "GZ=x\r\n4G=y\r\n00G1=z\r\n", {}},
        LoaderCase{"KeyAboveSixteenBits", "010000=x\r\nFFFFFFFF=y\r\n", {}},
        LoaderCase{"FirstOffsetHoldingEqualsDecides", "41==\r\n0041==B\r\n", {{0x41, "=B"}}}),
    CaseName());

// What an observer was told, one string per report.
struct Reports {
  std::vector<std::string> lines;
};

// The short names keep the expected report strings compact.
std::string kind_name(LineKind kind) {
  switch (kind) {
    case LineKind::kIgnored:
      return "ignored";
    case LineKind::kNoKeyWidth:
      return "no-width";
    case LineKind::kKeyNotHex:
      return "not-hex";
    case LineKind::kKeyTooLarge:
      return "too-large";
    case LineKind::kEntry:
      return "entry";
  }
  // Reached only by a value outside the listed kinds.
  return "?";
}

std::string stop_name(ValueStop stop) {
  switch (stop) {
    // An ordinary line end adds nothing, so most entry reports carry no stop word.
    case ValueStop::kLineEnd:
      return "";
    case ValueStop::kNul:
      return " nul";
    case ValueStop::kCarriageReturn:
      return " cr";
  }
  return "?";
}

// "3 entry 41=A", with " mark", " longer", " cut", " nul" or " cr" where they apply, and the key
// width and key for the kinds that have them.
void record_line(void* context, uint32_t number, bool mark, const TableLine& line) {
  std::string r = std::to_string(number) + " " + kind_name(line.kind);
  // Only these two kinds report a key width.
  if (line.kind == LineKind::kKeyNotHex || line.kind == LineKind::kKeyTooLarge)
    r += " w" + std::to_string(line.key_width);
  if (line.kind == LineKind::kKeyTooLarge) r += " " + std::to_string(line.key);
  if (line.kind == LineKind::kEntry) {
    char key[16];
    // The key is printed in upper case without leading zeros, so 0042 is reported as 42.
    std::snprintf(key, sizeof key, " %X=", line.key);
    // The value is taken by its stored length, not up to a NUL.
    r += key + std::string(reinterpret_cast<const char*>(line.value), line.stored);
    if (line.cut) r += " cut";
    r += stop_name(line.stop);
  }
  if (mark) r += " mark";
  if (line.longer) r += " longer";
  // Per the cases below, the bracketed text includes a CR before the LF but not the LF, and holds
  // at most 64 bytes.
  r += " [" + std::string(reinterpret_cast<const char*>(line.text), line.size) + "]";
  // The context pointer is the Reports that the test put first in the observer.
  static_cast<Reports*>(context)->lines.push_back(r);
}

// The number is that of the line holding the mark.
void record_end_of_text(void* context, uint32_t number) {
  static_cast<Reports*>(context)->lines.push_back("end-of-text " + std::to_string(number));
}

// Receives the bytes that follow the mark, which the loader does not read as lines.
void record_ignored(void* context, const uint8_t* data, size_t n) {
  static_cast<Reports*>(context)->lines.push_back(
      "after [" + std::string(reinterpret_cast<const char*>(data), n) + "]");
}

struct ReportCase : NamedCase {
  std::string text;
  std::vector<std::string> reports;
};

class TableLoaderReports : public testing::TestWithParam<ReportCase> {};

TEST_P(TableLoaderReports, ObserverIsToldWhatBecameOfEachLine) {
  const ReportCase& c = GetParam();
  TableFixture t;
  Reports reports;
  // Aggregate order: context, then the line, end-of-text and ignored callbacks.
  const TableObserver observer{&reports, record_line, record_end_of_text, record_ignored};
  load_table_text(t.loader, *t.table, reinterpret_cast<const uint8_t*>(c.text.data()),
                  c.text.size(), &observer);
  EXPECT_EQ(reports.lines, c.reports);
}

const std::string kSixtyFour(64, 'x');
constexpr char kNulValue[] = "41=A\0B";

INSTANTIATE_TEST_SUITE_P(
    Loader, TableLoaderReports,
    testing::Values(
        ReportCase{"Empty", "", {}},
        ReportCase{"EachKindOfLine",
                   "// c\r\n\r\n41 = A\r\nGZ=x\r\n010000=y\r\n41=A\r\n0042=\r\n",
                   {"1 ignored [// c\r]", "2 ignored [\r]", "3 no-width [41 = A\r]",
                    "4 not-hex w2 [GZ=x\r]", "5 too-large w6 65536 [010000=y\r]",
                    "6 entry 41=A [41=A\r]", "7 entry 42= [0042=\r]"}},
        ReportCase{"LineFeedsAloneAndALastLineWithoutEnd",
                   "41=A\n42=B",
                   {"1 entry 41=A [41=A]", "2 entry 42=B [42=B]"}},
        ReportCase{"MarkSkippedOnTheFirstLineOnly",
                   "\xEF\xBB\xBF"
                   "41=A\n\xEF\xBB\xBF"
                   "42=B\n",
                   {"1 entry 41=A mark [41=A]",
                    "2 ignored [\xEF\xBB\xBF"
                    "42=B]"}},
        ReportCase{
            "ValueCutAtThirtyNine",
            "41=" + std::string(40, 'v') + "\r\n",
            {"1 entry 41=" + std::string(39, 'v') + " cut [41=" + std::string(40, 'v') + "\r]"}},
        ReportCase{"ThirtyNineBytesAreNotCut",
                   "41=" + std::string(39, 'v') + "\r\n",
                   {"1 entry 41=" + std::string(39, 'v') + " [41=" + std::string(39, 'v') + "\r]"}},
        ReportCase{"ValueStopsAtNul",
                   std::string(kNulValue, sizeof kNulValue - 1) + "\r\n",
                   {"1 entry 41=A nul [" + std::string(kNulValue, sizeof kNulValue - 1) + "\r]"}},
        ReportCase{"LoneCarriageReturnInTheLine",
                   "41=A\rB\r\n42=C\r\r\n",
                   {"1 entry 41=A cr [41=A\rB\r]", "2 entry 42=C cr [42=C\r\r]"}},
        ReportCase{"LoneCarriageReturnInALongerLine",
                   "41=" + std::string(20, 'v') + "\r" + std::string(60, 'w') + "\n",
                   {"1 entry 41=" + std::string(20, 'v') +
                    " cr longer [41=" + std::string(20, 'v') + "\r" + std::string(40, 'w') + "]"}},
        ReportCase{"LineOfExactlyTheKeptSizeIsNotLonger",
                   kSixtyFour + "\n" + kSixtyFour + "y\n",
                   {"1 no-width [" + kSixtyFour + "]", "2 no-width longer [" + kSixtyFour + "]"}},
        ReportCase{"EndOfTextMarkAndWhatFollows",
                   "41=A\r\n42=B\x1A"
                   "C\r\n43=D\r\n",
                   {"1 entry 41=A [41=A\r]", "end-of-text 2", "after [C\r\n43=D\r\n]",
                    "2 entry 42=B [42=B]"}},
        ReportCase{"EndOfTextMarkAtTheStartOfALine",
                   "41=A\n\x1A",
                   {"1 entry 41=A [41=A]", "end-of-text 2"}}),
    CaseName());

// The rule the loader applies to its lines, called on its own.
TEST(TableLoader, ReadTableLineIsTheLoadersRule) {
  // The first '=' ends the key, so the key is FA05 with width 4 and the value is "=x". The final
  // CR is an ordinary line end, not a lone one.
  const std::string entry = "FA05==x\r";
  const TableLine line =
      read_table_line(reinterpret_cast<const uint8_t*>(entry.data()), entry.size(), false);
  EXPECT_EQ(line.kind, LineKind::kEntry);
  EXPECT_EQ(line.key, 0xFA05u);
  EXPECT_EQ(line.key_width, 4u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(line.value), line.stored), "=x");
  EXPECT_EQ(line.stop, ValueStop::kLineEnd);
  EXPECT_FALSE(line.cut);
}

TEST(TableLoader, LoadStartsFromAnEmptyTable) {
  TableFixture t;
  // The first load fills 41 and FA05, and the second load must leave neither of them filled.
  t.set_table("41=A\r\nFA05=[x]\r\n");
  t.set_table("42=B\r\n");
  EXPECT_EQ(filled_slots(*t.table), (Slots{{0x42, "B"}}));
}

TEST(TableLoader, EveryKeyOfAWholeTableIsFilled) {
  std::string text;
  for (uint32_t key = 0; key < kSlotCount; ++key) {
    char line[32];
    // The longest line, FFFF=kFFFF with CR LF, is 12 bytes and fits the buffer.
    std::snprintf(line, sizeof line, "%04X=k%X\r\n", key, key);
    text += line;
  }
  TableFixture t;
  t.set_table(text);
  const Slots slots = filled_slots(*t.table);
  // Stops here if the count is wrong, rather than checking thousands of slots one by one.
  ASSERT_EQ(slots.size(), kSlotCount);
  for (const auto& [key, value] : slots) {
    char expected[16];
    std::snprintf(expected, sizeof expected, "k%X", key);
    ASSERT_EQ(value, expected);
  }
}

}  // namespace
}  // namespace quorin::test
