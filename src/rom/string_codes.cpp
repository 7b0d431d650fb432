#include "rom/string_codes.h"

#include "rom/game.h"

namespace quorin {

size_t string_bytes(const BankWindow& window, int32_t start, uint8_t* out, bool* cut) {
  constexpr int32_t kWindowEnd = static_cast<int32_t>(kWindowSize);
  *cut = false;
  int32_t at = start;
  size_t n = 0;
  const auto code_at = [&]() -> uint8_t {
    // A code past the window's end reads as the end of the string.
    if (at < 0 || at >= kWindowEnd) return kPastEndByte;
    return window.bytes[at++];
  };
  const auto argument_at = [&]() -> uint8_t {
    const int32_t index = at++;
    return index >= 0 && index < kWindowEnd ? window.bytes[index] : 0;
  };
  for (;;) {
    const uint8_t c = code_at();
    if (is_invalid_byte(c)) {
      *cut = true;
      return n;
    }
    out[n++] = c;
    if (c <= kLastTextByte) continue;
    if (is_pair_head(c)) {
      // The pair's argument is read as a code is: FF past the window's end.
      out[n++] = code_at();
      continue;
    }
    for (int i = 0; i < control_arg_count(c); ++i)
      out[n++] = argument_at();
    if (is_end_code(c)) return n;
  }
}

}  // namespace quorin
