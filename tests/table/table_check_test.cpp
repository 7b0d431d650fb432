/*
 * Tests the table check, which reads a character table text and reports its errors and warnings
 * with exact wording, followed by one summary line. Checker drives script_begin, check_begin,
 * check_feed over the text's pieces, check_end and script_flush in that order, and collects the
 * report in a string sink. The parametrised cases compare the whole report and the counts, then
 * run each case again in 1-, 3- and 7-byte pieces and require the same report. SameTableBothWays
 * builds the table through TestContext's dump and compares it, slot for slot, with the tables the
 * check holds. The last test reuses one Checker to show that no state carries over between runs.
 */
#include "table/table_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "support/memory_workspace.h"

namespace quorin::test {
namespace {

// A check and its report, on the heap (megabytes).
struct Checker {
  std::unique_ptr<TableCheck> check = std::make_unique<TableCheck>();
  std::unique_ptr<ScriptWriter> out = std::make_unique<ScriptWriter>();
  // Receives what the writer flushes; run empties it first because one Checker serves several
  // runs.
  StringSink sink;
  CheckCounts counts{};

  // Checks text, handed over in pieces of at most `piece` bytes; returns the report.
  std::string run(const std::string& text, size_t piece = SIZE_MAX) {
    // Without this clear, a second run's report would follow the first one's in the returned
    // string.
    sink.bytes.clear();
    script_begin(*out, sink);
    // Every finding and the summary begin with this name, which is why the expected strings below
    // all start with "t.txt".
    check_begin(*check, "t.txt", *out);
    // With piece = SIZE_MAX the first step already reaches the end, and at + piece cannot wrap
    // because at is 0. Empty text feeds nothing. A 10-byte text in pieces of 3 is fed as 3, 3, 3
    // and 1 bytes.
    for (size_t at = 0; at < text.size(); at += piece) {
      const size_t n = std::min(piece, text.size() - at);
      check_feed(*check, reinterpret_cast<const uint8_t*>(text.data() + at), n);
    }
    // The counts are kept so that tests can compare them with the summary's numbers.
    counts = check_end(*check);
    // The report is complete in the sink only after a successful flush.
    EXPECT_TRUE(script_flush(*out));
    return sink.bytes;
  }
};

// Builds the last report line, using the singular only for exactly 1 and the plural for 0 and
// above: summary(1, 0, 2) gives "t.txt: 1 entry, 0 errors, 2 warnings" followed by CR LF.
std::string summary(uint32_t entries, uint32_t errors, uint32_t warnings) {
  auto count = [](uint32_t n, const char* one, const char* many) {
    return std::to_string(n) + (n == 1 ? one : many);
  };
  return "t.txt: " + count(entries, " entry, ", " entries, ") +
         count(errors, " error, ", " errors, ") + count(warnings, " warning", " warnings") + "\r\n";
}

struct CheckCase {
  const char* name;
  std::string text;
  std::string findings;  // the report's lines before the summary, each ending in CR LF
  // The expected totals, which also build the expected summary line.
  CheckCounts counts;
};

// Makes gtest name a failing case by its name instead of printing its raw, possibly binary, text.
void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << c.name;
}

class TableCheckCases : public testing::TestWithParam<CheckCase> {};

// Comparing the full report means that any extra, missing or reordered finding fails, not just a
// wrong count.
TEST_P(TableCheckCases, ReportsExactlyTheFindingAndTheSummary) {
  const CheckCase& c = GetParam();
  Checker checker;
  EXPECT_EQ(checker.run(c.text),
            c.findings + summary(c.counts.entries, c.counts.errors, c.counts.warnings));
  EXPECT_EQ(checker.counts.entries, c.counts.entries);
  EXPECT_EQ(checker.counts.errors, c.counts.errors);
  EXPECT_EQ(checker.counts.warnings, c.counts.warnings);
}

// Byte-order marks, line ends and byte-order patterns split at every offset give the same report.
TEST_P(TableCheckCases, PiecesOfAnySizeGiveTheSameReport) {
  const CheckCase& c = GetParam();
  Checker checker;
  // The report for the whole text is the reference that each split run must match.
  const std::string whole = checker.run(c.text);
  for (size_t piece : {size_t{1}, size_t{3}, size_t{7}})
    EXPECT_EQ(checker.run(c.text, piece), whole) << "pieces of " << piece;
}

// Takes an explicit length so that zero bytes inside the text are kept.
std::string bytes(const char* text, size_t n) {
  return std::string(text, n);
}
// sizeof counts the literal's terminating NUL, hence the minus one. A plain const char*
// constructor would stop at the first embedded zero byte.
#define BYTES(literal) bytes(literal, sizeof literal - 1)

// Each wide-encoding case expects exactly this one error and no entries, whether or not the text
// begins with a mark.
std::string wide(const char* encoding) {
  return std::string("t.txt: error: the file is saved as ") + encoding +
         ", which the dump cannot read, so no entry of it is loaded; save it as UTF-8 in your "
         "editor and check it again\r\n";
}

const std::string kNoEquals =
    "t.txt:1: error: this line starts with a letter or digit but has no '=', so the dump ignores "
    "it; write it as KEY=TEXT (for example 41=A), or start it with # if it is a comment\r\n";
const std::string kSpaceBeforeEquals =
    "t.txt:1: error: there is a space or tab between the key and '=', so the dump ignores this "
    "line; write the key and '=' with nothing between them, for example 41=A, not 41 = A\r\n";

std::string odd_width(int characters) {
  return "t.txt:1: error: the key before '=' has " + std::to_string(characters) +
         " characters, but a key has 2, 4, 6 or 8 hexadecimal digits, so the dump ignores this "
         "line; write the key with leading zeros, for example 0041 instead of 041\r\n";
}

// The key is shown as the check prints it: in the KeyNotHexadecimalShownPrintable case, byte 01
// appears as '?'.
std::string not_hex(const std::string& key, int line = 1) {
  return "t.txt:" + std::to_string(line) + ": error: the key \"" + key +
         "\" is not a hexadecimal number (only 0-9 and A-F may stand before '='), so the dump "
         "ignores this line; correct the key, or start the line with # if it is a comment\r\n";
}

const std::string kAboveFfff =
    "t.txt:1: error: the key \"010000\" is above FFFF, the largest code a table can hold, so the "
    "dump ignores this line; check the key's digits\r\n";
// Used when the cut falls on a character boundary. kCutInsideCharacter is used when the 39 kept
// bytes end inside a multi-byte UTF-8 sequence.
const std::string kCut =
    "t.txt:1: error: the text is longer than 39 bytes and the dump keeps only its first 39; "
    "shorten the text (a letter with an accent takes 2 bytes, most other characters outside "
    "English take 3)\r\n";
const std::string kCutInsideCharacter =
    "t.txt:1: error: the text is longer than 39 bytes and the dump keeps only its first 39, which "
    "cuts a character in two and leaves a broken one at the end; shorten the text (a letter with "
    "an accent takes 2 bytes, most other characters outside English take 3)\r\n";
const std::string kNul =
    "t.txt:1: error: the text holds a zero byte (NUL) and the dump keeps only what stands before "
    "it; delete that byte (an editor may show it as NUL or not at all)\r\n";
const std::string kLoneCr =
    "t.txt:1: error: the text holds a line-end byte (CR) that is not followed by LF; the dump "
    "keeps only what stands before it and reads the rest as part of this line, so an editor that "
    "starts a new line there counts the lines after it one higher than this check does; delete "
    "the CR, or save the file with CR LF line ends\r\n";
const std::string kEndOfTextOnLine2 =
    "t.txt:2: error: this line holds an end-of-file mark (byte 1A); the dump stops reading there "
    "and ignores everything after it; delete that byte\r\n";

std::string empty_value(int line, const std::string& key) {
  return "t.txt:" + std::to_string(line) + ": error: the text after '=' is empty, so code " + key +
         " has no entry and stays a token such as <$..> in the script; give it a text, or delete "
         "the line\r\n";
}

// Both this and same_text are warnings, so the entry stays counted.
std::string given_again(int line, const std::string& key, int earlier) {
  return "t.txt:" + std::to_string(line) + ": warning: code " + key +
         " was already given a text on line " + std::to_string(earlier) +
         "; this line replaces it (the later line wins); delete the line you do not want\r\n";
}

std::string same_text(int line, const std::string& key, const std::string& other, int first) {
  return "t.txt:" + std::to_string(line) + ": warning: code " + key +
         " has the same text as code " + other + " (line " + std::to_string(first) +
         "), so the insertion tool cannot tell the two apart when it reads the script back; give "
         "one of them a different text\r\n";
}

std::string edge_space(const char* where) {
  return std::string("t.txt:1: warning: the text ") + where +
         " with a space or tab, which the dump keeps as part of it; delete it unless you mean "
         "it\r\n";
}

std::string token(const std::string& shown) {
  return "t.txt:1: warning: the text contains \"" + shown +
         "\", which looks like a token the dump writes for a code without a text, so the "
         "insertion tool cannot tell the two apart; use other brackets, such as [ ]\r\n";
}

std::string comment_like_entry(int line, const char* what) {
  return "t.txt:" + std::to_string(line) +
         ": warning: this line looks like an entry but starts with " + what +
         ", so the dump reads it as a comment; delete what stands before the key, or start the "
         "line with # if it is meant as a comment\r\n";
}

// kValue40 is one byte over the 39 that are kept. kValue38 followed by the 2-byte é makes 40
// bytes, so the cut falls inside é.
const std::string kValue40 = std::string(40, 'v');
const std::string kValue38 = std::string(38, 'v');

// A table with pair codes, comments, UTF-8 values, a mark, both line ends and a last line
// without its end: nothing to report.
const std::string kCleanTable =
    "\xEF\xBB\xBF// main table\r\n"
    "# codes of the font\r\n"
    "\r\n"
    "00= \r\n"
    "01=A\r\n"
    "02=\xC3\xA9\r\n"
    "03=\xE3\x81\x82\n"
    "fa=[item]\r\n"
    "FA05=[name]\r\n"
    "0000FA06=[town]\r\n"
    "04=a=b\r\n"
    "05=" +
    std::string(37, 'x') + "\xC3\xA9\r\n" + "; 06=ignored\r\n" + "  // indented note\r\n" +
    "07=[x] [y]\x1A";

// Counts are {entries, errors, warnings}. CleanTable has 10 entries: "; 06" and the indented note
// are comments, and 05 is 37 x's plus é, exactly 39 bytes. In TokenCutAtThirtyNineIsNoToken, 36
// v's plus "<4A>" make 40 bytes, so the kept part ends in "<4A" and draws no token warning.
// ReplacedTextIsNoLongerTheSame shows that equal texts are compared after replacement.
// FindingsInLineOrderEqualTextsLast shows that same-text warnings come after all the other
// findings, even when they belong to an earlier line.
INSTANTIATE_TEST_SUITE_P(
    Findings, TableCheckCases,
    testing::Values(
        CheckCase{"CleanTable", kCleanTable, "", {10, 0, 0}},
        CheckCase{"EmptyFile", "", "", {0, 0, 0}},
        CheckCase{"Utf16LittleEndianWithMark",
                  BYTES("\xFF\xFE"
                        "4\0"
                        "1\0=\0A\0\r\0\n\0"),
                  wide("UTF-16 (little-endian)"),
                  {0, 1, 0}},
        CheckCase{"Utf16BigEndianWithMark",
                  BYTES("\xFE\xFF\0"
                        "4\0"
                        "1\0=\0A\0\r\0\n"),
                  wide("UTF-16 (big-endian)"),
                  {0, 1, 0}},
        CheckCase{"Utf32LittleEndianWithMark",
                  BYTES("\xFF\xFE\0\0"
                        "4\0\0\0"
                        "1\0\0\0=\0\0\0"),
                  wide("UTF-32 (little-endian)"),
                  {0, 1, 0}},
        CheckCase{"Utf32BigEndianWithMark",
                  BYTES("\0\0\xFE\xFF\0\0\0"
                        "4\0\0\0"
                        "1\0\0\0="),
                  wide("UTF-32 (big-endian)"),
                  {0, 1, 0}},
        CheckCase{"Utf16LittleEndianWithoutMark",
                  BYTES("4\0"
                        "1\0=\0A\0\r\0\n\0"
                        "4\0"
                        "2\0"),
                  wide("UTF-16 (little-endian)"),
                  {0, 1, 0}},
        CheckCase{"Utf16BigEndianWithoutMark",
                  BYTES("\0"
                        "4\0"
                        "1\0=\0A\0\r\0\n"),
                  wide("UTF-16 (big-endian)"),
                  {0, 1, 0}},
        CheckCase{"Utf32LittleEndianWithoutMark",
                  BYTES("4\0\0\0"
                        "1\0\0\0=\0\0\0"),
                  wide("UTF-32 (little-endian)"),
                  {0, 1, 0}},
        CheckCase{"Utf32BigEndianWithoutMark",
                  BYTES("\0\0\0"
                        "4\0\0\0"
                        "1\0\0\0="),
                  wide("UTF-32 (big-endian)"),
                  {0, 1, 0}},
        CheckCase{"NoEquals", "Table of the game\r\n", kNoEquals, {0, 1, 0}},
        CheckCase{"SpacesAroundEquals", "41 = A\r\n", kSpaceBeforeEquals, {0, 1, 0}},
        CheckCase{"OddKeyWidth", "041=A\r\n", odd_width(3), {0, 1, 0}},
        CheckCase{"KeyTooLong", "123456789=A\r\n", odd_width(9), {0, 1, 0}},
        CheckCase{"KeyNotHexadecimal", "GZ=x\r\n", not_hex("GZ"), {0, 1, 0}},
        CheckCase{
            "KeyNotHexadecimalShownPrintable", BYTES("4\x01=x\r\n"), not_hex("4?"), {0, 1, 0}},
        CheckCase{"KeyAboveFfff", "010000=x\r\n", kAboveFfff, {0, 1, 0}},
        CheckCase{"ValueCutAtThirtyNine", "41=" + kValue40 + "\r\n", kCut, {1, 1, 0}},
        CheckCase{"ValueCutInsideACharacter",
                  "41=" + kValue38 + "\xC3\xA9\r\n",
                  kCutInsideCharacter,
                  {1, 1, 0}},
        CheckCase{"TokenCutAtThirtyNineIsNoToken",
                  "41=" + kValue38.substr(2) + "<4A>\r\n",
                  kCut,
                  {1, 1, 0}},
        CheckCase{"ThirtyNineBytesAreKept", "41=" + kValue38 + "x\r\n", "", {1, 0, 0}},
        CheckCase{"ValueCutByNul", BYTES("41=A\0B\r\n"), kNul, {1, 1, 0}},
        CheckCase{"ValueCutByLoneCarriageReturn", "41=A\rB\r\n", kLoneCr, {1, 1, 0}},
        CheckCase{
            "TextAfterEndOfTextMark", "41=A\r\n42=B\x1A\r\n43=C\r\n", kEndOfTextOnLine2, {2, 1, 0}},
        CheckCase{"EndOfTextMarkFollowedByLineEndsOnly", "41=A\r\n42=B\x1A\r\n\x1A", "", {2, 0, 0}},
        CheckCase{"EmptyValue", "41=\r\n", empty_value(1, "41"), {0, 1, 0}},
        CheckCase{"EmptyValueOfAPairKey", "FA05=", empty_value(1, "FA05"), {0, 1, 0}},
        CheckCase{"KeyGivenAgain", "41=A\r\n0041=B\r\n", given_again(2, "41", 1), {1, 0, 1}},
        CheckCase{"SameTextTwice", "41=A\r\n42=A\r\n", same_text(2, "42", "41", 1), {2, 0, 1}},
        CheckCase{"SameTextAsAPairKey",
                  "FA05=[x]\r\n// c\r\n05=[x]\r\n",
                  same_text(3, "05", "FA05", 1),
                  {2, 0, 1}},
        CheckCase{"ReplacedTextIsNoLongerTheSame",
                  "41=A\r\n42=A\r\n41=B\r\n",
                  given_again(3, "41", 1),
                  {2, 0, 1}},
        CheckCase{"LeadingSpace", "41= A\r\n", edge_space("starts"), {1, 0, 1}},
        CheckCase{"TrailingTab", "41=A\t\r\n", edge_space("ends"), {1, 0, 1}},
        CheckCase{"OnlySpacesAreMeant", "41=  \r\n", "", {1, 0, 0}},
        CheckCase{"RawByteToken", "41=<$42>\r\n", token("<$42>"), {1, 0, 1}},
        CheckCase{"CodeToken", "41=x<CODE F0>y\r\n", token("<CODE F0>"), {1, 0, 1}},
        CheckCase{"PairHeadToken", "41=<fa>\r\n", token("<fa>"), {1, 0, 1}},
        CheckCase{"AngleBracketsThatAreNoToken", "41=<b> <$4> <CODE> <$41) <4A\r\n", "", {1, 0, 0}},
        CheckCase{"EntryAfterASpace", " 41=A\r\n", comment_like_entry(1, "a space"), {0, 0, 1}},
        CheckCase{"EntryAfterATab", "\t41=A\r\n", comment_like_entry(1, "a tab"), {0, 0, 1}},
        CheckCase{"EntryAfterAMarkInsideTheFile",
                  "41=A\r\n\xEF\xBB\xBF"
                  "42=B\r\n",
                  comment_like_entry(2, "an invisible byte-order mark (bytes EF BB BF)"),
                  {1, 0, 1}},
        CheckCase{"EntryAfterASecondMark",
                  "\xEF\xBB\xBF\xEF\xBB\xBF"
                  "41=A\r\n",
                  comment_like_entry(1, "an invisible byte-order mark (bytes EF BB BF)"),
                  {0, 0, 1}},
        CheckCase{"IndentedCommentIsNoEntry", "  # 41=A\r\n\t GZ=x\r\n", "", {0, 0, 0}},
        CheckCase{"FindingsInLineOrderEqualTextsLast",
                  "41=A\r\nGZ=x\r\n42=A\r\n41=A\r\n43=\r\n",
                  not_hex("GZ", 2) + given_again(4, "41", 1) + empty_value(5, "43") +
                      same_text(4, "41", "42", 3),
                  {2, 2, 2}}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// The table the check describes from the loader's reports is the table the dump builds without
// them, slot for slot: for random and hostile texts, whole and in pieces.
class SameTableBothWays : public testing::Test {
 protected:
  // The dump loads the text once, whole, through TestContext. The check reads the same text in the
  // given pieces, and its tables must match the dump's byte for byte.
  void expect_same(const std::string& text, size_t piece) {
    TestContext dump;
    dump.set_table(text);
    (void)checker_.run(text, piece);
    const CharacterTable& built = dump.ctx->table;
    const TableCheck& check = *checker_.check;
    // memcmp covers the whole arrays, so bytes after each text's end must match as well as the
    // texts themselves.
    ASSERT_EQ(std::memcmp(check.described.length, built.length, sizeof built.length), 0);
    ASSERT_EQ(std::memcmp(check.described.text, built.text, sizeof built.text), 0);
    // For loaded, only the text array is compared.
    ASSERT_EQ(std::memcmp(check.loaded.text, built.text, sizeof built.text), 0);
    // A slot counts as an entry exactly when its length is non-zero, which is how the check's
    // entry count must come out.
    const auto entries = static_cast<uint32_t>(std::count_if(
        built.length, built.length + kSlotCount, [](uint8_t length) { return length != 0; }));
    ASSERT_EQ(checker_.counts.entries, entries);
  }

  // Reused across expect_same calls, which relies on each run starting afresh.
  Checker checker_;
};

// Pieces of table text that the loader treats in different ways.
const std::string kPieces[] = {"41",
                               "FA05",
                               "0041",
                               "00FFFF",
                               "010000",
                               "GZ",
                               "4",
                               "=",
                               "==",
                               "A",
                               "\xC3\xA9",
                               "\xE3\x81\x82",
                               " ",
                               "\t",
                               "\r",
                               "\n",
                               "\r\n",
                               std::string(1, '\0'),
                               "\x1A",
                               "\xEF\xBB\xBF",
                               "\xFF\xFE",
                               "//",
                               "#",
                               "<$41>",
                               std::string(30, 'v'),
                               std::string(70, 'w'),
                               "\x80"};

TEST_F(SameTableBothWays, RandomTablesOfHostilePieces) {
  // A fixed seed makes the same 300 tables on every run, so a failure can be repeated.
  std::mt19937 random(20261211);
  constexpr int kTables = 300;
  constexpr int kMaxPieces = 120;
  for (int n = 0; n < kTables; ++n) {
    std::string text;
    // Zero pieces is possible and gives an empty table.
    const int pieces = std::uniform_int_distribution<int>(0, kMaxPieces)(random);
    for (int i = 0; i < pieces; ++i) {
      const size_t pick = std::uniform_int_distribution<size_t>(0, std::size(kPieces) - 1)(random);
      // End-of-text marks are rarer, so that most tables go on past their first.
      if (kPieces[pick] == "\x1A" && random() % 8 != 0) continue;
      text += kPieces[pick];
    }
    // Drawn every time, even when unused, so each table's pieces depend only on the seed and the
    // index.
    const size_t piece = std::uniform_int_distribution<size_t>(1, 9)(random);
    SCOPED_TRACE("table " + std::to_string(n));
    // Even-numbered tables are checked whole, and odd-numbered ones in pieces of 1 to 9 bytes.
    expect_same(text, n % 2 == 0 ? SIZE_MAX : piece);
  }
}

TEST_F(SameTableBothWays, RandomBytes) {
  std::mt19937 random(7);
  for (int n = 0; n < 100; ++n) {
    // Lengths run from 0 to 2000 bytes of any value, including zero bytes, CR and the mark bytes.
    std::string text(std::uniform_int_distribution<size_t>(0, 2000)(random), '\0');
    for (char& c : text)
      c = static_cast<char>(random() % 256);
    SCOPED_TRACE("bytes " + std::to_string(n));
    // Every third text is checked whole, and the rest in 5-byte pieces.
    expect_same(text, n % 3 == 0 ? SIZE_MAX : 5);
  }
}

TEST_F(SameTableBothWays, EveryKeyOnceAndAgain) {
  std::string text;
  for (uint32_t key = 0; key < kSlotCount; ++key) {
    char line[40];
    // Each key is written twice, first with four digits and then with eight. The second line
    // replaces t0 to t6 with u0 to u4. The longest pair, FFFF=t6 and 0000FFFF=u4 with their CR
    // LFs, is 22 bytes and fits the buffer.
    std::snprintf(line, sizeof line, "%04X=t%X\r\n%08X=u%X\r\n", key, key % 7, key, key % 5);
    text += line;
  }
  expect_same(text, SIZE_MAX);
  // Each key is counted once, although it is given on two lines. The warnings are one given-again
  // per key, plus one same-text warning for every key except the first holder of each of the five
  // texts u0 to u4.
  EXPECT_EQ(checker_.counts.entries, kSlotCount);
  // Every key is given twice; u0 to u4 each stand for many codes.
  EXPECT_EQ(checker_.counts.warnings, kSlotCount + kSlotCount - 5);
}

TEST_F(SameTableBothWays, WideTextsLoadWhatTheDumpLoads) {
  // A UTF-16 text with a mark: the check loads nothing, just as the dump does.
  expect_same(BYTES("\xFF\xFE"
                    "4\0"
                    "1\0=\0A\0\r\0\n\0"),
              SIZE_MAX);
  // Zero bytes without a mark, fed one byte at a time, so that any encoding guess has to work
  // across feeds.
  expect_same(BYTES("41\0=\0A\0\r\0\n\0"), 1);
}

// A second check starts from nothing: no key, line or mark of the first survives.
TEST(TableCheck, EachCheckStartsAfresh) {
  Checker checker;
  (void)checker.run("41=A\r\n42=B\x1Ax\r\n");
  // If anything from the first run survived, 41=C would draw a given-again warning and 43=B a
  // same-text warning, and the report would not be the bare summary.
  EXPECT_EQ(checker.run("41=C\r\n43=B\r\n"), summary(2, 0, 0));
  (void)checker.run(
      BYTES("\xFF\xFE"
            "4\0"));
  EXPECT_EQ(checker.run("41=C\r\n"), summary(1, 0, 0));
}

}  // namespace
}  // namespace quorin::test
