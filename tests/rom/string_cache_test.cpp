// Strings replayed from the cache give exactly the bytes that decoding them gives.
#include "rom/string_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "rom/pointer_dump.h"
#include "support/cases.h"
#include "support/dump_fixture.h"
#include "support/expected.h"
#include "support/plain_dump.h"

namespace quorin::test {
namespace {

constexpr size_t kRomSize = 0x80000;
constexpr uint32_t kBank = 0x38000;
constexpr uint32_t kBase = kBank - 0x4000;
constexpr uint32_t kWindowEnd = 0x10000;
// 0x03 has the longest text a slot holds.
const std::string kLongestText = "0123456789abcdefghijklmnopqrstuvwxyzABC";
const std::string kTable = "01=x\r\n02=yz\r\n03=" + kLongestText + "\r\n";

// n bytes of value, then tail. Built by one copy into a sized vector: GCC 12 misreads an insert
// at the end of a vector of this size as an out-of-bounds move.
std::vector<uint8_t> bytes_of(uint8_t value, size_t n, const std::vector<uint8_t>& tail) {
  std::vector<uint8_t> out(n + tail.size(), value);
  std::copy(tail.begin(), tail.end(), out.begin() + static_cast<std::ptrdiff_t>(n));
  return out;
}

void put_pointers(std::vector<uint8_t>& rom, uint32_t bank, const std::vector<uint16_t>& ptrs) {
  for (size_t i = 0; i < ptrs.size(); ++i) {
    rom[bank + 2 * i] = static_cast<uint8_t>(ptrs[i] & 0xFF);
    rom[bank + 2 * i + 1] = static_cast<uint8_t>(ptrs[i] >> 8);
  }
}

struct ReplayCase : NamedCase {
  std::map<uint16_t, std::vector<uint8_t>> strings;  // by window index
  std::vector<uint16_t> pointers;                    // no two adjacent ones equal
  std::map<uint16_t, std::string> bodies;            // the string text each pointer gives
  uint32_t end;                                      // ROM offset in the trailer
};

// Window indices of the strings below.
constexpr uint16_t kA = 0x400C;      // after a table of six pointers
constexpr uint16_t kB = kA + 1501;   // after A
constexpr uint16_t kC = kB + 1204;   // after B
constexpr uint16_t kLongA = 0x4080;  // after a table of 64 pointers
constexpr uint16_t kLongB = kLongA + 20001;
constexpr uint16_t kToEnd = 0x4006;  // after a table of three pointers
constexpr uint16_t kHuge = 0x4006;   // after a table of three pointers
constexpr uint16_t kAfterHuge = kHuge + 30001;
constexpr uint16_t kCoded = 0x4018;        // after a table of twelve pointers
constexpr uint16_t kLastByte = 0xFFFF;     // the window's last byte
constexpr uint16_t kToLast = 0x4006;       // after a table of three pointers
constexpr uint16_t kWide = 0x4008;         // after a table of four pointers
constexpr uint16_t kOverlaid = 0x4008;     // after a table of four pointers
constexpr uint16_t kFirstOfFive = 0x400E;  // after a table of seven pointers
constexpr uint16_t kJoined = 0x4012;       // after a table of nine pointers
constexpr uint16_t kFirstKept = kJoined + 5;
constexpr uint16_t kSecondKept = kJoined + 1508;
constexpr uint16_t kChain = 0x400A;  // after a table of five pointers
constexpr uint16_t kChainKept = kChain + 1202;

// kChain: a short string; 1200 text codes that run into a long string (kChainKept).
std::vector<uint8_t> chained_strings() {
  std::vector<uint8_t> s = bytes_of(0x01, 2702, {0xFF});
  std::fill(s.begin() + 2, s.begin() + 1202, 0x02);
  s[0] = 0x04;
  s[1] = 0xFF;
  return s;
}

// kJoined: a short string; three text codes that run into a long string (kFirstKept); a text code
// and a code whose argument byte is the first byte of another long string (kSecondKept).
std::vector<uint8_t> joined_strings() {
  std::vector<uint8_t> s = bytes_of(0x01, 3008, {0xFF});
  const std::vector<uint8_t> before_first = {0x04, 0xFF, 0x02, 0x02, 0x02};
  std::copy(before_first.begin(), before_first.end(), s.begin());
  s[1505] = 0xFF;
  s[1506] = 0x02;
  s[1507] = 0xF4;
  return s;
}

// kCoded: 1200 text codes, a line break, a code with two argument bytes, a text code, a pair
// code, a text code and an end code with four argument bytes; then 0x04 0xFF.
std::vector<uint8_t> coded_string() {
  return bytes_of(
      0x01, 1200,
      {0xF0, 0xF9, 0x02, 0x01, 0x02, 0xFA, 0x01, 0x01, 0xF1, 0x01, 0x02, 0x03, 0x04, 0x04, 0xFF});
}
const std::string kCodedEnd = "<CODE F1><$01><$02><$03><$04>";
const std::string kCodedAfterF9 = "yz<FA><$01>x" + kCodedEnd;
const std::string kCodedFromF0 = "<CODE F0>\r\n<CODE F9><$02><$01>" + kCodedAfterF9;

std::vector<uint16_t> alternate(uint16_t a, uint16_t b, size_t n) {
  std::vector<uint16_t> out;
  for (size_t i = 0; i < n; ++i)
    out.push_back(i % 2 == 0 ? a : b);
  return out;
}

class StringReplay : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(StringReplay, EveryCopyOfAStringHasTheBytesOfItsFirst) {
  const ReplayCase& c = GetParam();
  std::vector<uint8_t> rom(kRomSize, 0x00);
  put_pointers(rom, kBank, c.pointers);
  for (const auto& [index, bytes] : c.strings)
    put_bytes(rom, kBase + index, bytes);
  DumpFixture t;
  t.set_rom(rom);
  t.set_table(kTable);
  t.begin_script();
  int32_t entry_index = 0;
  dump_pointer_bank(*t.ctx, kBank, entry_index);

