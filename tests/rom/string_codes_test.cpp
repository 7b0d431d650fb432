/*
 * Checks string_bytes, which copies one string's bytes out of a bank window from a start address
 * and sets a flag when it stops before an invalid byte. A table of hand-made windows pins down
 * where strings end. A random test turns each string body the pointer dump writes back into bytes
 * through distinct_table(), and compares them with what string_bytes gives for the same start. It
 * pairs the observed starts with the bodies in script order, so the dump must report each string
 * in the order it writes them.
 */
#include "rom/string_codes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "io/numbers.h"
#include "rom/dump_context.h"
#include "rom/pointer_dump.h"
#include "support/cases.h"
#include "support/dump_fixture.h"
#include "support/plain_dump.h"

namespace quorin::test {
namespace {

// `at` is laid into the window at `start`; `bytes` and `cut` are what string_bytes should give for
// it.
struct BytesCase : NamedCase {
  std::vector<uint8_t> at;  // window bytes from `start` on
  int32_t start;
  std::vector<uint8_t> bytes;
  bool cut;
};

class StringBytes : public testing::TestWithParam<BytesCase> {};

TEST_P(StringBytes, AsTheDumpReadsThem) {
  const BytesCase& c = GetParam();
  // The window is indexed by the address itself, so start 0xFFFF is its last byte.
  const auto window = std::make_unique<BankWindow>();
  for (size_t i = 0; i < c.at.size(); ++i)
    window->bytes[static_cast<size_t>(c.start) + i] = c.at[i];
  const auto out = std::make_unique<uint8_t[]>(kMaxStringBytes);
  bool cut = false;
  const size_t n = string_bytes(*window, c.start, out.get(), &cut);
  EXPECT_EQ(std::vector<uint8_t>(out.get(), out.get() + n), c.bytes);
  EXPECT_EQ(cut, c.cut);
}

// FF ends a string and is kept, and F1 with its four arguments ends one too; bytes after the end
// (55, 01) are left out. At the window's end the output is completed: 41 42 at FFFE gains an FF,
// F1 at FFFF gains four zero arguments, and FD at FFFF gains FF FF.
INSTANTIATE_TEST_SUITE_P(
    Strings, StringBytes,
    testing::Values(
        BytesCase{{"CodesArgumentsAndPairs"},
                  {0xFA, 0x07, 0xF4, 0x99, 0xFE, 0x42, 0xFF, 0x55},
                  0x4010,
                  {0xFA, 0x07, 0xF4, 0x99, 0xFE, 0x42, 0xFF},
                  false},
        BytesCase{{"EndWithFourArguments"},
                  {0xF1, 0x0A, 0x0B, 0x0C, 0x0D, 0x01},
                  0x400B,
                  {0xF1, 0x0A, 0x0B, 0x0C, 0x0D},
                  false},
        BytesCase{{"StopsBeforeAnInvalidByte"}, {0x41, 0xC5, 0xFF}, 0x4002, {0x41}, true},
        BytesCase{{"RunsToTheWindowsEnd"}, {0x41, 0x42}, 0xFFFE, {0x41, 0x42, 0xFF}, false},
        BytesCase{{"EndCodeInTheLastByteTakesZeros"},
                  {0xF1},
                  0xFFFF,
                  {0xF1, 0x00, 0x00, 0x00, 0x00},
                  false},
        BytesCase{{"PairHeadInTheLastByteTakesFF"}, {0xFD}, 0xFFFF, {0xFD, 0xFF, 0xFF}, false}),
    CaseName());

// The bytes a body of the dump through distinct_table() stands for, from `at` to its blank line
// or, cut short, to the next line that is no part of it.
std::vector<uint8_t> body_bytes(const std::string& script, size_t at) {
  std::vector<uint8_t> bytes;
  const auto hex = [&](size_t i) {
    return static_cast<uint8_t>(hex_digit_value(static_cast<uint8_t>(script[i])) << 4 |
                                hex_digit_value(static_cast<uint8_t>(script[i + 1])));
  };
  while (at < script.size() && script.compare(at, 4, "\r\n\r\n") != 0 &&
         script.compare(at, 5, "\r\n//[") != 0) {
    if (script.compare(at, 2, "\r\n") == 0) {
      at += 2;
    } else if (script[at] == '{') {
      bytes.push_back(hex(at + 1));
      at += 4;
    } else {
      bytes.push_back(hex(at + 2));  // "<$XX>"
      at += 5;
    }
  }
  return bytes;
}

// The dump's own reading of random banks: each string's body, read back, is the string's bytes.
TEST(StringBytes, SameAsTheDumpOnRandomBanks) {
  std::vector<int32_t> starts;
  const DumpObserver observer{
      &starts,
      [](void* context, uint32_t, uint32_t, uint32_t, uint32_t, int32_t start) {
        static_cast<std::vector<int32_t>*>(context)->push_back(start);
      },
      [](void*, bool) {}, [](void*, uint32_t, uint32_t) {},
      [](void*, uint32_t, uint32_t, uint32_t, uint32_t, bool) {}};
  std::mt19937 random(20261213);
  const auto out = std::make_unique<uint8_t[]>(kMaxStringBytes);
  for (int round = 0; round < 15; ++round) {
    std::vector<uint8_t> rom(0x50000);
    // A quarter of the bytes are codes F0-FF and the rest lie in 00-C2, so C7 appears only where
    // it is planted below.
    for (uint8_t& b : rom)
      b = static_cast<uint8_t>(random() % 4 == 0 ? 0xF0 + random() % 16 : random() % 0xC3);
    // A few pointers anywhere into the bank's window, some near its end.
    const uint32_t pointers = 1 + static_cast<uint32_t>(random() % 30);
    for (uint32_t i = 0; i < pointers; ++i) {
      // A third of the targets are FFF0-FFFF, to reach the window's end; the rest lie past the
      // table's own 2 * pointers bytes, which sit at window address 4000.
      const uint32_t target =
          random() % 3 == 0 ? 0xFFF0 + random() % 16 : 0x4000 + 2 * pointers + random() % 0xBF00;
      rom[0x38000 + 2 * i] = static_cast<uint8_t>(target);
      rom[0x38000 + 2 * i + 1] = static_cast<uint8_t>(target >> 8);
    }
    if (round % 5 == 0) rom[0x38000 + 2 * pointers + random() % 0x100] = 0xC7;
    DumpFixture t;
    t.set_table(distinct_table());
    t.set_rom(rom);
    t.ctx->observer = &observer;
    starts.clear();
    int32_t entry_index = 0;
    dump_pointer_bank(*t.ctx, 0x38000, entry_index);
    const std::string& script = t.script_bytes();
    size_t at = 0;
    for (const int32_t start : starts) {
      SCOPED_TRACE("round " + std::to_string(round) + ", string at " + std::to_string(start));
      // Only a group's last #WRITE line is followed by a blank line, so this lands on the body
      // however many pointers share the string; 20 is the length of the searched text.
      at = script.find("#WRITE(PtrTable)\r\n\r\n", at);
      ASSERT_NE(at, std::string::npos);
      at += 20;
      bool cut = false;
      const size_t n = string_bytes(t.ctx->window, start, out.get(), &cut);
      EXPECT_EQ(body_bytes(script, at), std::vector<uint8_t>(out.get(), out.get() + n));
    }
  }
}

}  // namespace
}  // namespace quorin::test
