/*
 * Formats the structure lines of both scripts into a caller's buffer: each put_ function chains
 * literal pieces and hex numbers through an end pointer and returns how many bytes it wrote, with
 * no line break and no terminating zero.
 */
#include "rom/script_format.h"

#include <cstring>

#include "io/numbers.h"

namespace quorin {

namespace {

// Widths of the padded hex fields: put_group_head(out, 0x38123, 5) writes "//[038123 = 0005]".
constexpr int kOffsetDigits = 6;
constexpr int kIndexDigits = 4;

// Copies text without its terminating zero and returns the end, so the next piece follows
// directly.
uint8_t* put_literal(uint8_t* out, const char* text) {
  const size_t n = std::strlen(text);
  std::memcpy(out, text, n);
  return out + n;
}

}  // namespace

size_t put_group_head(uint8_t* out, uint32_t string_offset, uint32_t entry_index) {
  uint8_t* end = put_literal(out, "//[");
  end = put_hex(end, string_offset, kOffsetDigits);
  end = put_literal(end, " = ");
  end = put_hex(end, entry_index, kIndexDigits);
  end = put_literal(end, "]");
  return static_cast<size_t>(end - out);
}

size_t put_trailer(uint8_t* out, uint32_t start, uint32_t end_offset) {
  uint8_t* end = put_literal(out, "//[FILE] ");
  end = put_hex(end, start, kOffsetDigits);
  end = put_literal(end, "-");
  end = put_hex(end, end_offset, kOffsetDigits);
  return static_cast<size_t>(end - out);
}

size_t put_jump(uint8_t* out, uint32_t address) {
  uint8_t* end = put_literal(out, "#JMP($");
  end = put_hex(end, address, 0);
  end = put_literal(end, ")");
  return static_cast<size_t>(end - out);
}

size_t put_block_head(uint8_t* out, uint32_t address) {
  uint8_t* end = put_literal(out, "//[");
  end = put_hex(end, address, kOffsetDigits);
  end = put_literal(end, "]");
  return static_cast<size_t>(end - out);
}

size_t put_warn(uint8_t* out, uint32_t end_offset) {
  uint8_t* end = put_literal(out, "#WARN($");
  end = put_hex(end, end_offset, 0);
  // end_offset appears twice: as the address and again inside the quoted label.
  end = put_literal(end, ", \"Intro $");
  end = put_hex(end, end_offset, 0);
  end = put_literal(end, "\")");
  return static_cast<size_t>(end - out);
}

}  // namespace quorin
