/*
 * Checks the dump of the fixed intro blocks from ROM offset 0x10AF5: five blocks of 15×16, 15×16,
 * 3, 7 and 10 bytes, each written as a head, lines of byte tokens and a close. The ROM from
 * intro_rom makes every intro byte a raw "<$XX>" token whose value token_lines can predict, so a
 * test can build the whole expected script. The fault tests plant a byte of 0xC3 or more and check
 * where the script stops and what the console reports.
 */
#include "rom/intro_dump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/dump_fixture.h"
#include "support/expected.h"

namespace quorin::test {
namespace {

constexpr size_t kRomSize = 0x20000;
// The five blocks run back to back from here: 240 + 240 + 3 + 7 + 10 = 500 = 0x1F4 bytes, ending
// at 0x10CE9.
constexpr uint32_t kIntroStart = 0x10AF5;

// The raw form of a byte the table does not map: 0x45 gives "<$45>".
std::string token(uint8_t byte) {
  return "<$" + hex(byte, 2) + ">";
}

// The ROM of these tests: intro byte i (from 0x10AF5 on) is i % 0xC3, never an invalid byte.
std::vector<uint8_t> intro_rom() {
  std::vector<uint8_t> rom(kRomSize, 0x00);
  for (uint32_t i = 0; i < 0x1F4; ++i)
    rom[kIntroStart + i] = static_cast<uint8_t>(i % 0xC3);
  return rom;
}

// Lines of tokens for the intro bytes [from, from + lines * width).
std::string token_lines(uint32_t from, int width, int lines) {
  std::string text;
  for (int line = 0; line < lines; ++line) {
    for (int i = 0; i < width; ++i) {
      // from + line * width + i is the intro byte's number, so taking it modulo 0xC3 repeats
      // intro_rom's fill: token_lines(240, 15, 16) starts with 240 % 0xC3 = 45.
      text += token(static_cast<uint8_t>((from + static_cast<uint32_t>(line * width + i)) % 0xC3));
    }
    // Only whole lines end in CR LF; a block cut mid-line has no line end, and the fault tests
    // build that part by hand.
    text += "\r\n";
  }
  return text;
}

TEST(IntroDump, AllFiveBlocksInOrder) {
  DumpFixture t;
  t.set_rom(intro_rom());
  dump_fixed_blocks(*t.ctx);
  // Each close gives the block's ROM range up to one past its last byte, and the next block's head
  // starts at that same offset.
  EXPECT_EQ(t.script_bytes(),
            block_head(0x10AF5) + token_lines(0, 15, 16) + block_close(0x010AF5, 0x010BE5) +
                block_head(0x10BE5) + token_lines(240, 15, 16) + block_close(0x010BE5, 0x010CD5) +
                block_head(0x10CD5) + token_lines(480, 3, 1) + block_close(0x010CD5, 0x010CD8) +
                block_head(0x10CD8) + token_lines(483, 7, 1) + block_close(0x010CD8, 0x010CDF) +
                block_head(0x10CDF) + token_lines(490, 10, 1) + block_close(0x010CDF, 0x010CE9));
  EXPECT_EQ(t.console.bytes, intro_console());
}

TEST(IntroDump, ControlBytesArePlainCodesHere) {
  DumpFixture t;
  // 0xF0 is mapped; 0xFF, 0xFA, 0xF1 and 0xFE are not, so they must show as raw tokens and not as
  // codes.
  t.set_table("F0=[br]\r\n41=A\r\n");
  // The control bytes open the last block; the rest of its ten bytes are 0x41.
  t.set_rom(rom_with(kRomSize, 0x41, 0x10CDF, {0xF0, 0xFF, 0xFA, 0xF1, 0xFE}));
  dump_fixed_block(*t.ctx, 0x10CDF, 10, 1);
  // Here the mapped 0xF0 adds no line break, 0xFA and 0xF1 take no argument bytes and 0xFF does
  // not stop the block: all ten bytes fill the one line.
  EXPECT_EQ(t.script_bytes(), block_head(0x10CDF) + "[br]<$FF><$FA><$F1><$FE>AAAAA\r\n" +
                                  block_close(0x010CDF, 0x010CE9));
}

TEST(IntroDump, InvalidByteStopsTheBlockMidLine) {
  DumpFixture t;
  std::vector<uint8_t> rom = intro_rom();
  rom[kIntroStart + 20] = 0xC3;  // line 2, sixth byte, ROM offset 0x10B09
  t.set_rom(rom);
  dump_fixed_blocks(*t.ctx);
  std::string partial = token_lines(0, 15, 1);
  for (uint32_t i = 15; i < 20; ++i)
    partial += token(static_cast<uint8_t>(i));
  // The faulty block gets no close: the next block's head follows its last good token directly.
  const std::string expected_start = block_head(0x10AF5) + partial + block_head(0x10BE5);
  EXPECT_EQ(t.script_bytes().substr(0, expected_start.size()), expected_start);
  // The crash line names 0x10B08, one below the invalid byte at 0x10B09, and block 1 gets no file
  // line; blocks 2 to 5 still get theirs.
  EXPECT_EQ(t.console.bytes, crash_line(0xC3, 0x10B08) + file_line(0x010BE5, 0x010CD5) +
                                 file_line(0x010CD5, 0x010CD8) + file_line(0x010CD8, 0x010CDF) +
                                 file_line(0x010CDF, 0x010CE9));
}

TEST(IntroDump, FaultInBlockThreeLeavesBlocksFourAndFive) {
  DumpFixture t;
  std::vector<uint8_t> rom = intro_rom();
  rom[0x10CD7] = 0xEF;  // the last byte of block 3
  t.set_rom(rom);
  dump_fixed_blocks(*t.ctx);
  const std::string& script = t.script_bytes();
  // Block 3 writes intro bytes 480 and 481 and stops at its third byte; blocks 4 and 5 follow
  // whole.
  const std::string expected_end = block_head(0x10CD5) + token(480 % 0xC3) + token(481 % 0xC3) +
                                   block_head(0x10CD8) + token_lines(483, 7, 1) +
                                   block_close(0x010CD8, 0x010CDF) + block_head(0x10CDF) +
                                   token_lines(490, 10, 1) + block_close(0x010CDF, 0x010CE9);
  // The substr below needs the script to be at least this long.
  ASSERT_GE(script.size(), expected_end.size());
  EXPECT_EQ(script.substr(script.size() - expected_end.size()), expected_end);
  // The crash offset 0x10CD6 is again one below the faulty byte at 0x10CD7, and the crash line
  // stands where block 3's file line would.
  EXPECT_EQ(t.console.bytes, file_line(0x010AF5, 0x010BE5) + file_line(0x010BE5, 0x010CD5) +
                                 crash_line(0xEF, 0x10CD6) + file_line(0x010CD8, 0x010CDF) +
                                 file_line(0x010CDF, 0x010CE9));
}

}  // namespace
}  // namespace quorin::test
