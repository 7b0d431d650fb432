/*
 * Writes numbers as ASCII digits into the caller's buffers with no terminator. put_hex and
 * put_decimal first count the digits, then fill them from the right. put_grouped_decimal writes
 * the decimal form into a local buffer and copies it out with commas.
 */
#include "io/numbers.h"

#include <cstddef>

namespace quorin {

bool is_letter_or_digit(uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

uint8_t* put_hex(uint8_t* out, uint32_t value, int min_digits) {
  constexpr int kBitsPerDigit = 4;
  int digits = 1;
  while (digits < kMaxHexDigits && (value >> (kBitsPerDigit * digits)) != 0)
    ++digits;
  if (digits < min_digits) digits = min_digits;
  for (int i = digits - 1; i >= 0; --i) {
    out[i] = static_cast<uint8_t>(kHexDigits[value & 0xF]);
    value >>= kBitsPerDigit;
  }
  return out + digits;
}

uint8_t* put_decimal(uint8_t* out, uint64_t value) {
  constexpr uint64_t kBase = 10;
  int digits = 1;
  for (uint64_t rest = value / kBase; rest != 0; rest /= kBase)
    ++digits;
  for (int i = digits - 1; i >= 0; --i) {
    out[i] = static_cast<uint8_t>('0' + value % kBase);
    value /= kBase;
  }
  return out + digits;
}

uint8_t* put_grouped_decimal(uint8_t* out, uint64_t value) {
  constexpr size_t kGroup = 3;
  uint8_t digits[kMaxDecimalDigits];
  const auto n = static_cast<size_t>(put_decimal(digits, value) - digits);
  for (size_t i = 0; i < n; ++i) {
    // A comma goes where the remaining digits form whole groups of three: for 1234567, n is 7, so
    // commas come before i = 1 and i = 4, giving 1,234,567.
    if (i > 0 && (n - i) % kGroup == 0) *out++ = ',';
    *out++ = digits[i];
  }
  return out;
}

}  // namespace quorin
