// Small tests on bytes that the check's scans share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "io/numbers.h"

namespace quorin {

inline constexpr unsigned kByteBits = 8;
inline constexpr uint32_t kByteMask = 0xFF;

// A space or a tab: what an editor shows as blank before a key or around a text.
inline bool is_space_or_tab(uint8_t c) {
  return c == ' ' || c == '\t';
}

// The number of hexadecimal digits at the start of text[0..n).
inline size_t hex_digit_run(const uint8_t* text, size_t n) {
  size_t i = 0;
  while (i < n && is_hex_digit(text[i]))
    ++i;
  return i;
}

// Whether text[0..n) starts with the bytes of head (without its terminator).
inline bool starts_with(const uint8_t* text, size_t n, const char* head) {
  const size_t size = std::strlen(head);
  return n >= size && std::memcmp(text, head, size) == 0;
}

// Whether the hexadecimal digits text[0..n) hold a decimal digit, so that a word such as "Face"
// is not taken for a key.
inline bool has_decimal_digit(const uint8_t* text, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (text[i] <= '9') return true;
  }
  return false;
}

}  // namespace quorin
