/*
 * Checks render_char, render_code and render_code_pair against table text loaded into a
 * TableFixture. Each parameterised case gives a table file, one render call and the exact bytes
 * the script must hold. A separate test repeats tokens until the script buffer has flushed.
 */
#include "table/render.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/cases.h"
#include "support/table_fixture.h"

namespace quorin::test {
namespace {

// table is the table file text (empty for none), render the call under test, expected the script's
// full bytes.
struct RenderCase : NamedCase {
  std::string table;
  std::function<void(const CharacterTable&, ScriptWriter&)> render;
  std::string expected;
};

class RenderCases : public testing::TestWithParam<RenderCase> {};

TEST_P(RenderCases, WritesSlotTextOrItsFallback) {
  const RenderCase& c = GetParam();
  TableFixture t;
  t.set_table(c.table);
  c.render(*t.table, t.script.writer());
  EXPECT_EQ(t.script.bytes(), c.expected);
}

// Each helper captures its bytes in a lambda, so each case names its call inline.
auto chr(uint8_t code) {
  return [code](const CharacterTable& table, ScriptWriter& w) { render_char(table, w, code); };
}
auto code(uint8_t c) {
  return [c](const CharacterTable& table, ScriptWriter& w) { render_code(table, w, c); };
}
auto pair(uint8_t c, uint8_t arg) {
  return [c, arg](const CharacterTable& table, ScriptWriter& w) {
    render_code_pair(table, w, c, arg);
  };
}

const std::string kLongest(39, 'z');

// A two-byte key such as FA05 wins over FA only for its own argument; 0041 and FA41 do not serve
// render_char.
INSTANTIATE_TEST_SUITE_P(
    Render, RenderCases,
    testing::Values(
        RenderCase{"CharFallback", "", chr(0x41), "<$41>"},
        RenderCase{"CharFallbackUpperCase", "", chr(0xAB), "<$AB>"},
        RenderCase{"CharZero", "", chr(0x00), "<$00>"},
        RenderCase{"CharSlot", "41=A\r\n", chr(0x41), "A"},
        RenderCase{"CharSlotLooksLikeAToken", "41=<CODE FF>\r\n", chr(0x41), "<CODE FF>"},
        RenderCase{"CharLongestSlot", "41=" + kLongest + "\r\n", chr(0x41), kLongest},
        RenderCase{"CodeFallback", "", code(0xF3), "<CODE F3>"},
        RenderCase{"CodeSlotWithoutLineBreak", "F0=[line]\r\n", code(0xF0), "[line]"},
        RenderCase{"PairFallback", "", pair(0xFA, 0x05), "<FA><$05>"},
        RenderCase{"PairFallbackUpperCase", "", pair(0xFD, 0xBC), "<FD><$BC>"},
        RenderCase{"PairFirstByteSlot", "FA=[item]\r\n", pair(0xFA, 0x05), "[item]<$05>"},
        RenderCase{"PairSlotWins", "FA=[item]\r\nFA05=[sword]\r\n", pair(0xFA, 0x05), "[sword]"},
        RenderCase{"PairSlotWithoutFirstByteSlot", "FA05=[sword]\r\n", pair(0xFA, 0x05), "[sword]"},
        RenderCase{"PairOtherArgumentFallsBack", "FA=[item]\r\nFA05=[sword]\r\n", pair(0xFA, 0x06),
                   "[item]<$06>"},
        RenderCase{"PairLongestFirstByteSlot", "FD=" + kLongest + "\r\n", pair(0xFD, 0xFF),
                   kLongest + "<$FF>"},
        RenderCase{"CharIgnoresPairSlots", "0041=A\r\nFA41=B\r\n", chr(0xFA), "<$FA>"}),
    CaseName());

// Many tokens in a row cross the buffer's flush point without losing or doubling a byte.
TEST(Render, TokensAcrossBufferFlushesAreKeptWhole) {
  TableFixture t;
  t.set_table("41=" + kLongest + "\r\n");
  std::string expected;
  // Each round writes 39 + 9 = 48 bytes, so kScriptBufferSize / 40 + 100 rounds always exceed the
  // buffer size.
  const size_t rounds = kScriptBufferSize / 40 + 100;
  for (size_t i = 0; i < rounds; ++i) {
    render_char(*t.table, t.script.writer(), 0x41);
    // FA has no slot in this table, so each pair falls back to <FA><$07>.
    render_code_pair(*t.table, t.script.writer(), 0xFA, 0x07);
    expected += kLongest + "<FA><$07>";
  }
  EXPECT_EQ(t.script.bytes(), expected);
}

}  // namespace
}  // namespace quorin::test
