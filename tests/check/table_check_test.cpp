/*
 * Tests the table check by feeding table text to a TableCheck and comparing the report it writes,
 * and the counts it returns, with expected text built by the helper functions below. Checker runs
 * one check: script_begin, check_begin, check_feed for each piece, check_end, then script_flush,
 * collecting the report in a string sink. Each parameterised case is checked twice: once for the
 * exact report and counts, and once to show that splitting the input into small pieces gives the
 * same report. SameTableBothWays compares the table the check reconstructs with the table a
 * TestContext builds from the same bytes, for crafted and random input. Separate tests cover
 * report order, report forms, the cap on shown findings, a large table, status and reuse of one
 * checker.
 */
#include "check/table_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "rom/game.h"
#include "rom/rom_check.h"
#include "support/cases.h"
#include "support/memory_workspace.h"

namespace quorin::test {
namespace {

// A check and its report, on the heap (megabytes).
struct Checker {
  // One TableCheck and one ScriptWriter serve every run of this Checker, so each call to run
  // relies on check_begin and script_begin to reset them; EachCheckStartsAfresh and the reuse in
  // PiecesOfAnySizeGiveTheSameReport depend on that.
  std::unique_ptr<TableCheck> check = std::make_unique<TableCheck>();
  std::unique_ptr<ScriptWriter> out = std::make_unique<ScriptWriter>();
  // Receives the bytes the writer flushes; run returns its contents as the report.
  StringSink sink;
  // Counts from the most recent check_end; tests read them after run returns.
  CheckCounts counts{};

