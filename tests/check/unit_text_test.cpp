/*
 * Runs one unit's text through write_unit_text for each case and checks both the bytes written and
 * the kinds of findings reported. Each run first builds an InsertionTable from kTable plus the
 * case's extra lines, calling insertion_begin, then insertion_feed, then insertion_end. It then
 * wraps the text in a MemoryText read as UTF-8 from its start and passes the case's script kind in
 * UnitRules. Findings are reduced to their kinds, so a case states only which problems arise and
 * in what order.
 */
#include "check/unit_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/cases.h"

namespace quorin::test {
namespace {

// A table of letters, a code written by a letter of its own ("!" ends the string, "|" breaks the
// line, "~" is a wait that takes one argument), a two-letter text, and the brackets as letters.
const std::string kTable =
    "41=a\r\n42=b\r\n43=c\r\n60=ab\r\n20= \r\n5B=[\r\n5D=]\r\n61=W\r\nFF=!\r\nF0=|\r\nF4=~\r\n";

// A unit's text, what it writes back through kTable and the case's lines, and its findings by
// kind.
struct TextCase : NamedCase {
  // Extra table lines in kTable's "KEY=TEXT\r\n" form, appended after kTable; empty when kTable
  // alone suffices.
  std::string more_table;
  ScriptKind kind;
  std::string text;
  // Expected output bytes; their count also fills the third UnitRules field, which is 3 for
  // "cab!".
  std::vector<uint8_t> bytes;
  // Expected finding kinds in the order the writer records them; empty means the text must write
  // without any finding.
  std::vector<TextProblem> findings;
};

class UnitText : public testing::TestWithParam<TextCase> {};

TEST_P(UnitText, WrittenBackByTheRules) {
  const TextCase& c = GetParam();
  auto table = std::make_unique<InsertionTable>();
  insertion_begin(*table);
  // Appending puts the case's entries, such as "50=[WAIT]", into the same table as kTable's
  // letters and codes.
  const std::string table_text = kTable + c.more_table;
  insertion_feed(*table, reinterpret_cast<const uint8_t*>(table_text.data()), table_text.size());
  insertion_end(*table);
  MemoryText file(reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size());
  auto reader = std::make_unique<SpanReader>();
  auto out = std::make_unique<WrittenText>();
  const UnitRules rules{c.kind, false, static_cast<uint32_t>(c.bytes.size())};
  // The span covers the whole text from offset 0; ASSERT stops the test here so that out is never
  // read after a failed write.
  ASSERT_TRUE(write_unit_text(*out, *reader, TextSpan{&file, TextEncoding::kUtf8, 0, c.text.size()},
                              1, *table, rules));
  // Comparing as vectors makes gtest print both byte lists when they differ.
  EXPECT_EQ(std::vector<uint8_t>(out->bytes, out->bytes + out->size), c.bytes);
  std::vector<TextProblem> kinds;
  // Only each finding's kind is kept; the other fields of a finding are not checked.
  for (size_t i = 0; i < out->finding_count; ++i)
    kinds.push_back(out->findings[i].kind);
  EXPECT_EQ(kinds, c.findings);
}

using P = TextProblem;

// In "cab!", c writes 43, the pair "ab" writes the single entry 60 rather than 41 42, and "!"
// writes FF.
INSTANTIATE_TEST_SUITE_P(
    Texts, UnitText,
    testing::Values(
        TextCase{{"Letters"}, "", ScriptKind::kMain, "cab!", {0x43, 0x60, 0xFF}, {}},
        TextCase{{"LongerTextAfterLetters"},
                 "",
                 ScriptKind::kMain,
                 "cca b!",
                 {0x43, 0x43, 0x41, 0x20, 0x42, 0xFF},
                 {}},
        TextCase{{"LettersAfterTheEndCode"},
                 "",
                 ScriptKind::kMain,
                 "c!cc",
                 {0x43, 0xFF, 0x43, 0x43},
                 {P::kAfterEnd}},
        TextCase{{"LetterWhereAnArgumentIsDue"},
                 "",
                 ScriptKind::kMain,
                 "~c<$10>!",
                 {0xF4, 0x43, 0x10, 0xFF},
                 {P::kMissingArgument}},
        TextCase{{"LetterWhereAPairsArgumentIsDue"},
                 "",
                 ScriptKind::kMain,
                 "<FA>c<$10>!",
                 {0xFA, 0x43, 0x10, 0xFF},
                 {P::kMissingArgument}},
        TextCase{{"ArgumentTokenThenLetters"},
                 "",
                 ScriptKind::kMain,
                 "~<$10>cc!",
                 {0xF4, 0x10, 0x43, 0x43, 0xFF},
                 {}},
        TextCase{{"TokenAfterALetterWhereAnEntryWritesItsBracket"},
                 "3C=<\r\n",
                 ScriptKind::kMain,
                 "c<$10>!",
                 {0x43, 0x10, 0xFF},
                 {}},
        TextCase{{"LineBreakCodeThenTheScriptsLineBreak"},
                 "",
                 ScriptKind::kMain,
                 "c|\r\nc!",
                 {0x43, 0xF0, 0x43, 0xFF},
                 {}},
        TextCase{{"ScriptsLineBreakAfterALetterAfterTheCode"},
                 "",
                 ScriptKind::kMain,
                 "c|c\r\nc!",
                 {0x43, 0xF0, 0x43, 0x43, 0xFF},
                 {P::kLineBreak}},
        TextCase{{"BracketedTextNoEntryWrites"},
                 "",
                 ScriptKind::kMain,
                 "c[ab]!",
                 {0x43, 0x5B, 0x60, 0x5D, 0xFF},
                 {P::kBracket}},
        TextCase{{"BracketedTextAnEntryWrites"},
                 "50=[WAIT]\r\n",
                 ScriptKind::kMain,
                 "c[WAIT]!",
                 {0x43, 0x50, 0xFF},
                 {}},
        TextCase{
            {"CharacterNoEntryWrites"}, "", ScriptKind::kMain, "cd!", {0x43}, {P::kUnwritable}},
        TextCase{
            {"IntroLineOfLetters"}, "", ScriptKind::kIntro, "cab c", {0x43, 0x60, 0x20, 0x43}, {}}),
    CaseName());

}  // namespace
}  // namespace quorin::test
