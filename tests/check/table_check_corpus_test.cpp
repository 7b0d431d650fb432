// Tables as translators write them, in the editors' encodings and line ends, each line marked as a
// mistake or as fine: every mistake gets a finding on its own line, no fine line gets one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "check/table_check.h"
#include "support/cases.h"
#include "support/memory_workspace.h"

namespace quorin::test {
namespace {

// How a table's lines are turned into the file's bytes.
enum class Encoding { kAsWritten, kUtf8Mark, kUtf16Le, kUtf16LeMark, kUtf16Be };

// Each line starts with its mark: "+ " fine, "! " a mistake that must be named on this line,
// "~ " lost with a mistake that another finding names (the line after an end-of-file mark).
struct CorpusTable : NamedCase {
  // Appended after every line, the last one included.
  const char* line_end;  // after every line, the last too
  // Applied to the whole joined text, so a byte-order mark appears once, before the first line.
  Encoding encoding;
  // True when the report holds a line naming the file with ": error: " or ": warning: " and no
  // line number.
  bool file_finding;  // a finding about the whole file is due
  // Each entry starts with a two-character mark and a space, which file_of strips.
  std::vector<std::string> lines;
};

// UTF-8 text as UTF-16 code units (the corpus holds no character beyond U+FFFF).
std::u16string utf16_units(const std::string& text) {
  // A lead byte of 0xE0 or more keeps its low four bits and reads three bytes, one of 0xC0 to 0xDF
  // keeps five bits and reads two, and each following byte adds its low six bits.
  std::u16string units;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    char32_t point = c;
    size_t length = 1;
    if (c >= 0xE0) {
      point = c & 0x0F;
      length = 3;
    } else if (c >= 0xC0) {
      point = c & 0x1F;
      length = 2;
    }
    // Assumes the sequence is complete; a truncated one would read past the text.
    for (size_t k = 1; k < length; ++k)
      point = point << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    units += static_cast<char16_t>(point);
    i += length;
  }
  return units;
}

std::string encode(const std::string& text, Encoding encoding) {
  // The mark U+FEFF goes in as the first unit, so it comes out as FF FE in little-endian order and
  // FE FF in big-endian order.
  auto wide = [&](bool little_endian, bool mark) {
    std::u16string units = utf16_units(text);
    if (mark) units.insert(units.begin(), u'\uFEFF');
    std::string bytes;
    for (char16_t unit : units) {
      const char low = static_cast<char>(unit & 0xFF);
      const char high = static_cast<char>(unit >> 8);
      bytes += little_endian ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
  };
  // kAsWritten keeps the bytes as typed, so corpus lines holding Windows-1252 or Shift JIS bytes
  // reach the checker unchanged.
  switch (encoding) {
    case Encoding::kAsWritten:
      break;
    case Encoding::kUtf8Mark:
      return "\xEF\xBB\xBF" + text;
    case Encoding::kUtf16Le:
      return wide(true, false);
    case Encoding::kUtf16LeMark:
      return wide(true, true);
    case Encoding::kUtf16Be:
      return wide(false, false);
  }
  return text;
}

// The number the checker gives the line at `index`: LF CR files are numbered as an editor shows
// them, with the CR's empty line after each line.
int line_number(const CorpusTable& t, size_t index) {
  const bool lf_cr = std::string(t.line_end) == "\n\r";
  return static_cast<int>(lf_cr ? 2 * index + 1 : index + 1);
}

std::string file_of(const CorpusTable& t) {
  std::string text;
  for (const std::string& line : t.lines)
    text += line.substr(2) + t.line_end;
  return encode(text, t.encoding);
}

struct Verdict {
  std::set<int> lines;  // lines with a finding
  bool file_finding = false;
};

// Runs the check on the bytes under the name "t.txt" and keeps the report text for the trace. It
// then reads the report one line at a time: ":" followed by a digit right after the name gives a
// line finding, and ": error: " or ": warning: " gives a finding on the whole file.
Verdict check(const std::string& bytes, std::string* report) {
  auto check = std::make_unique<TableCheck>();
  auto out = std::make_unique<ScriptWriter>();
  StringSink sink;
  script_begin(*out, sink);
  (void)check_table_text(*check, "t.txt", reinterpret_cast<const uint8_t*>(bytes.data()),
                         bytes.size(), *out);
  // The flush must succeed before sink.bytes holds the whole report; the check's own return value
  // is ignored, since the verdict comes from the report alone.
  EXPECT_TRUE(script_flush(*out));
  *report = sink.bytes;
  Verdict verdict;
  size_t start = 0;
  while (start < report->size()) {
    // Each report line is taken up to its CR LF.
    const size_t end = report->find("\r\n", start);
    const std::string line = report->substr(start, end - start);
    start = end + 2;
    // Skips the file name's length; every report line is taken to start with "t.txt".
    const std::string rest = line.substr(std::string("t.txt").size());
    // rfind with position 0 tests whether rest starts with the given text.
    if (rest.rfind(": error: ", 0) == 0 || rest.rfind(": warning: ", 0) == 0) {
      verdict.file_finding = true;
    } else if (rest.size() > 1 && rest[0] == ':' &&
               std::isdigit(static_cast<unsigned char>(rest[1]))) {
      // stoi stops at the first non-digit, so ":12: error" gives 12.
      verdict.lines.insert(std::stoi(rest.substr(1)));
    }
  }
  return verdict;
}

// Totals over the whole corpus, shown at the end.
struct Tally {
  // Count of '!' lines across all cases.
  int mistakes = 0;
  // Line findings that fall on a '!' line.
  int found = 0;
  // Count of line findings across all cases, whether or not they fall on a mistake.
  int findings = 0;
  int on_mistakes = 0;
};
// Accumulates over every corpus case of the suite and is printed once, by TearDownTestSuite.
Tally g_tally;

class CheckCorpus : public testing::TestWithParam<CorpusTable> {
 public:
  // Runs after the suite's last case, so the totals cover the whole corpus.
  static void TearDownTestSuite() {
    std::printf("corpus: %d of %d mistakes named on their line; %d of %d findings on mistakes\n",
                g_tally.found, g_tally.mistakes, g_tally.on_mistakes, g_tally.findings);
  }
};

TEST_P(CheckCorpus, EveryMistakeOnItsLineAndNoFineLineNamed) {
  const CorpusTable& t = GetParam();
  std::string report;
  const Verdict verdict = check(file_of(t), &report);
  SCOPED_TRACE(report);
  std::set<int> mistakes;
  std::set<int> lost;
  for (size_t i = 0; i < t.lines.size(); ++i) {
    const char mark = t.lines[i][0];
    // A line without a valid mark stops the case, since its meaning would be unknown.
    ASSERT_TRUE(mark == '+' || mark == '!' || mark == '~') << t.lines[i];
    // Line numbers follow the checker's numbering, not the entry's index.
    if (mark == '!') mistakes.insert(line_number(t, i));
    if (mark == '~') lost.insert(line_number(t, i));
  }
  // Every mistake must be named on its line.
  for (int line : mistakes)
    EXPECT_TRUE(verdict.lines.count(line) == 1) << "mistake not named: line " << line;
  // Every named line must be a mistake, so a finding on a '+' or '~' line fails the case.
  for (int line : verdict.lines)
    EXPECT_TRUE(mistakes.count(line) == 1) << "finding on a line that is fine: line " << line;
  // The case must get a whole-file finding exactly when it expects one.
  EXPECT_EQ(verdict.file_finding, t.file_finding);
  // Totals are added even when the expectations above failed, so the printed summary reflects
  // every case.
  g_tally.mistakes += static_cast<int>(mistakes.size());
  g_tally.findings += static_cast<int>(verdict.lines.size());
  for (int line : verdict.lines) {
    g_tally.on_mistakes += mistakes.count(line) != 0 ? 1 : 0;
    g_tally.found += mistakes.count(line) != 0 ? 1 : 0;
  }
}

// Line ends shared by the cases; the odd ones ("\r", "\n\r", "\r\r\n") are written inline.
const char* const kCrLf = "\r\n";
const char* const kLf = "\n";

// Each case is joined by file_of and checked as "t.txt". Worked example: LfCrFromAConversion has
// '!' at indices 1, 3 and 4, which are numbered 3, 7 and 9 because of its LF CR ends. The UTF-16
// cases, the CR-only, LF CR and CR CR LF files, and the two tables without a single plain entry
// expect a finding on the whole file.
INSTANTIATE_TEST_SUITE_P(
    Tables, CheckCorpus,
    testing::Values(
        CorpusTable{{"EnglishFontNotepad"},
                    kCrLf,
                    Encoding::kAsWritten,
                    false,
                    {"+ // Quorin main table",
                     "+ // letters",
                     "+ 00= ",
                     "+ 01=A",
                     "+ 02=B",
                     "+ 03=C",
                     "+ 1B=a",
                     "+ 1C=b",
                     "+ 3F=.",
                     "+ 40=,",
                     "+ 41=!",
                     "+ 42=?",
                     "+ ",
                     "+ // control codes",
                     "+ F0=[LINE]",
                     "+ F1=[END1]",
                     "+ F4=[WAIT]",
                     "+ FE=[PAGE]",
                     "+ FF=[END]",
                     "+ FA=[ITEM]",
                     "+ FA01=[Potion]",
                     "+ FD00=[Hero]"}},
        CorpusTable{{"HandTypedOnLinux"},
                    kLf,
                    Encoding::kAsWritten,
                    false,
                    {"+ # typed in vim", "+ 01=A", "! 02 = B", "! 03= C", "+ 04=D", "! 4G=E",
                     "+ 05=F", "! 05=F", "! 06=G ", "+ 07=H", "! Table continues below",
                     "! 09=I 0A=J", "! 0B==K", "+ 08=I", "+ 4a=j", "+ 4B=k"}},
        CorpusTable{{"FrenchUtf8WithMark"},
                    kCrLf,
                    Encoding::kUtf8Mark,
                    false,
                    {"+ // accents", "+ 60=\xC3\xA0", "+ 61=\xC3\xA9", "+ 62=\xC3\xA8",
                     "+ 63=\xC3\xAA", "+ 64=\xC3\xA7", "! 65=\xC3\xB4 // o circonflexe",
                     "+ 66=\xC5\x93", "! 70=Voulez-vous vraiment quitter la partie ?", "+ 71=Oui",
                     "+ 72=Non", "+ F0=[LIGNE]"}},
        CorpusTable{{"FrenchWindows1252"},
                    kCrLf,
                    Encoding::kAsWritten,
                    false,
                    {"+ // table fran\xE7"
                     "aise",
                     "+ 01=A", "+ 02=B", "! 60=\xE0", "! 61=\xE9", "! 62=\xE8", "! 63=\xEA",
                     "! 64=\xE7", "! 70=caf\xE9", "+ F0=[LIGNE]"}},
        CorpusTable{{"GermanMixedEncodings"},
                    kCrLf,
                    Encoding::kAsWritten,
                    false,
                    {"+ 01=A", "+ 60=\xC3\xA4", "+ 61=\xC3\xB6", "! 62=\xFC", "+ 63=\xC3\x9F",
                     "+ 64=Stra\xC3\x9F"
                     "e"}},
        CorpusTable{
            {"JapaneseUtf8"},
            kCrLf,
            Encoding::kAsWritten,
            false,
            {"+ // \xE3\x81\xB2\xE3\x82\x89\xE3\x81\x8C\xE3\x81\xAA", "+ 01=\xE3\x81\x82",
             "+ 02=\xE3\x81\x84", "+ 03=\xE3\x81\x86", "! \xEF\xBC\x90\xEF\xBC\x94=\xE3\x81\x88",
             "! \xE3\x80\x80"
             "05=\xE3\x81\x8A",
             "+ 06=\xE3\x81\x8B", "! 0A=\xE3\x81\x93\xE3\x80\x80", "+ 0B=\xE3\x80\x80",
             "! 8081=\xE3\x81\x8D\xE3\x82\x83", "! 07\xEF\xBC\x9D\xE3\x81\x8F", "+ 08=\xE3\x81\x91",
             "! 09=\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF\xE3"
             "\x80\x81\xE3\x81\x8A\xE5\x85\x83\xE6\xB0\x97\xE3\x81\xA7\xE3\x81\x99\xE3"
             "\x81\x8B\xE3\x81\xAD\xEF\xBC\x9F"}},
        CorpusTable{{"JapaneseShiftJis"},
                    kCrLf,
                    Encoding::kAsWritten,
                    false,
                    {"+ // \x82\xD0\x82\xE7\x82\xAA\x82\xC8", "! 01=\x82\xA0", "! 02=\x82\xA2",
                     "! 03=\x82\xA4", "! 04=\x83\x41", "! 05=\x83\x43", "+ F0=[LINE]"}},
        CorpusTable{{"JapaneseUtf16WithoutMark"},
                    kCrLf,
                    Encoding::kUtf16Le,
                    true,
                    {"+ // \xE3\x83\x86\xE3\x83\xBC\xE3\x83\x96\xE3\x83\xAB", "+ 01=\xE3\x81\x82",
                     "+ 02=\xE3\x81\x84", "+ F0=[LINE]"}},
        CorpusTable{{"Utf16BigEndianKanaFirst"},
                    kCrLf,
                    Encoding::kUtf16Be,
                    true,
                    {"+ \xE3\x81\x8B\xE3\x81\xAA", "+ 01=\xE3\x81\x82", "+ 02=\xE3\x81\x84"}},
        CorpusTable{{"Utf16WindowsUnicode"},
                    kCrLf,
                    Encoding::kUtf16LeMark,
                    true,
                    {"+ 01=A", "+ 02=B", "+ 03=C"}},
        CorpusTable{{"OldMacEditorCommentFirst"},
                    "\r",
                    Encoding::kAsWritten,
                    true,
                    {"+ // table from an old Mac", "! 01=A", "! 02=B", "+ // controls",
                     "! F0=[LINE]", "! FF=[END]"}},
        CorpusTable{{"OldMacEditorEntryFirst"},
                    "\r",
                    Encoding::kAsWritten,
                    true,
                    {"+ 01=A", "! 02=B", "! 03=C", "+ ", "! 04=D"}},
        CorpusTable{{"LfCrFromAConversion"},
                    "\n\r",
                    Encoding::kAsWritten,
                    true,
                    {"+ 01=A", "! 02=B", "+ // comment", "! 03=C", "! F0=[LINE]"}},
        CorpusTable{{"CrCrLfFromAConversion"},
                    "\r\r\n",
                    Encoding::kAsWritten,
                    true,
                    {"+ // doubled CR", "+ 01=A", "+ 02=B", "+ 03=", "+ F0=[LINE]"}},
        CorpusTable{{"StrayCrInsideLines"},
                    kCrLf,
                    Encoding::kAsWritten,
                    false,
                    {"+ 01=A", "! // note\r02=B", "+ 03=C", "! 04=D\r05=E", "+ 06=F\r// ok"}},
        CorpusTable{{"SpreadsheetExport"},
                    kCrLf,
                    Encoding::kAsWritten,
                    false,
                    {"+ 01=A", "! \"02=B, b\"", "! \"03=C, c\"", "+ 04=D", "! 05,E", "! 06\tF"}},
        CorpusTable{
            {"KeysFromOtherTools"},
            kLf,
            Encoding::kAsWritten,
            false,
            {"+ 01=A", "! $02=B", "! 0x03=C", "! <$04>=D", "! [05]=E", "! 06h=F", "+ 07=G"}},
        CorpusTable{{"CommentsAfterTexts"},
                    kCrLf,
                    Encoding::kAsWritten,
                    false,
                    {"+ 01=A", "! F0=[LINE] // line break", "! F4=[WAIT] ; waits a key",
                     "! FF=[END] # end", "+ 3B=;", "+ 23=#", "+ 2F=/", "+ 02=No. #1"}},
        CorpusTable{
            {"ControlCodesAndTokens"},
            kCrLf,
            Encoding::kAsWritten,
            false,
            {"+ F0=[LINE]", "+ F4=<CODE F4>", "+ FA=<FA>", "+ FD05=<FD><$05>", "+ 41=<$41>",
             "+ 50=<BE>", "! 51=<$52>", "! F405=[wait5]", "+ FA05=[sword]", "! F9=<CODE F0>"}},
        CorpusTable{
            {"PlaceholdersForUnknownCodes"},
            kCrLf,
            Encoding::kAsWritten,
            false,
            {"+ 01=A", "+ 02=B", "+ A0=", "+ A1=", "+ A2=", "+ C3=", "+ C4=", "+ F5=", "+ F6="}},
        CorpusTable{{"InvisibleBytes"},
                    kCrLf,
                    Encoding::kAsWritten,
                    false,
                    {"+ 01=A",
                     "! \xC2\xA0"
                     "02=B",
                     "! \xE2\x80\x8B"
                     "03=C",
                     std::string("! ") + '\0' + "04=D", std::string("+ 05=E") + '\0',
                     std::string("! 06=") + '\0' + "F",
                     "! \xEF\xBB\xBF"
                     "07=G",
                     "! 08=H\x07", "+ 09=\xC2\xA0!"}},
        CorpusTable{{"IndentedLines"},
                    kCrLf,
                    Encoding::kAsWritten,
                    false,
                    {"+ 01=A", "+    // indented note", "+ \t# tabbed note", "!    02=B",
                     "! " + std::string(70, ' ') + "03=C", "+ 04=D"}},
        CorpusTable{{"TextsAtTheirEdges"},
                    kCrLf,
                    Encoding::kAsWritten,
                    false,
                    {"+ 00= ", "+ 20=  ", "! 01=A ", "! 02=\tB", "+ 03=C=D",
                     "+ 3D==", "+ 04=" + std::string(39, 'x'), "! 05=" + std::string(40, 'x')}},
        CorpusTable{
            {"SameTextsAndRepeats"},
            kCrLf,
            Encoding::kAsWritten,
            false,
            {"+ 01=A", "+ 02=B", "! 61=A", "! 02=B", "+ 03=C", "! 03=", "+ C5=A", "! 8000=B"}},
        CorpusTable{{"KeysOfWrongWidth"},
                    kCrLf,
                    Encoding::kAsWritten,
                    false,
                    {"+ 01=A", "! 002=B", "! 3=C", "! FA005=[x]", "! 12345=y", "+ 000004=D",
                     "+ 00000005=E", "! 010000=F"}},
        CorpusTable{{"EndOfFileMark"},
                    kCrLf,
                    Encoding::kAsWritten,
                    false,
                    {"+ 01=A", "! 02=B\x1A", "~ 03=C", "~ 04=D"}},
        CorpusTable{{"OnlyComments"},
                    kCrLf,
                    Encoding::kAsWritten,
                    true,
                    {"+ // table for the intro", "+ // to do"}},
        CorpusTable{
            {"NothingButIndentedEntries"}, kLf, Encoding::kAsWritten, true, {"!  01=A", "!  02=B"}},
        CorpusTable{{"SixAndEightDigitKeys"},
                    kLf,
                    Encoding::kUtf8Mark,
                    false,
                    {"+ 000001=A", "+ 0000FA02=[b]", "+ 00FD03=[c]", "+ 0004=D"}}),
    CaseName());

}  // namespace
}  // namespace quorin::test