  // Checks text, handed over in pieces of at most `piece` bytes; returns the report.
  std::string run(const std::string& text, size_t piece = SIZE_MAX,
                  ReportForm form = ReportForm::kLines) {
    // Without this clear, a second run on the same Checker would return the previous report
    // followed by the new one.
    sink.bytes.clear();
    // The writer is bound to the sink before check_begin, which names the file "t.txt" (the name
    // every expected line begins with) and fixes the report form for this run.
    script_begin(*out, sink);
    check_begin(*check, "t.txt", *out, form);
    // Steps through the text `piece` bytes at a time; with 10 bytes and piece 3 it feeds 3, 3, 3
    // and then 1 byte. With the default SIZE_MAX the whole text goes in one call, and for empty
    // text check_feed is never called, so check_end alone must report the empty file.
    for (size_t at = 0; at < text.size(); at += piece) {
      // Clamps the last piece to the bytes that remain.
      const size_t n = std::min(piece, text.size() - at);
      check_feed(*check, reinterpret_cast<const uint8_t*>(text.data() + at), n);
    }
    // The summary that heads the report carries totals that are known only once every byte has
    // been fed.
    counts = check_end(*check);
    // The report is complete in the sink only after a successful flush; a failed flush fails the
    // test here instead of leaving a cut report.
    EXPECT_TRUE(script_flush(*out));
    return sink.bytes;
  }
};

// Builds the summary line of the kLines form; summary(1, 0, 2) gives "t.txt: 1 entry, 0 errors, 2
// warnings" followed by CR LF.
std::string summary(uint32_t entries, uint32_t errors, uint32_t warnings) {
  // Only a count of exactly 1 takes the singular, so a count of 0 reads "0 errors".
  auto count = [](uint32_t n, const char* one, const char* many) {
    return std::to_string(n) + (n == 1 ? one : many);
  };
  return "t.txt: " + count(entries, " entry, ", " entries, ") +
         count(errors, " error, ", " errors, ") + count(warnings, " warning", " warnings") + "\r\n";
}

// One table case: the braced name given first in each case belongs to NamedCase, followed by the
// input bytes, the expected findings and the expected counts.
struct CheckCase : NamedCase {
  std::string text;
  std::string findings;  // the report's lines after the summary, each ending in CR LF
  // Expected result of check_end; its three fields are also used to build the expected summary, so
  // the summary and the counts cannot disagree in a passing case.
  CheckCounts counts;
};

// Fixture for the parameterised cases; every suite instantiated on it runs both tests below for
// each of its cases.
class TableCheckCases : public testing::TestWithParam<CheckCase> {};

// Exact string equality means a missing finding, an extra finding or a change in order fails the
// case.
TEST_P(TableCheckCases, ReportsTheSummaryAndExactlyTheFinding) {
  const CheckCase& c = GetParam();
  Checker checker;
  // The expected report is the summary built from the case's own counts, followed by its findings
  // exactly as written.
  EXPECT_EQ(checker.run(c.text),
            summary(c.counts.entries, c.counts.errors, c.counts.warnings) + c.findings);
  EXPECT_EQ(checker.counts.entries, c.counts.entries);
  EXPECT_EQ(checker.counts.errors, c.counts.errors);
  EXPECT_EQ(checker.counts.warnings, c.counts.warnings);
}

// Byte-order marks, line ends and byte-order patterns split at every offset give the same report.
TEST_P(TableCheckCases, PiecesOfAnySizeGiveTheSameReport) {
  const CheckCase& c = GetParam();
  Checker checker;
  // The report for the whole text in one piece serves as the reference for the split runs.
  const std::string whole = checker.run(c.text);
  // A piece size of 1 puts a boundary between every pair of bytes; sizes 3 and 7 hand over several
  // bytes at once, so a pattern can begin in the middle of one piece and end in the next.
  for (size_t piece : {size_t{1}, size_t{3}, size_t{7}})
    EXPECT_EQ(checker.run(c.text, piece), whole) << "pieces of " << piece;
}

// Builds a string of exactly n bytes, keeping embedded NUL bytes that construction from a plain C
// string would stop at.
std::string bytes(const char* text, size_t n) {
  return std::string(text, n);
}
// sizeof of a string literal counts its closing NUL, so subtracting 1 gives its length with any
// embedded NULs included; BYTES("4\0") is two bytes. The literals passed to it are split after
// "\0" so that a following digit is not read as part of an octal escape.
#define BYTES(literal) bytes(literal, sizeof literal - 1)

// Finding about the whole file when its encoding uses units wider than one byte; because it
// concerns the whole file, it has no line number after the file name.
std::string wide(const char* encoding) {
  return std::string("t.txt: error: the file is saved as ") + encoding +
         ", which the dump cannot read, so no entry of it is loaded; save it as UTF-8 in your "
         "editor and check it again\r\n";
}

// The line-1 form of the finding for a line that starts with a letter or digit but has no '='.
const std::string kNoEquals =
    "t.txt:1: error: this line starts with a letter or digit but has no '=', so the dump ignores "
    "it; write it as KEY=TEXT (for example 41=A), or start it with # if it is a comment\r\n";
// The line-1 form of the finding for a space or tab before '='.
const std::string kSpaceBeforeEquals =
    "t.txt:1: error: there is a space or tab between the key and '=', so the dump ignores this "
    "line; write the key and '=' with nothing between them, for example 41=A, not 41 = A\r\n";

// `characters` is the length of the key before '=': "041=A" gives 3 and "123456789=A" gives 9.
std::string odd_width(int characters, int line = 1) {
  return "t.txt:" + std::to_string(line) + ": error: the key before '=' has " +
         std::to_string(characters) +
         " characters, but a key has 2, 4, 6 or 8 hexadecimal digits, so the dump ignores this "
         "line; write the key with leading zeros, for example 0041 instead of 041\r\n";
}

// `key` is quoted as the report shows it; the KeyNotHexadecimalShownPrintable case expects byte 01
// to appear as '?', so "4\x01" is shown as "4?".
std::string not_hex(const std::string& key, int line = 1) {
  return "t.txt:" + std::to_string(line) + ": error: the key \"" + key +
         "\" is not a hexadecimal number (only 0-9 and A-F may stand before '='), so the dump "
         "ignores this line; correct the key, or start the line with # if it is a comment\r\n";
}

// Fixed to the key "010000" on the first line, the one case that uses it.
const std::string kAboveFfff =
    "t.txt:1: error: the key \"010000\" is above FFFF, the largest code a table can hold, so the "
    "dump ignores this line; check the key's digits\r\n";
// Used when the text is longer than 39 bytes and the 39th byte ends a character; with 40
// single-byte 'v' characters the first 39 are kept whole.
const std::string kCut =
    "t.txt:1: error: the text is longer than 39 bytes and the dump keeps only its first 39; "
    "shorten the text (a letter with an accent takes 2 bytes, most other characters outside "
    "English take 3)\r\n";
// Used when the cut at 39 bytes leaves half a character: 38 'v' followed by C3 A9 is 40 bytes, so
// the kept 39th byte is C3 without its continuation byte.
const std::string kCutInsideCharacter =
    "t.txt:1: error: the text is longer than 39 bytes and the dump keeps only its first 39, which "
    "cuts a character in two and leaves a broken one at the end; shorten the text (a letter with "
    "an accent takes 2 bytes, most other characters outside English take 3)\r\n";
// The line-1 form of the finding for a NUL byte inside a text that has something before it.
const std::string kNul =
    "t.txt:1: error: the text holds a zero byte (NUL) and the dump keeps only what stands before "
    "it; delete that byte (an editor may show it as NUL or not at all)\r\n";
// Expected only when something other than line ends follows the mark;
// EndOfTextMarkFollowedByLineEndsOnly expects no finding for a mark followed by nothing but CR LF.
const std::string kEndOfTextOnLine2 =
    "t.txt:2: error: this line holds an end-of-file mark (byte 1A); the dump stops reading there "
    "and ignores everything after it; delete that byte\r\n";

// A file that gives no code a text, and one without a byte.
const std::string kNothingLoaded =
    "t.txt: error: no code gets a text from this file, and the dump writes every code as a token "
    "such as <$41>; write one entry a line, starting with its key, for example 41=A\r\n";
// Used only for a file of zero bytes; a file with bytes that loads nothing gets kNothingLoaded
// instead.
const std::string kEmptyFile =
    "t.txt: error: the file is empty, so no code gets a text from it, and the dump writes every "
    "code as a token such as <$41>; write one entry a line, starting with its key, for example "
    "41=A\r\n";

// `earlier` is the line whose text this line replaces; a key written with different widths, such
// as 41 and 0041, counts as the same code.
std::string given_again(int line, const std::string& key, int earlier) {
  return "t.txt:" + std::to_string(line) + ": warning: code " + key +
         " was already given a text on line " + std::to_string(earlier) +
         "; this line replaces it (the later line wins); delete the line you do not want\r\n";
}

// `other` is the code that had the text first and `first` is its line;
// ReplacedTextIsNoLongerTheSame shows that texts are compared as they stand after every
// replacement, not as first written.
std::string same_text(int line, const std::string& key, const std::string& other, int first) {
  return "t.txt:" + std::to_string(line) + ": warning: code " + key +
         " has the same text as code " + other + " (line " + std::to_string(first) +
         "), so the insertion tool cannot tell the two apart when it reads the script back; give "
         "one of them a different text\r\n";
}

// `where` is "starts" or "ends", completing the sentence "the text starts with a space or tab".
std::string edge_space(const char* where, int line = 1) {
  return "t.txt:" + std::to_string(line) + ": warning: the text " + where +
         " with a space or tab, which the dump keeps as part of it; delete it unless you mean "
         "it\r\n";
}

// `shown` is the token-like text exactly as it appears in the value, such as "<$42>".
std::string token(const std::string& shown) {
  return "t.txt:1: warning: the text contains \"" + shown +
         "\", which looks like a token the dump writes for a code without a text, so the "
         "insertion tool cannot tell the two apart; use other brackets, such as [ ]\r\n";
}

// `what` names the invisible or stray characters in front of the key, for example "a tab" or "a
// no-break space".
std::string comment_like_entry(int line, const char* what) {
  return "t.txt:" + std::to_string(line) +
         ": warning: this line looks like an entry but starts with " + what +
         ", so the dump reads it as a comment; delete what stands before the key, or start the "
         "line with # if it is meant as a comment\r\n";
}

// Common prefix of a finding about one line, such as "t.txt:3: error: ".
std::string at_line(int line, const char* severity) {
  return "t.txt:" + std::to_string(line) + ": " + severity + ": ";
}

// An editor's line inside one of the loader's, named by the loader's line.
std::string swallowed_after_cr(int line, const std::string& shown) {
  // `shown` is the text after the lone CR, which the dump folds into the line that holds the CR.
  return at_line(line, "error") + "\"" + shown +
         "\" follows a CR without LF on this line: your editor shows it as a line of its own, "
         "but only LF ends a line for the dump, so it reads it as part of this line and it is "
         "lost; end the line before it with CR LF, or save the file with CR LF line ends\r\n";
}

// The same, in a file whose lines are named as an editor numbers them.
std::string swallowed_line(int line) {
  // Names the line as an editor counts it, so a file with CR-only line ends gets one of these for
  // each line the dump swallowed.
  return at_line(line, "error") +
         "the line end before this line is not read as one by the dump (only LF ends a line for "
         "it), so it reads this line as part of the line before and it is lost; save the file "
         "with CR LF line ends\r\n";
}

// `how` says what the dump makes of the file: with no LF at all the whole file is read as one
// line, and otherwise everything up to each LF forms one line.
std::string cr_only_file(const char* how) {
  return std::string(
             "t.txt: error: most lines of this file end in a CR alone (as old Mac editors save "
             "them), but only LF ends a line for the dump: ") +
         how +
         ", so the entries of the lines after the first are lost; save the file with CR LF line "
         "ends (the line numbers here are the ones your editor shows)\r\n";
}

// Finding about the whole file for LF CR line ends; LfCrLineEnds pairs it with swallowed_line
// findings on the editor's odd lines after the first.
const std::string kLfCrFile =
    "t.txt: error: the lines of this file end in LF CR, the reverse of CR LF: the dump ends a "
    "line at the LF and reads the CR as the start of the next one, which makes it a comment, so "
    "every entry after the first line is lost; save the file with CR LF line ends (the line "
    "numbers here are the ones your editor shows, with an empty line after each line)\r\n";
// A warning rather than an error, because the entries load as intended and only the line numbers
// shift; OneCrCrLfLineIsEnoughForTheWarning expects it even for a single such line.
const std::string kCrCrLfFile =
    "t.txt: warning: some lines of this file end in CR CR LF, one CR too many, which an editor "
    "may show as an empty line after each of them; the dump reads the entries as meant, but the "
    "line numbers here count one line for each CR CR LF; save the file with CR LF line ends\r\n";

std::string wide_loading(const char* encoding, const std::string& what) {
  return std::string("t.txt: error: the file is saved as ") + encoding +
         ", which the dump cannot read: it takes the bytes as they stand and loads " + what +
         "; save it as UTF-8 in your editor and check it again\r\n";
}

// Used both when the key's digits and when its '=' are full-width; FullWidthDigits and
// FullWidthEquals expect the same text.
std::string full_width(int line) {
  return at_line(line, "error") +
         "the key or its '=' is typed in full-width characters (as a Japanese input method "
         "types them), which the dump does not read as a key, so it ignores this line; type the "
         "key and '=' in half-width (plain ASCII), for example 41=A\r\n";
}

// `written` is the key as typed, such as "0x45", and `digits` is the form the dump accepts, such
// as "45".
std::string notation(int line, const std::string& written, const std::string& digits) {
  return at_line(line, "error") + "the key is written \"" + written +
         "\", but the dump reads only hexadecimal digits before '=', so it ignores this line; "
         "write the key as " +
         digits + ", with '=' right after it\r\n";
}

// `mark` is the quote character shown in parentheses.
std::string quoted(int line, const std::string& mark) {
  return at_line(line, "error") + "the line starts with a quote mark (" + mark +
         "), as a spreadsheet saves a cell that holds a comma, so the dump reads it as a "
         "comment; delete the quote marks, or save the table as plain text from a text editor\r\n";
}

// `what` names the character that stands where '=' belongs, such as "','" or "a tab".
std::string separator(int line, const std::string& key, const std::string& what) {
  return at_line(line, "error") + "the key " + key + " is followed by " + what +
         " instead of '=', so the dump ignores this line; write the key, '=' and the text with "
         "nothing between them, for example 41=A\r\n";
}

// `first` and `second` are the two bytes of the key as hex, such as "80" and "81" for key 8081;
// only keys whose first byte is FA or FD are looked up as pairs.
std::string never_looked_up(int line, const std::string& key, const std::string& first,
                            const std::string& second) {
  return at_line(line, "error") + "code " + key +
         " is never looked up: the dump reads two bytes as one code only after FA or FD (as in "
         "FA05), and reads " +
         first + " and " + second +
         " one at a time, so this entry is never used; give the codes entries of two digits "
         "each, or delete the line\r\n";
}

// Applies when a key that already has a text is given an empty value later; the code then has no
// entry at all.
std::string emptied(int line, const std::string& key, int earlier) {
  return at_line(line, "warning") + "code " + key + " was given a text on line " +
         std::to_string(earlier) +
         "; this line, with nothing after '=', removes it (the later line wins), so the code "
         "has no entry; delete the line you do not want\r\n";
}

// Applies to a NUL right after '=', which leaves the code without an entry; a NUL later in the
// text gets kNul instead.
std::string nul_first(int line, const std::string& key) {
  return at_line(line, "error") +
         "the text starts with a zero byte (NUL), and the dump keeps only what stands before it, "
         "which is nothing, so code " +
         key + " gets no entry; delete that byte (an editor may show it as NUL or not at all)\r\n";
}

// `shown` is the part of the text from the comment-like mark to the end of the value, such as "//
// capital A".
std::string comment_in_text(int line, const std::string& shown) {
  return at_line(line, "warning") + "the text goes on with \"" + shown +
         "\", which looks like a comment, but the dump keeps everything after '=' as the text, "
         "comments too; put the comment on a line of its own that starts with // or #\r\n";
}

// `shown` is the part of the text that looks like a second entry, such as "42=B".
std::string entry_in_text(int line, const std::string& shown) {
  return at_line(line, "warning") + "the text goes on with \"" + shown +
         "\", which looks like another entry, but the dump keeps everything after the first '=' "
         "as this line's text; put each entry on a line of its own\r\n";
}

// Applies to a text whose first byte is '='; "3D==" in EqualsTypedTwice is not warned about, so
// the check does not warn about every doubled '='.
std::string equals_first(int line) {
  return at_line(line, "warning") +
         "the text starts with '=' (the line has two '=' after the key), and the dump keeps it "
         "as part of the text; delete one '=' unless you mean it\r\n";
}

// `what` names the character, such as "zero-width space (U+200B)" or "control character (byte
// 0B)".
std::string invisible(int line, const std::string& what) {
  return at_line(line, "warning") + "the text holds an invisible " + what +
         ", which the dump copies into the script as it is; delete it (an editor may not show "
         "it at all)\r\n";
}

// Encoding names passed to not_utf8, not_utf8_among_utf8 and the cut cases.
const char* const kWestern =
    "a one-byte encoding such as Windows-1252 or Latin-1 (Western European)";
// The Shift-JIS name used in the same findings.
const char* const kShiftJis = "Shift-JIS (Japanese)";

// Used when no text of the file seems to be UTF-8; the among_utf8 form below takes over once some
// text of the file is UTF-8.
std::string not_utf8(int line, const char* coding) {
  return at_line(line, "warning") + "the text is not UTF-8; it seems to be in " + coding +
         "; the dump copies texts byte for byte, so the script will be in that encoding too; "
         "save the table as UTF-8, unless your insertion tool expects exactly that encoding\r\n";
}

// `first_utf8` is the line of the first text that is UTF-8, which need not be the first entry (see
// NotUtf8NamesTheFirstTextInUtf8).
std::string not_utf8_among_utf8(int line, const char* coding, int first_utf8) {
  return at_line(line, "warning") + "the text is not UTF-8; it seems to be in " + coding +
         ", although other texts of this file are UTF-8 (the first on line " +
         std::to_string(first_utf8) +
         "); the dump copies texts byte for byte, so the script would mix two encodings; write "
         "this text in UTF-8 too\r\n";
}

// `splits` adds the clause about a broken last character, and `advice` fits the encoding the text
// seems to be in, so the same cut reads differently in UTF-8, Shift-JIS or a one-byte encoding.
std::string cut(int line, bool splits, const std::string& advice) {
  return at_line(line, "error") +
         "the text is longer than 39 bytes and the dump keeps only its first 39" +
         (splits ? ", which cuts a character in two and leaves a broken one at the end" : "") +
         "; shorten the text (" + advice + ")\r\n";
}

// Table text in UTF-16 without a byte-order mark.
std::string utf16(const std::u16string& text, bool little_endian) {
  // No byte-order mark is written, so the result imitates a UTF-16 file saved without one.
  std::string bytes;
  // Each code unit becomes two bytes; u'A' (0x0041) becomes 41 00 in little-endian order and 00 41
  // in big-endian order.
  for (char16_t unit : text) {
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    bytes += little_endian ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

// The advice of both findings about a table saved as rich text.
const std::string kPlainTextAdvice =
    "save it as plain text (in TextEdit on a Mac: Format, Make Plain Text) and check it again\r\n";
// Used when the RTF file loads no entry at all; rich_text_loads covers RTF whose lines happen to
// form entries.
const std::string kRichText =
    "t.txt: error: the file is saved as rich text (RTF), which the dump cannot read, so no entry "
    "of it is loaded; " +
    kPlainTextAdvice;

// `entries` is the count phrase, such as "2 entries", and `first` names where the first of them
// stands.
std::string rich_text_loads(const std::string& entries, const std::string& first) {
  return "t.txt: error: the file is saved as rich text (RTF), which the dump cannot read: it "
         "takes the formatting codes as they stand and loads " +
         entries + " that are not what the file shows (" + first + "); " + kPlainTextAdvice;
}

// A table as a word processor saves it in rich-text mode: the format's header, then each line of
// the table ending in a backslash before its line end. It holds mistakes the check would find in a
// plain table too (a key given twice), which the finding about the whole file leaves unsaid.
const std::string kRichTextTable =
    "{\\rtf1\\ansi\\ansicpg1252\n"
    "{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;}\n"
    "\\f0\\fs24 \\cf0 41=A\\\n"
    "42=B\\\n"
    "42=C\\\n"
    "43= D}";

// One byte over the 39 the dump keeps, so the text is always cut.
const std::string kValue40 = std::string(40, 'v');
// Leaves room for exactly one more byte before the limit, so a two-byte character added after it
// straddles the cut and a one-byte character does not.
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

// Findings from single lines and simple files. CleanTable counts 10 entries: 00 to 05, 07, FA,
// FA05 and 0000FA06 (as FA06); its "; 06" line and its indented line are comments, "00= " keeps a
// text of spaces alone without a warning, and the final 1A mark with nothing after it is not
// reported. In ErrorsThenWarningsInLineOrder, 41 counts once though given twice, and "43=" adds no
// entry, so there are 2 entries.
INSTANTIATE_TEST_SUITE_P(
    Findings, TableCheckCases,
    testing::Values(
        CheckCase{{"CleanTable"}, kCleanTable, "", {10, 0, 0}},
        CheckCase{{"EmptyFile"}, "", kEmptyFile, {0, 1, 0}},
        CheckCase{{"Utf16LittleEndianWithMark"},
                  BYTES("\xFF\xFE"
                        "4\0"
                        "1\0=\0A\0\r\0\n\0"),
                  wide("UTF-16 (little-endian)"),
                  {0, 1, 0}},
        CheckCase{{"Utf16BigEndianWithMark"},
                  BYTES("\xFE\xFF\0"
                        "4\0"
                        "1\0=\0A\0\r\0\n"),
                  wide("UTF-16 (big-endian)"),
                  {0, 1, 0}},
        CheckCase{{"Utf32LittleEndianWithMark"},
                  BYTES("\xFF\xFE\0\0"
                        "4\0\0\0"
                        "1\0\0\0=\0\0\0"),
                  wide("UTF-32 (little-endian)"),
                  {0, 1, 0}},
        CheckCase{{"Utf32BigEndianWithMark"},
                  BYTES("\0\0\xFE\xFF\0\0\0"
                        "4\0\0\0"
                        "1\0\0\0="),
                  wide("UTF-32 (big-endian)"),
                  {0, 1, 0}},
        CheckCase{{"Utf16LittleEndianWithoutMark"},
                  BYTES("4\0"
                        "1\0=\0A\0\r\0\n\0"
                        "4\0"
                        "2\0"),
                  wide("UTF-16 (little-endian)"),
                  {0, 1, 0}},
        CheckCase{{"Utf16BigEndianWithoutMark"},
                  BYTES("\0"
                        "4\0"
                        "1\0=\0A\0\r\0\n"),
                  wide("UTF-16 (big-endian)"),
                  {0, 1, 0}},
        CheckCase{{"Utf32LittleEndianWithoutMark"},
                  BYTES("4\0\0\0"
                        "1\0\0\0=\0\0\0"),
                  wide("UTF-32 (little-endian)"),
                  {0, 1, 0}},
        CheckCase{{"Utf32BigEndianWithoutMark"},
                  BYTES("\0\0\0"
                        "4\0\0\0"
                        "1\0\0\0="),
                  wide("UTF-32 (big-endian)"),
                  {0, 1, 0}},
        CheckCase{{"RichTextThatLoadsNothing"},
                  "{\\rtf1\\ansi\n{\\fonttbl\\f0\\fswiss Helvetica;}\n\\f0\\fs24 41=A}",
                  kRichText,
                  {0, 1, 0}},
        // Each line of the table ends in a backslash before its line end: the dump loads the
        // lines that start with their key, backslash and all.
        CheckCase{{"RichTextThatLoadsEntries"},
                  kRichTextTable,
                  rich_text_loads("2 entries", "the first is code 42, on line 4"),
                  {2, 1, 0}},
        CheckCase{{"RichTextThatLoadsOneEntry"},
                  "{\\rtf1\\ansi\n\\f0 41=A\\\n42=B}",
                  rich_text_loads("1 entry", "code 42, on line 3"),
                  {1, 1, 0}},
        CheckCase{{"NoEquals"}, "Table of the game\r\n", kNothingLoaded + kNoEquals, {0, 2, 0}},
        CheckCase{
            {"SpacesAroundEquals"}, "41 = A\r\n", kNothingLoaded + kSpaceBeforeEquals, {0, 2, 0}},
        CheckCase{{"OddKeyWidth"}, "041=A\r\n", kNothingLoaded + odd_width(3), {0, 2, 0}},
        CheckCase{{"KeyTooLong"}, "123456789=A\r\n", kNothingLoaded + odd_width(9), {0, 2, 0}},
        CheckCase{{"KeyNotHexadecimal"}, "GZ=x\r\n", kNothingLoaded + not_hex("GZ"), {0, 2, 0}},
        CheckCase{{"KeyNotHexadecimalShownPrintable"},
                  BYTES("4\x01=x\r\n"),
                  kNothingLoaded + not_hex("4?"),
                  {0, 2, 0}},
        CheckCase{{"KeyAboveFfff"}, "010000=x\r\n", kNothingLoaded + kAboveFfff, {0, 2, 0}},
        CheckCase{{"ValueCutAtThirtyNine"}, "41=" + kValue40 + "\r\n", kCut, {1, 1, 0}},
        CheckCase{{"ValueCutInsideACharacter"},
                  "41=" + kValue38 + "\xC3\xA9\r\n",
                  kCutInsideCharacter,
                  {1, 1, 0}},
        CheckCase{{"TokenCutAtThirtyNineIsNoToken"},
                  "41=" + kValue38.substr(2) + "<4A>\r\n",
                  kCut,
                  {1, 1, 0}},
        CheckCase{{"ThirtyNineBytesAreKept"}, "41=" + kValue38 + "x\r\n", "", {1, 0, 0}},
        CheckCase{{"ValueCutByNul"}, BYTES("41=A\0B\r\n"), kNul, {1, 1, 0}},
        CheckCase{
            {"ValueCutByLoneCarriageReturn"}, "41=A\rB\r\n", swallowed_after_cr(1, "B"), {1, 1, 0}},
        CheckCase{{"TextAfterEndOfTextMark"},
                  "41=A\r\n42=B\x1A\r\n43=C\r\n",
                  kEndOfTextOnLine2,
                  {2, 1, 0}},
        CheckCase{
            {"EndOfTextMarkFollowedByLineEndsOnly"}, "41=A\r\n42=B\x1A\r\n\x1A", "", {2, 0, 0}},
        CheckCase{{"EmptyValueIsNoEntryAndNoMistake"}, "41=\r\n42=B\r\nC5=\r\n", "", {1, 0, 0}},
        CheckCase{{"EmptyValueOfAPairKey"}, "FA05=\r\nFA=[item]", "", {1, 0, 0}},
        CheckCase{{"KeyGivenAgain"}, "41=A\r\n0041=B\r\n", given_again(2, "41", 1), {1, 0, 1}},
        CheckCase{{"SameTextTwice"}, "41=A\r\n42=A\r\n", same_text(2, "42", "41", 1), {2, 0, 1}},
        CheckCase{{"SameTextAsAPairKey"},
                  "FA05=[x]\r\n// c\r\n05=[x]\r\n",
                  same_text(3, "05", "FA05", 1),
                  {2, 0, 1}},
        CheckCase{{"ReplacedTextIsNoLongerTheSame"},
                  "41=A\r\n42=A\r\n41=B\r\n",
                  given_again(3, "41", 1),
                  {2, 0, 1}},
        CheckCase{{"LeadingSpace"}, "41= A\r\n", edge_space("starts"), {1, 0, 1}},
        CheckCase{{"TrailingTab"}, "41=A\t\r\n", edge_space("ends"), {1, 0, 1}},
        CheckCase{{"OnlySpacesAreMeant"}, "41=  \r\n", "", {1, 0, 0}},
        CheckCase{{"RawByteToken"}, "41=<$42>\r\n", token("<$42>"), {1, 0, 1}},
        CheckCase{{"CodeToken"}, "41=x<CODE F0>y\r\n", token("<CODE F0>"), {1, 0, 1}},
        CheckCase{{"PairHeadToken"}, "41=<fa>\r\n", token("<fa>"), {1, 0, 1}},
        CheckCase{
            {"AngleBracketsThatAreNoToken"}, "41=<b> <$4> <CODE> <$41) <4A\r\n", "", {1, 0, 0}},
        CheckCase{{"EntryAfterASpace"},
                  " 41=A\r\n",
                  kNothingLoaded + comment_like_entry(1, "a space"),
                  {0, 1, 1}},
        CheckCase{{"EntryAfterATab"},
                  "\t41=A\r\n",
                  kNothingLoaded + comment_like_entry(1, "a tab"),
                  {0, 1, 1}},
        CheckCase{{"EntryAfterAMarkInsideTheFile"},
                  "41=A\r\n\xEF\xBB\xBF"
                  "42=B\r\n",
                  comment_like_entry(2, "an invisible byte-order mark (bytes EF BB BF)"),
                  {1, 0, 1}},
        CheckCase{
            {"EntryAfterASecondMark"},
            "\xEF\xBB\xBF\xEF\xBB\xBF"
            "41=A\r\n",
            kNothingLoaded + comment_like_entry(1, "an invisible byte-order mark (bytes EF BB BF)"),
            {0, 1, 1}},
        CheckCase{
            {"IndentedCommentIsNoEntry"}, "  # 41=A\r\n\t GZ=x\r\n", kNothingLoaded, {0, 1, 0}},
        CheckCase{{"ErrorsThenWarningsInLineOrder"},
                  "41=A\r\nGZ=x\r\n42=A\r\n41=A\r\n43=\r\n",
                  not_hex("GZ", 2) + given_again(4, "41", 1) + same_text(4, "41", "42", 3),
                  {2, 1, 2}}),
    CaseName());

// Mistakes that change what the dump loads and that only the whole file, the raw bytes or the
// lines an editor shows reveal; each on the line where it stands, with its cause.
INSTANTIATE_TEST_SUITE_P(
    HiddenMistakes, TableCheckCases,
    testing::Values(
        CheckCase{{"Utf16LittleEndianWithoutMarkJapaneseCommentFirst"},
                  utf16(u"// \u30C6\u30FC\u30D6\u30EB\r\n41=A\r\n42=B\r\n", true),
                  wide("UTF-16 (little-endian)"),
                  {0, 1, 0}},
        CheckCase{{"Utf16LittleEndianWithoutMarkKanaFirst"},
                  utf16(u"\u304B\u306A\r\n41=A\r\n", true),
                  wide("UTF-16 (little-endian)"),
                  {0, 1, 0}},
        CheckCase{{"Utf16BigEndianWithoutMarkKanaFirst"},
                  utf16(u"\u3042\u3044\u3046\r\n41=A\r\n42=B\r\n", false),
                  wide("UTF-16 (big-endian)"),
                  {0, 1, 0}},
        // Two code units of ASCII: the least that counts; the last byte decides.
        CheckCase{{"Utf16TwoUnitsOfAscii"},
                  BYTES("\x41\x00\x42\x00"),
                  wide("UTF-16 (little-endian)"),
                  {0, 1, 0}},
        CheckCase{{"ZeroPatternBrokenInTheLastByteOnly"},
                  BYTES("\x41\x00\x42\x43"),
                  kNothingLoaded + kNoEquals,
                  {0, 2, 0}},
        CheckCase{{"Utf16WithAMarkWhoseBytesFormAnEntry"},
                  BYTES("\xFF\xFE\x23\x00\x0A\x62\x31\x3D\x41\x00\x0D\x00\x0A\x00"),
                  wide_loading("UTF-16 (little-endian)",
                               "1 entry that the file does not mean (code B1, on line 2)"),
                  {1, 1, 0}},
        CheckCase{{"CrOnlyLineEndsAfterAComment"},
                  "// font\r41=A\r42=B\r",
                  cr_only_file("it reads the whole file as one line") + swallowed_line(2) +
                      swallowed_line(3),
                  {0, 3, 0}},
        CheckCase{{"CrOnlyLineEndsNameLinesAsAnEditor"},
                  "// a\r41=A\n42= A\r43=B",
                  cr_only_file("it reads all lines up to an LF as one line") + swallowed_line(2) +
                      swallowed_line(4) + edge_space("starts", 3),
                  {1, 3, 1}},
        CheckCase{{"LoneCrEndsACommentLine"},
                  "# note\r41=A\r\n42=B\r\n",
                  swallowed_after_cr(1, "41=A"),
                  {1, 1, 0}},
        CheckCase{{"LfCrLineEnds"},
                  "41=A\n\r42=B\n\r43=C\n\r",
                  kLfCrFile + swallowed_line(3) + swallowed_line(5),
                  {1, 3, 0}},
        CheckCase{{"NulBeforeAKey"},
                  BYTES("\0"
                        "41=A\r\n42=B\r\n"),
                  comment_like_entry(1, "an invisible zero byte (NUL)"),
                  {1, 0, 1}},
        CheckCase{{"IdeographicSpaceBeforeAKey"},
                  "42=B\r\n\xE3\x80\x80"
                  "41=A\r\n",
                  comment_like_entry(2, "a full-width space (U+3000)"),
                  {1, 0, 1}},
        CheckCase{{"NoBreakSpaceBeforeAKey"},
                  "42=B\r\n\xC2\xA0"
                  "41=A\r\n",
                  comment_like_entry(2, "a no-break space"),
                  {1, 0, 1}},
        CheckCase{{"ZeroWidthSpaceBeforeAKey"},
                  "42=B\r\n\xE2\x80\x8B"
                  "41=A\r\n",
                  comment_like_entry(2, "an invisible zero-width character (such as U+200B)"),
                  {1, 0, 1}},
        CheckCase{{"SixtyTwoSpacesBeforeAKey"},
                  "42=B\r\n" + std::string(62, ' ') + "41=A\r\n",
                  comment_like_entry(2, "a space"),
                  {1, 0, 1}},
        CheckCase{{"FullWidthDigits"},
                  "42=B\r\n\xEF\xBC\x94\xEF\xBC\x91=A\r\n",
                  full_width(2),
                  {1, 1, 0}},
        CheckCase{{"FullWidthEquals"},
                  "42=B\r\n41\xEF\xBC\x9D"
                  "A\r\n",
                  full_width(2),
                  {1, 1, 0}},
        CheckCase{{"KeysInOtherNotations"},
                  "41=A\r\n$42=B\r\n<$43>=C\r\n[44]=D\r\n0x45=E\r\n",
                  notation(2, "$42", "42") + notation(3, "<$43>", "43") +
                      notation(4, "[44]", "44") + notation(5, "0x45", "45"),
                  {1, 4, 0}},
        CheckCase{{"SpreadsheetSavedAsCsv"}, "41=A\r\n\"42=B, b\"\r\n", quoted(2, "\""), {1, 1, 0}},
        CheckCase{{"ColumnsInsteadOfEquals"},
                  "41=A\r\n42,B\r\n43\tC\r\n",
                  separator(2, "42", "','") + separator(3, "43", "a tab"),
                  {1, 2, 0}},
        CheckCase{{"CommentsAfterTheText"},
                  "41=A // capital A\r\nF0=[LINE] ; break\r\n42=B # note\r\n",
                  comment_in_text(1, "// capital A") + comment_in_text(2, "; break") +
                      comment_in_text(3, "# note"),
                  {3, 0, 3}},
        CheckCase{{"TwoEntriesOnOneLine"},
                  "41=A 42=B\r\n43=C\t0044=D\r\n",
                  entry_in_text(1, "42=B") + entry_in_text(2, "0044=D"),
                  {2, 0, 2}},
        CheckCase{{"EqualsTypedTwice"}, "41==A\r\n3D==\r\n", equals_first(1), {2, 0, 1}},
        CheckCase{{"InvisibleCharactersInTexts"},
                  "41=A\x0B\r\n42=B\xE2\x80\x8B\r\n43=\xEF\xBB\xBF"
                  "C\r\n",
                  invisible(1, "control character (byte 0B)") +
                      invisible(2, "zero-width space (U+200B)") +
                      invisible(3, "byte-order mark (bytes EF BB BF)"),
                  {3, 0, 3}},
        CheckCase{{"FullWidthSpaceAtATextsEnd"},
                  "41=\xE3\x81\x82\xE3\x80\x80\r\n00=\xE3\x80\x80\r\n42=\xC2\xA0!\r\n",
                  at_line(1, "warning") +
                      "the text ends with a full-width space (U+3000), which the dump keeps as "
                      "part of it; delete it unless you mean it\r\n",
                  {3, 0, 1}},
        CheckCase{{"PairsTheDumpNeverLooksUp"},
                  "8081=th\r\nF405=[wait5]\r\n41=A\r\n",
                  never_looked_up(1, "8081", "80", "81") + never_looked_up(2, "F405", "F4", "05"),
                  {3, 2, 0}},
        CheckCase{{"OnlyComments"}, "// font\r\n# none yet\r\n", kNothingLoaded, {0, 1, 0}},
        CheckCase{{"Latin1Texts"},
                  "41=caf\xE9\r\n42=B\r\n43=\xE8\r\n",
                  not_utf8(1, kWestern) + not_utf8(3, kWestern),
                  {3, 0, 2}},
        CheckCase{{"ShiftJisTexts"},
                  "41=\x82\xA0\r\n42=\x82\xA2\r\n43=\x83\x41\r\n",
                  not_utf8(1, kShiftJis) + not_utf8(2, kShiftJis) + not_utf8(3, kShiftJis),
                  {3, 0, 3}},
        CheckCase{{"OneTextNotUtf8AmongUtf8"},
                  "41=\xC3\xA9\r\n42=caf\xE9\r\n43=\xC3\xA8\r\n",
                  not_utf8_among_utf8(2, kWestern, 1),
                  {3, 0, 1}},
        // The first text in UTF-8 is named, not the first entry, even when it comes later.
        CheckCase{{"NotUtf8NamesTheFirstTextInUtf8"},
                  "41=A\r\n42=caf\xE9\r\n43=\xC3\xA8\r\n44=\xC3\xA9t\xC3\xA9\r\n",
                  not_utf8_among_utf8(2, kWestern, 3),
                  {4, 0, 1}},
        // A cut text in UTF-8 is told about UTF-8, whatever the file's other texts seem to be in.
        CheckCase{{"CutUtf8TextAmongOneByteTexts"},
                  "41=" + std::string(36, 'v') + "\xC3\xA9xx\r\n42=caf\xE9\r\n",
                  cut(1, false,
                      "a letter with an accent takes 2 bytes, most other characters outside "
                      "English take 3") +
                      not_utf8_among_utf8(2, kWestern, 1),
                  {2, 1, 1}},
        CheckCase{
            {"CutInShiftJis"},
            "41=" + std::string(38, 'v') + "\x82\xA0\r\n",
            cut(1, true, "in Shift-JIS kana and kanji take 2 bytes each") + not_utf8(1, kShiftJis),
            {1, 1, 1}},
        CheckCase{
            {"EmptiedByALaterLine"}, "41=A\r\n41=\r\n42=B\r\n", emptied(2, "41", 1), {1, 0, 1}},
        CheckCase{{"KeyFfHasTheSameTextAsFe"},
                  "FE=A\r\nFF=A\r\n",
                  same_text(2, "FF", "FE", 1),
                  {2, 0, 1}},
        CheckCase{{"KeyFfGivenAgain"}, "FF=A\r\nFF=B\r\n", given_again(2, "FF", 1), {1, 0, 1}}),
    CaseName());

// A file that is no table gets one finding that names what it is, and no other.
std::string not_a_table(const std::string& what, const std::string& advice) {
  // `what` names the kind of file detected, and `advice` says what to do with it; the expected
  // report holds only this finding, whatever the file's bytes would load.
  return "t.txt: error: this file is " + what +
         ", not a table, so what the dump would load from it means nothing; " + advice + "\r\n";
}

// Advice shared by several not_a_table findings.
const std::string kCheckTheTables =
    "check the two table files (table_dump.txt and table_intro.txt)";

// A Game Boy ROM of `size` zero bytes whose header passes: the checksum of 25 zero bytes is 0xE7.
std::string game_boy_rom(size_t size) {
  // All other bytes stay zero, so the only nonzero byte is the stored checksum.
  std::string rom(size, '\0');
  rom[kHeaderChecksumAt] = '\xE7';
  return rom;
}

// Files of other kinds. AScript still counts 1 entry because its line "41=[LINE]" loads as it
// would in a table, and ATableThatStartsLikeAPictureName is reported only as a table: "BMP=x" gets
// the key-width error while 41 loads.
INSTANTIATE_TEST_SUITE_P(
    NotATable, TableCheckCases,
    testing::Values(
        CheckCase{{"TheGamesRom"},
                  game_boy_rom(kWholeRomSize),
                  not_a_table("a Game Boy ROM",
                              "give it to the dump as the ROM, and " + kCheckTheTables + " here"),
                  {0, 1, 0}},
        CheckCase{{"AShorterGameBoyRom"},
                  game_boy_rom(0x8000),
                  not_a_table("a Game Boy ROM", "give the game's ROM to the dump as the ROM, and " +
                                                    kCheckTheTables + " here"),
                  {0, 1, 0}},
        CheckCase{{"AZipArchive"},
                  BYTES("PK\x03\x04\x14\0\0\0\x08\0table_dump.txt"),
                  not_a_table("a ZIP archive (or another compressed archive)",
                              "unpack it first, and check the table files it holds"),
                  {0, 1, 0}},
        CheckCase{{"APicture"},
                  BYTES("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR"),
                  not_a_table("a picture", kCheckTheTables + " instead"),
                  {0, 1, 0}},
        // A script's lines that look like entries load as the dump would load them: the count
        // says what the dump would make of it.
        CheckCase{{"AScript"},
                  "#VAR(Table, TABLE)\r\n#ADDTBL(\"quorin_table.txt\", Table)\r\n\r\n41=[LINE]\r\n",
                  not_a_table("a script that quorin-dump wrote (or the base of one)",
                              "the dump writes scripts through the tables: " + kCheckTheTables +
                                  " instead; to check an edited script before it goes into the "
                                  "game, run quorin-dump with CHECK_TEXT and the ROM in the folder "
                                  "that holds text"),
                  {1, 1, 0}},
        // A header that passes by chance does not make a UTF-16 table a ROM.
        CheckCase{{"Utf16TableWhoseBytesPassTheChecksum"},
                  [] {
                    // Builds a little-endian UTF-16 table that repeats "41=A" with CR LF at least
                    // until the header region is covered.
                    std::string text;
                    // The loop stops only once the text is at least kFileHeadSize bytes long, so
                    // the header checksum can be computed over a full header.
                    while (text.size() < kFileHeadSize)
                      text += BYTES(
                          "4\0"
                          "1\0"
                          "=\0"
                          "A\0"
                          "\r\0"
                          "\n\0");
                    // Stores the computed header checksum in its slot so the ROM header test
                    // passes by construction; the expected finding is still the UTF-16 one, so
                    // detecting the wide encoding must win over the header match.
                    text[kHeaderChecksumAt] = static_cast<char>(
                        header_checksum(reinterpret_cast<const uint8_t*>(text.data())));
                    // The lambda is called right away, so the case receives these bytes as its
                    // input text.
                    return text;
                  }(),
                  wide("UTF-16 (little-endian)"),
                  {0, 1, 0}},
        // A table is checked as a table, whatever it starts with.
        CheckCase{
            {"ATableThatStartsLikeAPictureName"}, "BMP=x\r\n41=A\r\n", odd_width(3), {1, 1, 0}}),
    CaseName());

// The summary line comes first, then the errors, then the warnings, each in the order of their
// lines: the order every front end shows.
TEST(TableCheck, SummaryThenErrorsThenWarnings) {
  // A fresh Checker, with the default kLines form.
  Checker checker;
  EXPECT_EQ(checker.run("41=A\r\n41= B\r\nTable\r\n42=C\r\nGZ=x\r\n"),
            summary(2, 2, 2) +
                "t.txt:3: error: this line starts with a letter or digit but has no '=', so the "
                "dump ignores it; write it as KEY=TEXT (for example 41=A), or start it with # if "
                "it is a comment\r\n" +
                not_hex("GZ", 5) + given_again(2, "41", 1) + edge_space("starts", 2));
}

// For a person's window, the name once above the summary and the findings; for a front end that
// names the file and counts itself, the findings alone. The same findings in the same order.
TEST(TableCheck, FormsForAWindowAndForAFrontEnd) {
  // Gives one error on the third line and two warnings on the second, so both forms must list the
  // later line's error before the earlier line's warnings.
  const std::string text = "41=A\r\n41= B\r\nTable\r\n";
  // In both forms below, each finding begins with "- line N:" in place of the file name and colon.
  const std::string findings =
      "- line 3: error: this line starts with a letter or digit but has no '=', so the dump "
      "ignores it; write it as KEY=TEXT (for example 41=A), or start it with # if it is a "
      "comment\r\n"
      "- line 2: warning: code 41 was already given a text on line 1; this line replaces it (the "
      "later line wins); delete the line you do not want\r\n"
      "- line 2: warning: the text starts with a space or tab, which the dump keeps as part of it; "
      "delete it unless you mean it\r\n";
  // One Checker runs all three forms in turn, so each run also shows that changing the form
  // between runs leaves no trace.
  Checker checker;
  // The window form puts the file name on a line of its own and the summary, without the name, on
  // the next line.
  EXPECT_EQ(checker.run(text, SIZE_MAX, ReportForm::kWindow),
            "t.txt\r\n1 entry, 1 error, 2 warnings\r\n" + findings);
  // With no name and no summary, the findings-only form is exactly the findings.
  EXPECT_EQ(checker.run(text, SIZE_MAX, ReportForm::kFindingsOnly), findings);
  // The counts are still returned in the findings-only form, so a caller that writes its own
  // totals can take them from check_end.
  EXPECT_EQ(checker.counts.errors, 1u);
  EXPECT_EQ(checker.counts.warnings, 2u);
  // A finding about the whole file names no line.
  EXPECT_EQ(checker.run("", SIZE_MAX, ReportForm::kWindow),
            "t.txt\r\n0 entries, 1 error, 0 warnings\r\n- error: the file is empty, so no code "
            "gets a text from it, and the dump writes every code as a token such as <$41>; write "
            "one entry a line, starting with its key, for example 41=A\r\n");
}

// Lines that are fine, or whose one mistake gets one finding with its true cause.
INSTANTIATE_TEST_SUITE_P(
    NoFalseAlarms, TableCheckCases,
    testing::Values(
        CheckCase{{"CrCrLfLineEndsLoadAsMeant"},
                  "41=A\r\r\n// c\r\r\n42=B\r\r\n43=\r\r\n",
                  kCrCrLfFile,
                  {2, 0, 1}},
        // One such line is enough to shift the line numbers after it.
        CheckCase{{"OneCrCrLfLineIsEnoughForTheWarning"},
                  "41=A\r\n42=B\r\r\n43=C\r\n",
                  kCrCrLfFile,
                  {3, 0, 1}},
        CheckCase{{"TextsThatStandForTheirOwnCode"},
                  "41=<$41>\r\nF4=<CODE F4>\r\nFA=<FA>\r\nfd05=<FD><$05>\r\n50=<BE>\r\n",
                  "",
                  {5, 0, 0}},
        // The first and the last one-byte key, as the intro writes them: their own token.
        CheckCase{
            {"BoundaryKeysThatStandForTheirOwnByte"}, "00=<$00>\r\nFF=<$FF>\r\n", "", {2, 0, 0}},
        CheckCase{
            {"NulRightAfterEquals"}, BYTES("41=\0B\r\n42=C\r\n"), nul_first(1, "41"), {1, 1, 0}},
        CheckCase{
            {"CrRightAfterEquals"}, "41=\rB\r\n42=C\r\n", swallowed_after_cr(1, "B"), {1, 1, 0}},
        CheckCase{{"NulsAtTheEndOfEntries"}, BYTES("41=A\0\r\n42=B\0\0"), "", {2, 0, 0}},
        CheckCase{{"ThreeAndFiveDigitKeys"},
                  "041==x\r\nFA005=[a=b]\r\n41=A\r\n",
                  odd_width(3, 1) + odd_width(5, 2),
                  {1, 2, 0}},
        CheckCase{{"CutOneByteCharacters"},
                  "41=" + std::string(38, 'v') + "\xE9\x92\r\n",
                  cut(1, false,
                      "in a one-byte encoding, as this file's seems to be, each character takes 1 "
                      "byte") +
                      not_utf8(1, kWestern),
                  {1, 1, 1}},
        CheckCase{{"CommentMarksThatAreText"},
                  "3B=;\r\n23=#\r\n2F=//\r\n41=C#\r\n42=No. #1\r\n",
                  "",
                  {5, 0, 0}}),
    CaseName());

// The table the check describes from the loader's reports is the table the dump builds without
// them, slot for slot: for random and hostile texts, whole and in pieces.
class SameTableBothWays : public testing::Test {
 protected:
  // Builds the dump's table from the text through TestContext, then runs the check on the same
  // text in pieces of `piece` bytes and compares the results slot for slot.
  void expect_same(const std::string& text, size_t piece) {
    TestContext dump;
    // The dump's loader is given the text directly; it never sees the pieces the check is fed.
    dump.set_table(text);
    (void)checker_.run(text, piece);
    // `built` is the table the dump's own loader produced; every comparison below uses it as the
    // reference.
    const CharacterTable& built = dump.ctx->table;
    const TableCheck& check = *checker_.check;
    // The check keeps two reconstructions: `described`, built from what it reports, and `loaded`.
    // Both must match the dump's table byte for byte, lengths included for `described`; ASSERT
    // stops at the first mismatch, so the trace names the failing input.
    ASSERT_EQ(std::memcmp(check.described.length, built.length, sizeof built.length), 0);
    ASSERT_EQ(std::memcmp(check.described.text, built.text, sizeof built.text), 0);
    ASSERT_EQ(std::memcmp(check.loaded.text, built.text, sizeof built.text), 0);
    // A slot with a nonzero length is an entry, so a code given an empty value counts as none, in
    // line with EmptyValueIsNoEntryAndNoMistake.
    const auto entries = static_cast<uint32_t>(std::count_if(
        built.length, built.length + kSlotCount, [](uint8_t length) { return length != 0; }));
    // The check's entry count must equal the number of filled slots.
    ASSERT_EQ(checker_.counts.entries, entries);
  }

  // Shared by every expect_same call of a test, so each call also checks that a new check starts
  // with no state from the one before.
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
  // A fixed seed, so a failing table is produced again on every run and can be found by its index.
  std::mt19937 random(20261211);
  // 300 tables of up to 120 pieces each, drawn from kPieces.
  constexpr int kTables = 300;
  constexpr int kMaxPieces = 120;
  for (int n = 0; n < kTables; ++n) {
    std::string text;
    // A table may have zero pieces, which covers the empty file.
    const int pieces = std::uniform_int_distribution<int>(0, kMaxPieces)(random);
    for (int i = 0; i < pieces; ++i) {
      // Picks each piece with equal probability.
      const size_t pick = std::uniform_int_distribution<size_t>(0, std::size(kPieces) - 1)(random);
      // End-of-text marks are rarer, so that most tables go on past their first.
      if (kPieces[pick] == "\x1A" && random() % 8 != 0) continue;
      // Pieces are joined with no separator, so keys, marks and line ends run into each other in
      // combinations no hand-written case lists.
      text += kPieces[pick];
    }
    // Piece sizes of 1 to 9 bytes for the odd-numbered tables; even-numbered tables are fed whole.
    const size_t piece = std::uniform_int_distribution<size_t>(1, 9)(random);
    // Names the table index in any failure message.
    SCOPED_TRACE("table " + std::to_string(n));
    expect_same(text, n % 2 == 0 ? SIZE_MAX : piece);
  }
}

// Random bytes of any value, up to 2000 per file; every third file is fed whole and the rest in
// pieces of 5 bytes.
TEST_F(SameTableBothWays, RandomBytes) {
  std::mt19937 random(7);
  for (int n = 0; n < 100; ++n) {
    // The length is drawn first and may be zero; the bytes are filled in by the loop below.
    std::string text(std::uniform_int_distribution<size_t>(0, 2000)(random), '\0');
    for (char& c : text)
      c = static_cast<char>(random() % 256);
    SCOPED_TRACE("bytes " + std::to_string(n));
    expect_same(text, n % 3 == 0 ? SIZE_MAX : 5);
  }
}

// Writes every key twice: first in four digits, then in eight. For key 0x41 (65) this gives
// "0041=t2" and then "00000041=u0", since 65 % 7 is 2 and 65 % 5 is 0, so the later u-text is the
// one that stays.
TEST_F(SameTableBothWays, EveryKeyOnceAndAgain) {
  std::string text;
  for (uint32_t key = 0; key < kSlotCount; ++key) {
    // 40 bytes are enough for both lines of a four-digit key together with the closing NUL.
    char line[40];
    std::snprintf(line, sizeof line, "%04X=t%X\r\n%08X=u%X\r\n", key, key % 7, key, key % 5);
    text += line;
  }
  // The whole text is fed in one piece.
  expect_same(text, SIZE_MAX);
  // Every slot ends up with an entry, including the keys the dump never looks up, since both
  // loaders fill those slots.
  EXPECT_EQ(checker_.counts.entries, kSlotCount);
  // Pairs are looked up only after FA and FD: every other key above FF is an error on both of its
  // lines. Each looked-up key is given twice; u0 to u4 each stand for many of the codes whose
  // text the dump writes (all looked-up keys but C3-EF, which stop it).
  const uint32_t looked_up = 0x100 + 2 * 0x100;
  // C3 to EF are 45 codes, so 768 - 45 = 723 codes have their text written.
  const uint32_t written = looked_up - (0xEF - 0xC3 + 1);
  // Each key that is not looked up is an error on each of its two lines.
  EXPECT_EQ(checker_.counts.errors, 2 * (kSlotCount - looked_up));
  // One given-again warning for each of the 768 looked-up keys, plus a same-text warning for each
  // written code after the first to hold each of u0 to u4: 768 + 723 - 5 = 1486.
  EXPECT_EQ(checker_.counts.warnings, looked_up + written - 5);
}

TEST_F(SameTableBothWays, WideTextsLoadWhatTheDumpLoads) {
  // UTF-16 with a mark, fed whole: the check must describe the same table the dump loads from
  // these bytes.
  expect_same(BYTES("\xFF\xFE"
                    "4\0"
                    "1\0=\0A\0\r\0\n\0"),
              SIZE_MAX);
  // Bytes with UTF-16-like zero patterns but no mark, fed one byte at a time, so detecting the
  // encoding cannot depend on seeing the bytes together.
  expect_same(BYTES("41\0=\0A\0\r\0\n\0"), 1);
}

// Findings about lines past kFindingsShownMax are counted, in the summary and in one closing
// line, but not written; the ones written are the first by line, also when a finding about an
// early line is found only at the end (two codes with the same text).
TEST(TableCheck, FindingsPastTheCapAreCountedInAClosingLine) {
  // Three findings past the cap, besides the warning about the second table line.
  constexpr size_t kPast = 3;
  // The two equal texts give a warning about the table's second line that is found only after
  // every line has been read.
  std::string text = "41=A\r\n42=A\r\n";
  for (size_t i = 0; i < kFindingsShownMax + kPast; ++i)
    text += "GZ=x\r\n";
  Checker checker;
  // Fed whole; the cap applies to what is written, not to what is counted.
  const std::string report = checker.run(text);
  // The first in the order they are written: errors, so the warning about line 2 is left out.
  std::string expected;
  for (size_t i = 0; i < kFindingsShownMax; ++i)
    expected += not_hex("GZ", static_cast<int>(i + 3));
  // The hidden count is kPast + 1: the three errors past the cap plus the warning; with kPast 3
  // the closing line says 4.
  expected += "t.txt: " + std::to_string(kPast + 1) + " more findings are not shown (at most " +
              std::to_string(kFindingsShownMax) +
              " are); correct the ones above and check the file again\r\n";
  // Every error is counted in the summary, including those not shown.
  const auto errors = static_cast<uint32_t>(kFindingsShownMax + kPast);
  EXPECT_EQ(report, summary(2, errors, 1) + expected);
  EXPECT_EQ(checker.counts.errors, errors);
}

// A table of 200,000 lines: every tenth a key that is not hexadecimal, the others cycling through
// the 768 codes the dump looks up, each with a text of its own. The counts follow from the rules;
// the time is only guarded against a blow-up here (docs/performance.md has the release figures).
TEST(TableCheck, TwoHundredThousandLines) {
  // Line i is a GZ line when i % 10 == 9, so 20,000 of the 200,000 lines are errors.
  constexpr size_t kLines = 200000;
  constexpr size_t kEvery = 10;
  // The 768 looked-up keys: 00 to FF, then FA00 to FAFF and FD00 to FDFF.
  std::vector<uint32_t> looked_up;
  for (uint32_t key = 0; key <= 0xFF; ++key)
    looked_up.push_back(key);
  for (uint32_t head : {0xFAu, 0xFDu}) {
    for (uint32_t second = 0; second <= 0xFF; ++second)
      looked_up.push_back(head << 8 | second);
  }
  std::string text;
  size_t entries = 0;
  // Each remaining line takes the next key in the cycle, so the 180,000 entry lines reach every
  // key and then repeat it.
  for (size_t i = 0; i < kLines; ++i) {
    if (i % kEvery == kEvery - 1) {
      text += "GZ=x\r\n";
      continue;
    }
    char line[32];
    // `entries` counts the lines written with a key, not the distinct keys; it ends at 180,000.
    const uint32_t key = looked_up[entries++ % looked_up.size()];
    // One-byte keys are written with two digits and pairs with four; each text carries the line
    // index, so no two texts are equal and no same-text warning arises.
    std::snprintf(line, sizeof line, key <= 0xFF ? "%02X=t%zu\r\n" : "%04X=t%zu\r\n", key, i);
    text += line;
  }
  Checker checker;
  // Only the check itself is timed; building the text is not.
  const auto start = std::chrono::steady_clock::now();
  const std::string report = checker.run(text);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  const auto errors = static_cast<uint32_t>(kLines / kEvery);
  // Every line with a key after the first 768 replaces an earlier one and gives one given-again
  // warning: 180,000 - 768 = 179,232.
  const auto warnings = static_cast<uint32_t>(entries - looked_up.size());
  // Repeated keys count once, so the entry count is 768.
  EXPECT_EQ(checker.counts.entries, looked_up.size());
  EXPECT_EQ(checker.counts.errors, errors);
  EXPECT_EQ(checker.counts.warnings, warnings);
  // Everything past the cap is counted in the closing line.
  const std::string closing = "t.txt: " + std::to_string(errors + warnings - kFindingsShownMax) +
                              " more findings are not shown (at most " +
                              std::to_string(kFindingsShownMax) +
                              " are); correct the ones above and check the file again\r\n";
  // rfind with position 0 checks that the report begins with the summary without scanning the
  // whole report.
  EXPECT_EQ(report.rfind(summary(static_cast<uint32_t>(looked_up.size()), errors, warnings), 0),
            0u);
  EXPECT_EQ(report.substr(report.size() - closing.size()), closing);
  // One line for the summary, one for each shown finding and one for the closing line.
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), kFindingsShownMax + 2);
  // Stores the time in the test's recorded properties so runs can be compared.
  RecordProperty(
      "milliseconds",
      static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
  // A generous bound that fails only on a blow-up in running time.
  EXPECT_LT(elapsed, std::chrono::seconds(20));
}

// Only errors and warnings make a file's status; a table of entries alone is clean.
TEST(TableCheck, StatusFollowsTheFindingsNotTheEntries) {
  // No entries and no findings is clean, so an empty count does not make a status with findings.
  EXPECT_EQ(check_status(CheckCounts{0, 0, 0}), kCheckClean);
  EXPECT_EQ(check_status(CheckCounts{768, 0, 0}), kCheckClean);
  EXPECT_EQ(check_status(CheckCounts{768, 1, 0}), kCheckFindings);
  EXPECT_EQ(check_status(CheckCounts{0, 0, 1}), kCheckFindings);
  EXPECT_EQ(check_status(CheckCounts{3, 2, 5}), kCheckFindings);
}

// A second check starts from nothing: no key, line or mark of the first survives.
TEST(TableCheck, EachCheckStartsAfresh) {
  // One Checker runs all four checks, so any state left over from a run would show up in the next
  // report.
  Checker checker;
  (void)checker.run("41=A\r\n42=B\x1Ax\r\n");
  // If state survived, 41 would be reported as given again, 43's text B would match the old 42,
  // and the old end-of-text mark could cut the new file; the report must be the summary alone.
  EXPECT_EQ(checker.run("41=C\r\n43=B\r\n"), summary(2, 0, 0));
  (void)checker.run(
      BYTES("\xFF\xFE"
            "4\0"));
  // After a run on a file with a UTF-16 mark, plain single-byte text must no longer be read as a
  // wide encoding.
  EXPECT_EQ(checker.run("41=C\r\n"), summary(1, 0, 0));
}

}  // namespace
}  // namespace quorin::test
