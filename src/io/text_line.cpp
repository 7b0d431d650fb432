/*
 * Appends text and numbers to a TextBuffer through line_put, which drops any byte past capacity,
 * so an over-long message is cut off rather than overflowing. Numbers are first formatted into
 * small stack buffers by the numbers.h writers. A finished buffer is handed whole to a
 * ScriptWriter or a console ByteSink.
 */
#include "io/text_line.h"

#include "io/numbers.h"

namespace quorin {

namespace {

void line_put(TextBuffer& line, char c) {
  if (line.length < line.capacity) line.bytes[line.length++] = c;
}

}  // namespace

void line_text(TextBuffer& line, const char* text) {
  for (const char* p = text; *p != '\0'; ++p) {
    // Each '\n' becomes a CR followed by an LF, and both count against capacity.
    if (*p == '\n') line_put(line, '\r');
    line_put(line, *p);
  }
}

void line_bytes(TextBuffer& line, const char* bytes, size_t n) {
  for (size_t i = 0; i < n; ++i)
    line_put(line, bytes[i]);
}

void line_hex(TextBuffer& line, uint32_t value, int min_digits) {
  uint8_t digits[kMaxHexDigits];
  const uint8_t* end = put_hex(digits, value, min_digits);
  line_bytes(line, reinterpret_cast<const char*>(digits), static_cast<size_t>(end - digits));
}

void line_range(TextBuffer& line, uint32_t start, uint32_t end) {
  // Example: line_range(line, 0x4000, 0x7FFF) appends 004000-007FFF; an offset above FFFFFF keeps
  // all of its digits.
  constexpr int kOffsetDigits = 6;
  line_hex(line, start, kOffsetDigits);
  line_text(line, "-");
  line_hex(line, end, kOffsetDigits);
}

void line_unsigned(TextBuffer& line, uint64_t value) {
  uint8_t digits[kMaxDecimalDigits];
  const uint8_t* end = put_decimal(digits, value);
  line_bytes(line, reinterpret_cast<const char*>(digits), static_cast<size_t>(end - digits));
}

void line_decimal(TextBuffer& line, int32_t value) {
  if (value < 0) line_put(line, '-');
  // The magnitude as unsigned, so that the most negative value has no overflow.
  line_unsigned(line, value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value));
}

void write_line(ScriptWriter& w, const TextBuffer& line) {
  write_bytes(w, line.bytes, line.length);
}

bool send_line(ByteSink& sink, const TextBuffer& line) {
  return sink.write(reinterpret_cast<const uint8_t*>(line.bytes), line.length);
}

}  // namespace quorin
