/*
 * Checks the number writers and byte tests of numbers.h. Each writer fills a caller's buffer and
 * returns the end of what it wrote, so each expected string is built from out up to that end. The
 * hex cases repeat the ones for io/hex.h. Decimal output is compared with std::to_string, grouped
 * output with hand-written strings, and is_letter_or_digit with an ASCII-only rule over all 256
 * bytes.
 */
#include "io/numbers.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace quorin::test {
namespace {

// Same cases as the io/hex.h test, run against the put_hex this header declares.
TEST(Numbers, PutHexPadsGrowsAndReturnsTheEnd) {
  struct Case {
    uint32_t value;
    int digits;
    const char* expected;
  };
  for (const Case& c : {Case{0, 1, "0"}, Case{0x38008, 6, "038008"}, Case{0xABCDEF, 4, "ABCDEF"},
                        Case{0x10000, 4, "10000"}, Case{0xFFFFFFFF, 0, "FFFFFFFF"}}) {
    uint8_t out[16] = {};
    const uint8_t* end = put_hex(out, c.value, c.digits);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(end - out)), c.expected)
        << c.value;
  }
}

TEST(Numbers, HexDigitValuesOfBothCasesAndNothingElse) {
  const std::string digits = "0123456789ABCDEFabcdef";
  for (int c = 0; c < 256; ++c) {
    const size_t at = digits.find(static_cast<char>(c));
    const int expected = at == std::string::npos ? -1 : static_cast<int>(at < 16 ? at : at - 6);
    EXPECT_EQ(hex_digit_value(static_cast<uint8_t>(c)), expected) << c;
  }
}

TEST(Numbers, PutDecimalWritesEveryDigitAndReturnsTheEnd) {
  // Zero, one digit, the first two-digit value, the 32-bit maximum and the 64-bit maximum, each
  // checked against std::to_string.
  for (const uint64_t value : {uint64_t{0}, uint64_t{7}, uint64_t{10}, uint64_t{4294967295},
                               uint64_t{18446744073709551615u}}) {
    // The buffer is exactly kMaxDecimalDigits long, and the 20-digit maximum has to fit in it.
    uint8_t out[kMaxDecimalDigits] = {};
    const uint8_t* end = put_decimal(out, value);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(end - out)),
              std::to_string(value));
  }
}

TEST(Numbers, PutGroupedDecimalPutsACommaBeforeEachGroupOfThree) {
  // Commas are counted from the right: 1234567 splits as 1|234|567, 999 gets none, and 1000 is the
  // first value with one. The 64-bit maximum takes 20 digits and 6 commas, 26 bytes in all.
  const std::pair<uint64_t, const char*> cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {2400, "2,400"},
      {123456, "123,456"},
      {1234567, "1,234,567"},
      {18446744073709551615u, "18,446,744,073,709,551,615"}};
  for (const auto& [value, expected] : cases) {
    // kMaxGroupedDigits must hold the 26 bytes of the largest case.
    uint8_t out[kMaxGroupedDigits] = {};
    const uint8_t* end = put_grouped_decimal(out, value);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(end - out)), expected);
  }
}

TEST(Numbers, LettersAndDigitsAreAsciiOnly) {
  for (int c = 0; c < 256; ++c) {
    // Every byte from 128 up is expected to be false, like the punctuation between the ASCII
    // ranges.
    const bool expected =
        (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    EXPECT_EQ(is_letter_or_digit(static_cast<uint8_t>(c)), expected) << c;
  }
}

}  // namespace
}  // namespace quorin::test
