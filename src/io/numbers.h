// Numbers and characters as the tool writes and reads them: upper-case hexadecimal, as every number
// in the scripts and on the console is written, decimal for counts, and the ASCII classes table
// lines are read by.
#pragma once

#include <cstdint>

namespace quorin {

inline constexpr char kHexDigits[] = "0123456789ABCDEF";
// A 32-bit value never needs more hexadecimal digits than this.
inline constexpr int kMaxHexDigits = 8;
// A 64-bit value never needs more decimal digits than this.
inline constexpr int kMaxDecimalDigits = 20;

// The value of the hexadecimal digit c (0-9, A-F, a-f), or -1 when c is none. Inline: heads and
// keys are read digit by digit on every line of a script.
inline int hex_digit_value(uint8_t c) {
  constexpr int kFirstLetterValue = 10;
  if (c >= '0' && c <= '9') return c - '0';
  constexpr uint8_t kLowerCaseBit = 0x20;  // an ASCII letter's case, and nothing else
  const auto lower = static_cast<uint8_t>(c | kLowerCaseBit);
  if (lower >= 'a' && lower <= 'f') return lower - 'a' + kFirstLetterValue;
  return -1;
}
inline bool is_hex_digit(uint8_t c) {
  return hex_digit_value(c) >= 0;
}
// True for the ASCII digits and letters, 0-9, A-Z and a-z.
bool is_letter_or_digit(uint8_t c);

// Writes value in upper-case hexadecimal, zero-padded to at least min_digits (at most 8), at out;
// returns the end. At most kMaxHexDigits bytes are written.
uint8_t* put_hex(uint8_t* out, uint32_t value, int min_digits);
// Writes value in decimal (at most kMaxDecimalDigits digits) at out; returns the end.
uint8_t* put_decimal(uint8_t* out, uint64_t value);
// A count as the console shows it, with a comma before each group of three digits ("2,400"), never
// needs more bytes than this.
inline constexpr int kMaxGroupedDigits = kMaxDecimalDigits + (kMaxDecimalDigits - 1) / 3;
// Writes value in decimal with a comma before each group of three digits ("2,400") at out (room
// for kMaxGroupedDigits bytes); returns the end.
uint8_t* put_grouped_decimal(uint8_t* out, uint64_t value);

}  // namespace quorin
