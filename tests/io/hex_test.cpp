/*
 * Checks put_hex and hex_digit_value. put_hex writes a value in upper-case hex, padded with zeros
 * to a minimum digit count but never cut short, and returns the end of what it wrote.
 * hex_digit_value gives 0 to 15 for either letter case and -1 for every other byte.
 */
#include "io/hex.h"

#include <gtest/gtest.h>

#include <string>

namespace quorin::test {
namespace {

TEST(Hex, PutHexPadsGrowsAndReturnsTheEnd) {
  struct Case {
    uint32_t value;
    int digits;
    const char* expected;
  };
  // 0x10000 needs five digits, so a minimum of 4 still gives "10000", and a minimum of 0 still
  // writes all eight digits of 0xFFFFFFFF.
  for (const Case& c : {Case{0, 1, "0"}, Case{0x38008, 6, "038008"}, Case{0xABCDEF, 4, "ABCDEF"},
                        Case{0x10000, 4, "10000"}, Case{0xFFFFFFFF, 0, "FFFFFFFF"}}) {
    uint8_t out[16] = {};
    const uint8_t* end = put_hex(out, c.value, c.digits);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(end - out)), c.expected)
        << c.value;
  }
}

TEST(Hex, DigitValuesOfBothCasesAndNothingElse) {
  const std::string digits = "0123456789ABCDEFabcdef";
  for (int c = 0; c < 256; ++c) {
    const size_t at = digits.find(static_cast<char>(c));
    // Lower-case letters sit six places after their upper-case twins in digits: 'a' is found at 16
    // and maps to 10, while 'F' at 15 stays 15.
    const int expected = at == std::string::npos ? -1 : static_cast<int>(at < 16 ? at : at - 6);
    EXPECT_EQ(hex_digit_value(static_cast<uint8_t>(c)), expected) << c;
  }
}

}  // namespace
}  // namespace quorin::test
