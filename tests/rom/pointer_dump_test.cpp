/*
 * Tests dump_pointer_bank and dump_pointer_banks on small ROMs whose banks open with a table of
 * little-endian window pointers. Window index p maps to ROM offset bank - 0x4000 + p, and the
 * first pointer also marks where the table ends. Runs of equal adjacent pointers become one group:
 * a head with one #WRITE line per entry, then the decoded string. A trailer closes the bank and a
 * file line goes to the console. The tests pin how control codes take argument bytes, how invalid
 * bytes and bad counts stop a bank, and how reads at the window's end behave.
 */
#include "rom/pointer_dump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/dump_fixture.h"
#include "support/expected.h"
#include "support/expected_headers.h"

namespace quorin::test {
namespace {

constexpr uint32_t kBank = 0x38000;
// Pointers start at 0x4000 in the window, so adding one to this base gives its ROM offset: 0x4002
// gives 0x38002.
constexpr uint32_t kBankBase = kBank - 0x4000;
constexpr size_t kRomSize = 0x50000;

// One fixture and one entry counter per test, so after dump_bank a test can read entry_index to
// see how many entries the bank numbered.
class PointerDumpTest : public testing::Test {
 protected:
  // Dumps bank 0x38000 of a ROM of zeros with `bytes` at `offset`.
  void dump_bank(uint32_t offset, const std::vector<uint8_t>& bytes, uint8_t fill = 0x00) {
    // fill is every other byte of the ROM, so a string that runs past the given bytes reads it.
    t.set_rom(rom_with(kRomSize, fill, offset, bytes));
    dump_pointer_bank(*t.ctx, kBank, entry_index);
  }
  DumpFixture t;
  int32_t entry_index = 0;
};

TEST_F(PointerDumpTest, WorkedExample) {
  // Four words (0x4008 twice, 0x400B, 0x4010) fill the table up to the first pointer, 0x4008; the
  // strings follow at 0x38008, 0x3800B and 0x38010.
  dump_bank(kBank, {0x08, 0x40, 0x08, 0x40, 0x0B, 0x40, 0x10, 0x40, 0x41, 0xF0, 0xFF, 0xF1,
                    0x0A, 0x0B, 0x0C, 0x0D, 0xFA, 0x07, 0xF4, 0x99, 0xFE, 0x42, 0xFF});
  // The two equal pointers share one head with two #WRITE lines. F0 and FE are followed by a line
  // break, F1 ends its string after four argument bytes, and FA shows as a pair code with one
  // argument. The trailer ends one past the last string in table order, at 0x38017.
  const std::string expected =
      "\r\n//[038008 = 0000]\r\n#WRITE(PtrTable)\r\n#WRITE(PtrTable)\r\n\r\n"
      "<$41><CODE F0>\r\n<CODE FF>\r\n\r\n"
      "\r\n//[03800B = 0002]\r\n#WRITE(PtrTable)\r\n\r\n"
      "<CODE F1><$0A><$0B><$0C><$0D>\r\n\r\n"
      "\r\n//[038010 = 0003]\r\n#WRITE(PtrTable)\r\n\r\n"
      "<FA><$07><CODE F4><$99><CODE FE>\r\n<$42><CODE FF>\r\n\r\n"
      "\r\n//[FILE] 038000-038017\r\n"
      "//////////////////////////////////////////////////////////\r\n\r\n\r\n";
  EXPECT_EQ(expected.size(), 345u);
  EXPECT_EQ(t.script_bytes(), expected);
  const std::string console = "\r\n[FILE] 038000-038017";
  EXPECT_EQ(t.console.bytes, console);
  // One per table entry, not per group: 4 entries in 3 groups.
  EXPECT_EQ(entry_index, 4);
  // The example spelled out pins the groups, trailers and lines the other tests build.
  EXPECT_EQ(group(0x38008, 0, 2, "<$41><CODE F0>\r\n<CODE FF>") +
                group(0x3800B, 2, 1, "<CODE F1><$0A><$0B><$0C><$0D>") +
                group(0x38010, 3, 1, "<FA><$07><CODE F4><$99><CODE FE>\r\n<$42><CODE FF>") +
                trailer(0x38000, 0x38017),
            expected);
  EXPECT_EQ(file_line(0x38000, 0x38017), console);
}

// A first pointer of 0x4000 or less leaves no room for a table, so no entry is read and the
// trailer's range is empty.
TEST_F(PointerDumpTest, FirstPointerAtOrBelowTheTableStartDumpsNothing) {
  for (std::vector<uint8_t> table :
       {std::vector<uint8_t>{0x00, 0x40}, {0x00, 0x00}, {0xFF, 0x3F}}) {
    DumpFixture fresh;
    fresh.set_rom(rom_with(kRomSize, 0x00, kBank, table));
    int32_t index = 7;
    dump_pointer_bank(*fresh.ctx, kBank, index);
    EXPECT_EQ(fresh.script_bytes(), trailer(0x038000, 0x038000));
    EXPECT_EQ(fresh.console.bytes, file_line(0x038000, 0x038000));
    // A bank that dumps nothing leaves the counter as it was.
    EXPECT_EQ(index, 7);
  }
}

TEST_F(PointerDumpTest, PointerRepeatedApartIsDecodedEachTime) {
  dump_bank(kBank, {0x06, 0x40, 0x09, 0x40, 0x06, 0x40, 0x41, 0x42, 0xFF, 0x43, 0xFF});
  // The third entry equals the first but not its neighbour, so it gets its own group, index 2 and
  // a fresh decode. The trailer ends after that string, at 0x38009, because it is last in table
  // order.
  EXPECT_EQ(t.script_bytes(),
            group(0x038006, 0, 1, "<$41><$42><CODE FF>") + group(0x038009, 1, 1, "<$43><CODE FF>") +
                group(0x038006, 2, 1, "<$41><$42><CODE FF>") + trailer(0x038000, 0x038009));
}

TEST_F(PointerDumpTest, OddTableEndTakesTheStraddlingWordAsLastEntry) {
  // Words 0x4005, 0x4007 and, across the first string's first byte, 0x4005 again.
  dump_bank(kBank, {0x05, 0x40, 0x07, 0x40, 0x05, 0x40, 0xFF, 0xFF});
  // The first pointer 0x4005 is odd, so the word at 0x4004, whose high byte is the string's first
  // byte, is still read as a third entry.
  EXPECT_EQ(t.script_bytes(),
            group(0x038005, 0, 1, "<$40><CODE FF>") + group(0x038007, 1, 1, "<CODE FF>") +
                group(0x038005, 2, 1, "<$40><CODE FF>") + trailer(0x038000, 0x038007));
  EXPECT_EQ(entry_index, 3);
}

TEST_F(PointerDumpTest, RunPastTheTableEndIsABadCount) {
  dump_bank(kBank, {0x04, 0x40, 0x04, 0x40, 0x04, 0x40, 0xFF});
  // 0x4004 leaves room for two entries, yet three equal pointers form one group of three. The
  // count left goes to -1, which is reported in place of a trailer. The string at 0x4004 is the
  // table's own bytes 04 40 followed by FF.
  EXPECT_EQ(t.script_bytes(), group(0x038004, 0, 3, "<$04><$40><CODE FF>"));
  const std::string console = "\r\n[LAYER2] BAD DUMP COUNT = -1";
  EXPECT_EQ(t.console.bytes, console);
  EXPECT_EQ(bad_count_line(-1), console);
  EXPECT_EQ(entry_index, 3);
}

TEST_F(PointerDumpTest, InvalidByteEndsTheBankAtOnce) {
  // One entry; its string holds 0xC5 at ROM offset 0x38006; a second table entry is never reached.
  dump_bank(kBank, {0x02, 0x40, 0x41, 0x42, 0x41, 0x42, 0xC5, 0x41, 0xFF});
  // Output stops right after the last good byte, with no blank line and no trailer. The crash line
  // gives 0x38005, one below the 0xC5 at 0x38006.
  EXPECT_EQ(t.script_bytes(), group_head(0x038002, 0, 1) + "<$41><$42><$41><$42>");
  const std::string console = "\r\n[LAYER2] CRASH 00C5 @ 38005";
  EXPECT_EQ(t.console.bytes, console);
  EXPECT_EQ(crash_line(0xC5, 0x38005), console);
}

TEST_F(PointerDumpTest, EveryInvalidByteIsReported) {
  // Each byte from 0xC3 to 0xEF is invalid; 0xC2 still decodes as text, as the next test shows.
  for (int code = 0xC3; code <= 0xEF; ++code) {
    DumpFixture fresh;
    fresh.set_rom(rom_with(kRomSize, 0x00, kBank, {0x02, 0x40, static_cast<uint8_t>(code)}));
    int32_t index = 0;
    dump_pointer_bank(*fresh.ctx, kBank, index);
    EXPECT_EQ(fresh.console.bytes, crash_line(static_cast<uint32_t>(code), 0x38001));
    EXPECT_EQ(fresh.script_bytes(), group_head(0x038002, 0, 1));
  }
}

TEST_F(PointerDumpTest, ControlCodesTakeTheirArgumentBytes) {
  dump_bank(kBank, {0x02, 0x40, 0xF3, 0xF4, 0x01, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0x02, 0x03,
                    0xFB, 0xFC, 0x04, 0xFD, 0x05, 0xFE, 0xC2, 0xF0, 0xF2, 0x06, 0x07});
  // F4 and FC take one argument and F9 takes two. FD is a pair code with one, and F2 ends the
  // string after two. F3, F5 to F8 and FB take none, and F0 and FE each add a line break.
  EXPECT_EQ(t.script_bytes(),
            group(0x038002, 0, 1,
                  "<CODE F3><CODE F4><$01><CODE F5><CODE F6><CODE F7><CODE F8><CODE F9><$02><$03>"
                  "<CODE FB><CODE FC><$04><FD><$05><CODE FE>\r\n<$C2><CODE F0>\r\n<CODE F2><$06>"
                  "<$07>") +
                trailer(0x038000, 0x038017));
}

// With byte 0x41 mapped to "a", an argument byte shows as "<$41>" and a text byte as "a", so each
// code's argument count stands in the script.
TEST(PointerDumpArguments, EachControlCodeTakesItsCountOfArgumentBytes) {
  struct Case {
    uint8_t code;
    const char* body;
  };
  // F1, F2 and FF end the string, so their bodies stop after their own argument bytes; F1 uses
  // four of the five 0x41 bytes, and the fifth and the FF are never read.
  const Case cases[] = {
      {0xF0, "<CODE F0>\r\naaaaa<CODE FF>"}, {0xF1, "<CODE F1><$41><$41><$41><$41>"},
      {0xF2, "<CODE F2><$41><$41>"},         {0xF3, "<CODE F3>aaaaa<CODE FF>"},
      {0xF4, "<CODE F4><$41>aaaa<CODE FF>"}, {0xF5, "<CODE F5>aaaaa<CODE FF>"},
      {0xF6, "<CODE F6>aaaaa<CODE FF>"},     {0xF7, "<CODE F7>aaaaa<CODE FF>"},
      {0xF8, "<CODE F8>aaaaa<CODE FF>"},     {0xF9, "<CODE F9><$41><$41>aaa<CODE FF>"},
      {0xFA, "<FA><$41>aaaa<CODE FF>"},      {0xFB, "<CODE FB>aaaaa<CODE FF>"},
      {0xFC, "<CODE FC><$41>aaaa<CODE FF>"}, {0xFD, "<FD><$41>aaaa<CODE FF>"},
      {0xFE, "<CODE FE>\r\naaaaa<CODE FF>"}, {0xFF, "<CODE FF>"},
  };
  for (const Case& c : cases) {
    DumpFixture t;
    t.set_table("41=a\r\n");
    t.set_rom(
        rom_with(kRomSize, 0x00, kBank, {0x02, 0x40, c.code, 0x41, 0x41, 0x41, 0x41, 0x41, 0xFF}));
    int32_t index = 0;
    dump_pointer_bank(*t.ctx, kBank, index);
    const std::string& script = t.script_bytes();
    const std::string head = group_head(0x038002, 0, 1);
    // A failure prints the case's code in hex.
    ASSERT_EQ(script.substr(0, head.size()), head) << std::hex << int{c.code};
    EXPECT_EQ(script.substr(head.size(), script.find("\r\n\r\n", head.size()) - head.size()),
              c.body)
        << std::hex << int{c.code};
  }
}

TEST_F(PointerDumpTest, TableTextStandsForCodes) {
  t.set_table("41=a\r\nF0=[br]\r\nFF=[end]\r\nFA=[item]\r\nFD07=[hero]\r\n");
  dump_bank(kBank, {0x02, 0x40, 0x41, 0xF0, 0xFA, 0x01, 0xFD, 0x07, 0xFD, 0x08, 0xFF});
  // A table entry replaces a code's raw form but keeps its behaviour: [br] is still followed by a
  // line break, and [item] still takes its argument. The two-byte entry FD07 matches only FD with
  // argument 07, so FD 08 falls back to "<FD><$08>".
  EXPECT_EQ(t.script_bytes(), group(0x038002, 0, 1, "a[br]\r\n[item]<$01>[hero]<FD><$08>[end]") +
                                  trailer(0x038000, 0x03800B));
}

// Entries 0x4004 (string FF) and 0xFFFF, the window's last byte (ROM offset 0x43FFF).
TEST_F(PointerDumpTest, CodeInTheWindowsLastByteReadsPastTheEnd) {
  struct Case {
    uint8_t last_byte;
    std::string body;
    uint32_t end;  // the ROM offset the trailer ends the bank at
  };
  for (const Case& c : {
           // Argument bytes past the end read as zeros and still advance the cursor.
           Case{0xF1, "<CODE F1><$00><$00><$00><$00>", 0x44004},
           // A pair code takes the end-of-window 0xFF as its argument, then ends there.
           Case{0xFA, "<FA><$FF><CODE FF>", 0x44000},
       }) {
    DumpFixture fresh;
    // The first entry's string is the FF at 0x4004. The second entry, 0xFFFF, points at the
    // window's last byte, ROM 0x43FFF.
    std::vector<uint8_t> rom = rom_with(kRomSize, 0x00, kBank, {0x04, 0x40, 0xFF, 0xFF, 0xFF});
    rom[kBankBase + 0xFFFF] = c.last_byte;
    rom[kBankBase + 0x10000] = 0x77;  // outside the window: never read
    fresh.set_rom(rom);
    int32_t index = 0;
    dump_pointer_bank(*fresh.ctx, kBank, index);
    // The trailer's end follows the cursor: F1's four arguments past the window give 0x44000 + 4.
    EXPECT_EQ(fresh.script_bytes(), group(0x038004, 0, 1, "<CODE FF>") +
                                        group(0x043FFF, 1, 1, c.body) + trailer(kBank, c.end));
  }
}

TEST_F(PointerDumpTest, StringRunningToTheWindowsEndIsClosedThere) {
  std::vector<uint8_t> rom = rom_with(kRomSize, 0x41, kBank, {0x02, 0x40});
  t.set_rom(rom);
  dump_pointer_bank(*t.ctx, kBank, entry_index);
  // Every byte after the pointer is 0x41, so the string runs 0x10000 - 0x4002 bytes to the
  // window's end. There a <CODE FF> is written and the trailer ends at 0x44000.
  EXPECT_EQ(t.script_bytes(),
            group(0x038002, 0, 1, repeat("<$41>", 0x10000 - 0x4002) + "<CODE FF>") +
                trailer(0x038000, 0x044000));
  EXPECT_EQ(t.console.bytes, file_line(0x038000, 0x044000));
}

TEST_F(PointerDumpTest, BankOfFFBytesEndsItsRunAtTheWindowsEnd) {
  t.set_rom(std::vector<uint8_t>(kRomSize, 0xFF));
  dump_pointer_bank(*t.ctx, kBank, entry_index);
  // With every byte 0xFF the first pointer is 0xFFFF. The table then holds (0xFFFF - 0x4000 + 1) /
  // 2 = 24576 words, the straddling one included. All are equal, so they form one group whose
  // string is the FF in the last byte.
  EXPECT_EQ(t.script_bytes(), group(0x043FFF, 0, 24576, "<CODE FF>") + trailer(0x038000, 0x044000));
  EXPECT_EQ(t.console.bytes, file_line(0x038000, 0x044000));
  EXPECT_EQ(entry_index, 24576);
}

TEST_F(PointerDumpTest, EntriesAreNumberedAcrossBanksAndFaultsDoNotStopTheNext) {
  std::vector<uint8_t> rom(kRomSize, 0x00);
  // The second string here is the invalid 0xC3. The dump still goes on to banks 0x3C000 and
  // 0x4C000, and the indices go on from 2 and then 5. Only these three banks appear in the script.
  put_bytes(rom, 0x38000, {0x04, 0x40, 0x05, 0x40, 0xFF, 0xC3});              // 2 entries, a fault
  put_bytes(rom, 0x3C000, {0x06, 0x40, 0x06, 0x40, 0x07, 0x40, 0xFF, 0xFF});  // 3 entries
  put_bytes(rom, 0x4C000, {0x02, 0x40, 0xFF});                                // 1 entry
  t.set_rom(rom);
  dump_pointer_banks(*t.ctx);
  // The string of the second entry faults at its first byte: its head stays, and no trailer.
  EXPECT_EQ(t.script_bytes(), group(0x038004, 0, 1, "<CODE FF>") + group_head(0x038005, 1, 1) +
                                  group(0x03C006, 2, 2, "<CODE FF>") +
                                  group(0x03C007, 4, 1, "<CODE FF>") + trailer(0x03C000, 0x03C008) +
                                  group(0x04C002, 5, 1, "<CODE FF>") + trailer(0x04C000, 0x04C003));
  // The faulted bank gets a crash line in place of its file line.
  EXPECT_EQ(t.console.bytes, crash_line(0xC3, 0x38004) + file_line(0x03C000, 0x03C008) +
                                 file_line(0x04C000, 0x04C003));
}

TEST_F(PointerDumpTest, GroupHeadsGrowPastFourDigits) {
  // An index above 0xFFFF is written with more than four hex digits.
  int32_t index = 0x12345;
  t.set_rom(rom_with(kRomSize, 0x00, kBank, {0x02, 0x40, 0xFF}));
  dump_pointer_bank(*t.ctx, kBank, index);
  const std::string head = group_head(0x038002, 0x12345, 1);
  EXPECT_EQ(t.script_bytes().substr(0, head.size()), head);
  // One entry adds one.
  EXPECT_EQ(index, 0x12346);
}

TEST(RawBytes, ZerosPastTheWindowAndNothingForZero) {
  DumpFixture t;
  t.ctx->window.bytes[0xFFFE] = 0xAB;
  t.ctx->window.bytes[0xFFFF] = 0xCD;
  // The cursor starts two bytes before the window's end, so the first two raw bytes come from the
  // window and the next two read as zeros.
  t.ctx->window.cursor = 0xFFFE;
  // A count of zero writes nothing and leaves the cursor where it is.
  dump_raw_bytes(*t.ctx, 0);
  dump_raw_bytes(*t.ctx, 4);
  EXPECT_EQ(t.script_bytes(), "<$AB><$CD><$00><$00>");
  // The cursor moves past 0x10000 by the full count of four.
  EXPECT_EQ(t.ctx->window.cursor, 0x10002);
}

}  // namespace
}  // namespace quorin::test
