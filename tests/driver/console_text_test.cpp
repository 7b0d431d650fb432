/*
 * Tests for the console layer that turns the tool's UTF-8 output into UTF-16 units and wraps it
 * for a window. ShownText records every run of units the layer passes to show. shown_of starts a
 * ConsoleText for a given width and cursor column, feeds it each write in turn, and returns what
 * was recorded. Each table row compares that result with the exact expected text, covering
 * decoding, replacement of bad bytes, and word wrapping.
 */
#include "driver/console_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/cases.h"

namespace quorin::test {
namespace {

// What a window was shown.
class ShownText final : public ConsoleOut {
 public:
  // Every call succeeds, so a false from console_text_write in shown_of cannot come from this
  // sink.
  bool show(const ConsoleUnit* units, size_t n) override {
    shown.append(units, n);
    return true;
  }
  std::u16string shown;
};

// Shows each of the writes in a window `width` columns wide with its cursor at `column`.
std::u16string shown_of(const std::vector<std::string>& writes, unsigned width,
                        unsigned column = 0) {
  ShownText out;
  // One static object serves every case, so each case also checks that console_text_begin leaves
  // nothing over from the case before it.
  static ConsoleText text;
  console_text_begin(text, out, width, column);
  for (const std::string& bytes : writes)
    EXPECT_TRUE(
        console_text_write(text, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  return out.shown;
}

struct ShownCase : NamedCase {
  std::vector<std::string> writes;  // UTF-8, as the tool writes it
  // Rows that test only decoding give 0 here, and a row with 10 expects the text unwrapped.
  unsigned width;
  // With 15 in a 20-column window, "hello world" (11 characters) does not fit, so a line break
  // comes before it.
  unsigned column;
  std::u16string shown;
};

class ConsoleShows : public testing::TestWithParam<ShownCase> {};

TEST_P(ConsoleShows, TheTextAsWritten) {
  const ShownCase& c = GetParam();
  EXPECT_EQ(shown_of(c.writes, c.width, c.column), c.shown);
}

// A line of exactly `n` characters (n > 71): 70 letters, a space, then letters.
std::string line_of(size_t n) {
  // line_of(80) is 70 'a', a space and 9 'b', which is 80 characters; the width-80 row breaks it
  // at that space.
  return std::string(70, 'a') + " " + std::string(n - 71, 'b');
}

// Each byte becomes one char16_t unchanged, so this gives the expected text only for ASCII input.
std::u16string wide(const std::string& ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

// Wrapping keeps the last column free, so a width of 20 leaves 19 usable columns. For example,
// "C:\a\very\long\fold" is exactly 19 characters, and the nine wide characters take 18 columns, so
// " ab" no longer fits. A 79-character line stays whole at width 80, while an 80-character one is
// broken at its last space.
INSTANTIATE_TEST_SUITE_P(
    Texts, ConsoleShows,
    testing::Values(
        // Decoding: every name whole, whatever it is written in.
        ShownCase{"AccentedAndJapanese",
                  {"C:\\users\\Ana Mar\xC3\xAD"
                   "a\\Quorin traducci\xC3\xB3n\\\xE3\x82\xB2\xE3\x83"
                   "\xBC\xE3\x83\xA0.gb"},
                  0,
                  0,
                  u"C:\\users\\Ana María\\Quorin traducción\\ゲーム.gb"},
        ShownCase{"OutsideTheBasicPlane",
                  {"\xF0\x9F\x8E\xAE \xF0\xA0\x80\x8B"},
                  0,
                  0,
                  u"\U0001F3AE \U0002000B"},
        ShownCase{"SequenceSplitAcrossWrites",
                  {"a\xE3\x82",
                   "\xB2"
                   "b"},
                  0,
                  0,
                  u"aゲb"},
        ShownCase{"MalformedBytes",
                  {"a\xFF"
                   "b\xC3(c\x80"},
                  0,
                  0,
                  u"a\uFFFDb\uFFFD(c\uFFFD"},
        ShownCase{"OverlongForms",
                  {"\xC0\xAF|\xE0\x80\xAF|\xF4\x90\x80\x80"},
                  0,
                  0,
                  u"\uFFFD\uFFFD|\uFFFD\uFFFD\uFFFD|\uFFFD\uFFFD\uFFFD\uFFFD"},
        ShownCase{"LoneSurrogateOfAFileName",
                  {"a\xED\xA0\x80.gb"},
                  0,
                  0,
                  std::u16string(u"a") + char16_t{0xD800} + u".gb"},
        ShownCase{"LineBreaksAsWritten",
                  {"\r\n[FILE] 038000-038062\r\n\r\nDone.\r\n"},
                  80,
                  0,
                  u"\r\n[FILE] 038000-038062\r\n\r\nDone.\r\n"},
        // Wrapping: no line takes the window's last column.
        ShownCase{"BrokenAtTheLastSpaceThatFits",
                  {"the quick brown fox jumps over the lazy dog"},
                  20,
                  0,
                  u"the quick brown fox\r\njumps over the lazy\r\ndog"},
        ShownCase{"ALineOneShortOfTheWidthStaysWhole",
                  {line_of(79) + "\r\n"},
                  80,
                  0,
                  wide(line_of(79)) + u"\r\n"},
        ShownCase{"ALineAsWideAsTheWindowIsBroken",
                  {line_of(80) + "\r\nnext"},
                  80,
                  0,
                  wide(std::string(70, 'a')) + u"\r\n" + wide(std::string(9, 'b')) + u"\r\nnext"},
        ShownCase{"SpacesBetweenWordsStay", {"a  b   c"}, 20, 0, u"a  b   c"},
        ShownCase{"SpacesAtABreakOrALineEndGo",
                  {"aaaaaaaaa     bbbbbbbbbb   \r\nc"},
                  20,
                  0,
                  u"aaaaaaaaa\r\nbbbbbbbbbb\r\nc"},
        ShownCase{"ContinuedBelowTheLeadingSpaces",
                  {"    line 4: error: the key is wrong here"},
                  20,
                  0,
                  u"    line 4: error:\r\n    the key is\r\n    wrong here"},
        ShownCase{"ContinuedBelowTheTextOfABullet",
                  {"  - one two three four five"},
                  20,
                  0,
                  u"  - one two three\r\n    four five"},
        ShownCase{"ADashThatIsNoBullet",
                  {"-x one two three four five"},
                  20,
                  0,
                  u"-x one two three\r\nfour five"},
        ShownCase{"AWordWiderThanALineIsBrokenWhereItStands",
                  {"see C:\\a\\very\\long\\folder\\name.txt"},
                  20,
                  0,
                  u"see\r\nC:\\a\\very\\long\\fold\r\ner\\name.txt"},
        ShownCase{"WideCharactersTakeTwoColumns",
                  {"ゲームゲームゲーム ab"},
                  20,
                  0,
                  u"ゲームゲームゲーム\r\nab"},
        ShownCase{"FromWhereTheCursorStands", {"hello world"}, 20, 15, u"\r\nhello world"},
        ShownCase{"ALastWordShowsAtOnce",
                  {"Press any key", " to close."},
                  20,
                  0,
                  u"Press any key to\r\nclose."},
        ShownCase{
            "ANarrowWindowIsNotWrapped", {"the quick brown fox"}, 10, 0, u"the quick brown fox"}),
    CaseName());

}  // namespace
}  // namespace quorin::test