  std::string expected;
  for (size_t i = 0; i < c.pointers.size(); ++i)
    expected +=
        group(kBase + c.pointers[i], static_cast<uint32_t>(i), 1, c.bodies.at(c.pointers[i]));
  expected += trailer(kBank, c.end);
  EXPECT_EQ(t.script_bytes(), expected);
  EXPECT_EQ(t.console.bytes, file_line(kBank, c.end));
  EXPECT_EQ(entry_index, static_cast<int32_t>(c.pointers.size()));
}

INSTANTIATE_TEST_SUITE_P(
    PointerDump, StringReplay,
    ::testing::Values(
        // A and B are long enough to be kept, C is not; B holds a line break and a code with
        // an argument byte. The trailer ends after the last string in table order (B).
        ReplayCase{"LongAndShortStringsInTurn",
                   {{kA, bytes_of(0x01, 1500, {0xFF})},
                    {kB,
                     [] {
                       std::vector<uint8_t> b = bytes_of(0x02, 1201, {0xF4, 0x33, 0xFF});
                       b[600] = 0xF0;
                       return b;
                     }()},
                    {kC, {0x04, 0xFF}}},
                   {kA, kB, kC, kA, kC, kB},
                   {{kA, repeat("x", 1500) + "<CODE FF>"},
                    {kB, repeat("yz", 600) + "<CODE F0>\r\n" + repeat("yz", 600) +
                             "<CODE F4><$33><CODE FF>"},
                    {kC, "<$04><CODE FF>"}},
                   kBase + kB + 1204},
        // Two strings that run to the window's end, where 0xFF closes them.
        ReplayCase{"StringsRunningToTheWindowsEnd",
                   {{kToEnd, std::vector<uint8_t>(kWindowEnd - kToEnd, 0x01)}},
                   {kToEnd, kToEnd + 1, kToEnd},
                   {{kToEnd, repeat("x", kWindowEnd - kToEnd) + "<CODE FF>"},
                    {kToEnd + 1, repeat("x", kWindowEnd - kToEnd - 1) + "<CODE FF>"}},
                   kBase + kWindowEnd},
        // Some 1.9 MB of script: copies are decoded and replayed across buffer flushes.
        ReplayCase{
            "CopiesAcrossBufferFlushes",
            {{kLongA, bytes_of(0x01, 20000, {0xFF})}, {kLongB, bytes_of(0x02, 20000, {0xFF})}},
            alternate(kLongA, kLongB, 64),
            {{kLongA, repeat("x", 20000) + "<CODE FF>"},
             {kLongB, repeat("yz", 20000) + "<CODE FF>"}},
            kBase + kLongB + 20001},
        // 1.17 MB from one string: more than the script buffer holds, so its bytes never lie
        // together in the buffer; its second copy is decoded up to its kept end.
        ReplayCase{"AStringLongerThanTheScriptBuffer",
                   {{kHuge, bytes_of(0x03, 30000, {0xFF})}, {kAfterHuge, {0x01, 0xFF}}},
                   {kHuge, kAfterHuge, kHuge},
                   {{kHuge, repeat(kLongestText, 30000) + "<CODE FF>"}, {kAfterHuge, "x<CODE FF>"}},
                   kBase + kHuge + 30001},
        // Pointers onto a kept string's codes replay its tail; pointers onto its argument bytes
        // decode what stands there. The last pointer lands on a code whose mark a decode from an
        // argument byte has taken over since.
        ReplayCase{"PointersOntoTheCodesAndArgumentsOfAKeptString",
                   {{kCoded, coded_string()}},
                   {kCoded, kCoded + 600, kCoded + 1200, kCoded + 1201, kCoded + 1207,
                    kCoded + 1208, kCoded + 1202, kCoded + 1203, kCoded + 1206, kCoded + 1209,
                    kCoded + 1213, kCoded + 1207},
                   {{kCoded, repeat("x", 1200) + kCodedFromF0},
                    {kCoded + 600, repeat("x", 600) + kCodedFromF0},
                    {kCoded + 1200, kCodedFromF0},
                    {kCoded + 1201, "<CODE F9><$02><$01>" + kCodedAfterF9},
                    {kCoded + 1207, "x" + kCodedEnd},
                    {kCoded + 1208, kCodedEnd},
                    {kCoded + 1202, "yzx" + kCodedAfterF9},
                    {kCoded + 1203, "x" + kCodedAfterF9},
                    {kCoded + 1206, "xx" + kCodedEnd},
                    {kCoded + 1209, "xyz" + kLongestText + "<$04><$04><CODE FF>"},
                    {kCoded + 1213, "<$04><CODE FF>"}},
                   kBase + kCoded + 1213},
        // A code in the window's last byte reads its argument bytes past the end as zeros.
        ReplayCase{"AKeptStringEndingWithACodeInTheWindowsLastByte",
                   {{kToLast, bytes_of(0x01, kLastByte - kToLast, {0xF1})}},
                   {kToLast, kLastByte - 15, kLastByte},
                   {{kToLast, repeat("x", kLastByte - kToLast) + "<CODE F1>" + repeat("<$00>", 4)},
                    {kLastByte - 15, repeat("x", 15) + "<CODE F1>" + repeat("<$00>", 4)},
                    {kLastByte, "<CODE F1>" + repeat("<$00>", 4)}},
                   kBase + kWindowEnd + 4},
        // A pair code in the window's last byte takes 0xFF as its argument, and the window's end
        // closes the string.
        ReplayCase{"AKeptStringCutByTheWindowsEndAfterAPairCode",
                   {{kToLast, bytes_of(0x01, kLastByte - kToLast, {0xFA})}},
                   {kToLast, kLastByte - 1, kLastByte},
                   {{kToLast, repeat("x", kLastByte - kToLast) + "<FA><$FF><CODE FF>"},
                    {kLastByte - 1, "x<FA><$FF><CODE FF>"},
                    {kLastByte, "<FA><$FF><CODE FF>"}},
                   kBase + kWindowEnd},
        // Some 273 KB of script: more than an entry holds, so only its end is kept.
        ReplayCase{"PointersIntoAStringTooLongToKeep",
                   {{kWide, bytes_of(0x03, 7000, {0xFF})}},
                   {kWide, kWide + 3500, kWide + 6999, kWide},
                   {{kWide, repeat(kLongestText, 7000) + "<CODE FF>"},
                    {kWide + 3500, repeat(kLongestText, 3500) + "<CODE FF>"},
                    {kWide + 6999, kLongestText + "<CODE FF>"}},
                   kBase + kWide + 7001},
        // Its last 256 KiB are kept, from code 279 on: a pointer before that decodes up to it and
        // replays the rest.
        ReplayCase{"PointersBeforeAndIntoTheKeptEndOfALongString",
                   {{kWide, bytes_of(0x03, 7000, {0xFF})}},
                   {kWide, kWide + 100, kWide + 279, kWide + 278},
                   {{kWide, repeat(kLongestText, 7000) + "<CODE FF>"},
                    {kWide + 100, repeat(kLongestText, 6900) + "<CODE FF>"},
                    {kWide + 279, repeat(kLongestText, 6721) + "<CODE FF>"},
                    {kWide + 278, repeat(kLongestText, 6722) + "<CODE FF>"}},
                   kBase + kWide + 7001},
        // The huge string's first bytes were flushed before it ended: only its end was kept.
        ReplayCase{"PointersIntoAStringOnlyPartlyInTheBuffer",
                   {{kHuge, bytes_of(0x03, 30000, {0xFF})}},
                   {kHuge, kHuge + 15000, kHuge + 29999},
                   {{kHuge, repeat(kLongestText, 30000) + "<CODE FF>"},
                    {kHuge + 15000, repeat(kLongestText, 15000) + "<CODE FF>"},
                    {kHuge + 29999, kLongestText + "<CODE FF>"}},
                   kBase + kHuge + 30001},
        // A decode from the argument byte of a kept string's code marks the codes it shares with
        // that string as its own; it is too short to be kept, so pointers there decode again,
        // while pointers before it still replay.
        ReplayCase{"CodesMarkedByAShorterDecodeSince",
                   {{kOverlaid,
                     [] {
                       std::vector<uint8_t> s = bytes_of(0x01, 1402, {0xFF});
                       s[700] = 0xF4;
                       return s;
                     }()}},
                   {kOverlaid, kOverlaid + 701, kOverlaid + 1000, kOverlaid + 300},
                   {{kOverlaid, repeat("x", 700) + "<CODE F4><$01>" + repeat("x", 700) +
                                    "<CODE FF>"},
                    {kOverlaid + 701, repeat("x", 701) + "<CODE FF>"},
                    {kOverlaid + 1000, repeat("x", 402) + "<CODE FF>"},
                    {kOverlaid + 300, repeat("x", 400) + "<CODE F4><$01>" + repeat("x", 700) +
                                          "<CODE FF>"}},
                   kBase + kOverlaid + 1403},
        // Five kept strings in turn: the fifth takes the entry of the first, so a pointer into
        // the first decodes again while one into the fifth replays. Only the first has 0x02.
        ReplayCase{"ATailOfAStringNoLongerKept",
                   {{kFirstOfFive,
                     [] {
                       std::vector<uint8_t> five(5 * 1101, 0x01);
                       std::fill(five.begin(), five.begin() + 1100, 0x02);
                       for (size_t i = 1; i <= 5; ++i)
                         five[1101 * i - 1] = 0xFF;
                       return five;
                     }()}},
                   {kFirstOfFive, kFirstOfFive + 1101, kFirstOfFive + 2202, kFirstOfFive + 3303,
                    kFirstOfFive + 4404, kFirstOfFive + 5, kFirstOfFive + 4409},
                   {{kFirstOfFive, repeat("yz", 1100) + "<CODE FF>"},
                    {kFirstOfFive + 1101, repeat("x", 1100) + "<CODE FF>"},
                    {kFirstOfFive + 2202, repeat("x", 1100) + "<CODE FF>"},
                    {kFirstOfFive + 3303, repeat("x", 1100) + "<CODE FF>"},
                    {kFirstOfFive + 4404, repeat("x", 1100) + "<CODE FF>"},
                    {kFirstOfFive + 5, repeat("yz", 1095) + "<CODE FF>"},
                    {kFirstOfFive + 4409, repeat("x", 1095) + "<CODE FF>"}},
                   kBase + kFirstOfFive + 4409 + 1096},
        // Decodes that reach a code of a kept string go on with its tail: after a run of text
        // codes at its first code, after a code whose argument byte is its first byte at its
        // second code. A string that joined another is kept in turn.
        ReplayCase{"DecodesThatReachAKeptString",
                   {{kJoined, joined_strings()}},
                   {kJoined, kFirstKept, kJoined + 2, kJoined + 3, kSecondKept, kJoined + 1506,
                    kJoined + 1507, kJoined + 1, kJoined + 4},
                   {{kJoined, "<$04><CODE FF>"},
                    {kFirstKept, repeat("x", 1500) + "<CODE FF>"},
                    {kJoined + 2, repeat("yz", 3) + repeat("x", 1500) + "<CODE FF>"},
                    {kJoined + 3, repeat("yz", 2) + repeat("x", 1500) + "<CODE FF>"},
                    {kSecondKept, repeat("x", 1500) + "<CODE FF>"},
                    {kJoined + 1506, "yz<CODE F4><$01>" + repeat("x", 1499) + "<CODE FF>"},
                    {kJoined + 1507, "<CODE F4><$01>" + repeat("x", 1499) + "<CODE FF>"},
                    {kJoined + 1, "<CODE FF>"},
                    {kJoined + 4, "yz" + repeat("x", 1500) + "<CODE FF>"}},
                   kBase + kFirstKept + 1501},
        // A string that ran into a kept one is kept up to it; a pointer into it replays its
        // bytes and then those of the string it ran into.
        ReplayCase{"PointersIntoAStringThatRanIntoAKeptOne",
                   {{kChain, chained_strings()}},
                   {kChain, kChainKept, kChain + 2, kChain + 12, kChain + 1201},
                   {{kChain, "<$04><CODE FF>"},
                    {kChainKept, repeat("x", 1500) + "<CODE FF>"},
                    {kChain + 2, repeat("yz", 1200) + repeat("x", 1500) + "<CODE FF>"},
                    {kChain + 12, repeat("yz", 1190) + repeat("x", 1500) + "<CODE FF>"},
                    {kChain + 1201, "yz" + repeat("x", 1500) + "<CODE FF>"}},
                   kBase + kChainKept + 1501}),
    CaseName());

// The same pointer value in the next bank names other bytes, and a new table renders them anew.
TEST(StringReplay, NothingIsReplayedFromAnotherBankOrTable) {
  constexpr uint32_t kSecondBank = 0x3C000;
  constexpr uint16_t kString = 0x4002;
  std::vector<uint8_t> rom(kRomSize, 0x00);
  put_pointers(rom, kBank, {kString});
  put_pointers(rom, kSecondBank, {kString});
  put_bytes(rom, kBank + 2, bytes_of(0x01, 2000, {0xFF}));
  put_bytes(rom, kSecondBank + 2, bytes_of(0x02, 2000, {0xFF}));
  DumpFixture t;
  t.set_rom(rom);
  t.set_table(kTable);
  t.begin_script();
  dump_pointer_banks(*t.ctx);
  EXPECT_EQ(t.script_bytes(), group(0x38002, 0, 1, repeat("x", 2000) + "<CODE FF>") +
                                  trailer(0x38000, 0x387D3) +
                                  group(0x3C002, 1, 1, repeat("yz", 2000) + "<CODE FF>") +
                                  trailer(0x3C000, 0x3C7D3) + trailer(0x4C000, 0x4C000));

  t.set_table("01=Q\r\n");
  t.begin_script();
  int32_t entry_index = 0;
  dump_pointer_bank(*t.ctx, kBank, entry_index);
  EXPECT_EQ(t.script_bytes(),
            group(0x38002, 0, 1, repeat("Q", 2000) + "<CODE FF>") + trailer(0x38000, 0x387D3));
}

// Dumps the bank at kBank of rom with kTable, for a look at what its cache keeps afterwards.
void dump_bank_for_its_cache(DumpFixture& t, const std::vector<uint8_t>& rom) {
  t.set_rom(rom);
  t.set_table(kTable);
  int32_t entry_index = 0;
  dump_pointer_bank(*t.ctx, kBank, entry_index);
}

// Where the codes of a kept string start in its script bytes; argument bytes and bytes past its
// end are no code of it.
TEST(StringReplay, AKeptStringsCodesAreFoundAtTheirOffsets) {
  std::vector<uint8_t> rom(kRomSize, 0x00);
  put_pointers(rom, kBank, {0x4002});
  put_bytes(rom, kBase + 0x4002, coded_string());
  DumpFixture t;
  dump_bank_for_its_cache(t, rom);

  struct Code {
    uint16_t index;
    bool kept;
    size_t offset;
  };
  const size_t after_line_break = 1200 + std::string("<CODE F0>\r\n").size();
  const size_t after_f9 = after_line_break + std::string("<CODE F9><$02><$01>").size();
  for (const Code& code :
       {Code{0x4002, true, 0}, Code{0x4002 + 600, true, 600}, Code{0x4002 + 1200, true, 1200},
        Code{0x4002 + 1201, true, after_line_break}, Code{0x4002 + 1202, false, 0},
        Code{0x4002 + 1203, false, 0}, Code{0x4002 + 1204, true, after_f9},
        Code{0x4002 + 1205, true, after_f9 + 2}, Code{0x4002 + 1206, false, 0},
        Code{0x4002 + 1207, true, after_f9 + 2 + 9},
        Code{0x4002 + 1208, true, after_f9 + 2 + 9 + 1}, Code{0x4002 + 1209, false, 0},
        Code{0x4002 + 1212, false, 0}, Code{0x4002 + 1213, false, 0}, Code{0x4001, false, 0}}) {
    SCOPED_TRACE(hex(code.index, 4));
    const CachedTail tail = cache_find(t.ctx->strings, code.index);
    ASSERT_EQ(tail.string != nullptr, code.kept);
    if (code.kept) {
      EXPECT_EQ(tail.offset, code.offset);
    }
  }
}

// A decode that runs into a kept string replays its tail instead of decoding and marking its
// codes: they stay that string's. The few bytes decoded before it are too few to keep.
TEST(StringReplay, ADecodeThatReachesAKeptStringLeavesItsCodesToIt) {
  std::vector<uint8_t> rom(kRomSize, 0x00);
  // Nine pointers, as kJoined lies after a table of nine; the last four are one group.
  put_pointers(rom, kBank,
               {kJoined, kFirstKept, kJoined + 2, kSecondKept, kJoined + 1506, kJoined + 1,
                kJoined + 1, kJoined + 1, kJoined + 1});
  put_bytes(rom, kBase + kJoined, joined_strings());
  DumpFixture t;
  dump_bank_for_its_cache(t, rom);

  struct Code {
    uint16_t index;
    uint16_t kept_from;  // where the string that the code is found in starts
    size_t offset;
  };
  for (const Code& code : {Code{kFirstKept, kFirstKept, 0}, Code{kFirstKept + 10, kFirstKept, 10},
                           Code{kSecondKept + 1, kSecondKept, 1}}) {
    SCOPED_TRACE(hex(code.index, 4));
    const CachedTail tail = cache_find(t.ctx->strings, code.index);
    ASSERT_NE(tail.string, nullptr);
    EXPECT_EQ(tail.string->start, code.kept_from);
    EXPECT_EQ(tail.offset, code.offset);
  }
  EXPECT_EQ(cache_find(t.ctx->strings, kJoined + 3).string, nullptr);
  EXPECT_EQ(cache_find(t.ctx->strings, kJoined + 1507).string, nullptr);
}

// A string that decodes 1200 codes and then runs into a kept string keeps the bytes it decoded,
// which do not end it: after them, decoding goes on where the kept string starts.
TEST(StringReplay, AStringThatRanIntoAKeptOneKeepsItsOwnBytes) {
  std::vector<uint8_t> rom(kRomSize, 0x00);
  // Five pointers, as kChain lies after a table of five; the last two are one group.
  put_pointers(rom, kBank, {kChain, kChainKept, kChain + 2, kChain + 1, kChain + 1});
  put_bytes(rom, kBase + kChain, chained_strings());
  DumpFixture t;
  dump_bank_for_its_cache(t, rom);

  const CachedTail tail = cache_find(t.ctx->strings, kChain + 12);
  ASSERT_NE(tail.string, nullptr);
  EXPECT_EQ(tail.string->start, kChain + 2);
  EXPECT_EQ(tail.offset, 20u);
  EXPECT_EQ(tail.string->size, 2400u);
  EXPECT_FALSE(tail.string->closes);
  EXPECT_EQ(tail.string->end, kChainKept);
}

// A string of 273 KB of script keeps its last 256 KiB, from the first code whose bytes fit.
TEST(StringReplay, TheKeptEndOfALongStringIsFoundFromItsFirstCode) {
  std::vector<uint8_t> rom(kRomSize, 0x00);
  put_pointers(rom, kBank, {0x4002});
  put_bytes(rom, kBase + 0x4002, bytes_of(0x03, 7000, {0xFF}));
  DumpFixture t;
  dump_bank_for_its_cache(t, rom);

  // 7000 codes of 39 bytes, "<CODE FF>" and a blank line: 273013 bytes, of which the last 262144
  // start at offset 10869, inside code 278; code 279 starts at 10881.
  constexpr uint16_t kKeptFrom = 0x4002 + 279;
  EXPECT_EQ(cache_find(t.ctx->strings, kKeptFrom - 1).string, nullptr);
  EXPECT_EQ(cache_find(t.ctx->strings, 0x4002).string, nullptr);
  for (const uint16_t code : {0, 21, 6721}) {
    SCOPED_TRACE(code);
    const CachedTail tail = cache_find(t.ctx->strings, kKeptFrom + code);
    ASSERT_NE(tail.string, nullptr);
    EXPECT_EQ(tail.string->start, kKeptFrom);
    EXPECT_EQ(tail.string->size, 273013u - 10881u);
    EXPECT_EQ(tail.offset, 39u * code);
  }
}

// A bank of random strings behind a table of random pointers: onto codes and argument bytes of
// strings before them, a little before or after the pointer before, repeated, in runs, into the
// last string, which the window's end cuts, and now and then an invalid byte. Every trial reuses
// one context, as banks and tables follow each other.
TEST(StringReplay, EveryStringHasTheBytesOfAPlainDecode) {
  constexpr int kTrials = 150;
  std::mt19937 random(20261212);
  DumpFixture t;
  for (int trial = 0; trial < kTrials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const uint32_t pointers = 2 + random() % 60;
    const uint32_t first = 0x4000 + 2 * pointers;
    std::vector<uint8_t> rom(kRomSize, 0x00);
    // Strings from the table's end to the window's end: the last one is cut there.
    std::vector<uint8_t> data;
    while (data.size() < kWindowEnd - first) {
      const uint32_t roll = random() % 16;
      const size_t codes = roll < 4   ? random() % 40
                           : roll < 6 ? 5000 + random() % 20000
                                      : 200 + random() % 3000;
      const std::vector<uint8_t> s = random_string_bytes(random, codes);
      data.insert(data.end(), s.begin(), s.end());
    }
    data.resize(kWindowEnd - first);
    if (random() % 5 == 0) data[random() % data.size()] = 0xC3 + random() % 0x2D;
    put_bytes(rom, kBase + first, data);

    std::vector<uint16_t> table = {static_cast<uint16_t>(first)};
    while (table.size() < pointers) {
      const uint32_t roll = random() % 10;
      uint32_t p;
      if (roll < 2) {
        p = table.back() + 1 + random() % 8;
      } else if (roll < 3) {
        p = table.back() - 1 - random() % 8;
      } else if (roll < 5) {
        p = table[random() % table.size()];
      } else if (roll < 6) {
        p = table.back();
      } else if (roll < 7) {
        p = kWindowEnd - 1 - random() % 64;
      } else {
        p = first + random() % (kWindowEnd - first);
      }
      table.push_back(static_cast<uint16_t>(std::min<uint32_t>(p, kWindowEnd - 1)));
    }
    put_pointers(rom, kBank, table);

    t.set_table(random_table(random));
    t.set_rom(rom);
    t.begin_script();
    t.console.bytes.clear();
    int32_t entry_index = 0;
    dump_pointer_bank(*t.ctx, kBank, entry_index);
    const PlainDump plain = plain_dump_bank(rom, t.ctx->table);
    ASSERT_TRUE(same_bytes(t.script_bytes(), plain.script));
    ASSERT_TRUE(same_bytes(t.console.bytes, plain.console));
  }
}

}  // namespace
}  // namespace quorin::test
