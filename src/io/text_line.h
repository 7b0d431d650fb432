// A message, a script line or a longer text put together in place before it is written whole.
// Every '\n' in a literal becomes CR LF.
#pragma once

#include <cstddef>
#include <cstdint>

#include "io/byte_io.h"
#include "io/script_writer.h"

namespace quorin {

// A text being put together: a buffer of its holder's, its capacity and the bytes used so far.
// What does not fit is dropped.
struct TextBuffer {
  char* bytes;
  size_t capacity;
  size_t length;
};

// A TextBuffer that holds its own N bytes; empty when made.
template <size_t N>
struct Text : TextBuffer {
  Text() : TextBuffer{storage, N, 0} {}
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  char storage[N];
};

// A console message or a script line.
inline constexpr size_t kTextLineSize = 256;
using TextLine = Text<kTextLineSize>;

// Appends a literal, each '\n' written as CR LF.
void line_text(TextBuffer& line, const char* text);
// Appends n bytes as they are.
void line_bytes(TextBuffer& line, const char* bytes, size_t n);
// Appends value in upper-case hexadecimal, zero-padded to at least min_digits (at most 8).
void line_hex(TextBuffer& line, uint32_t value, int min_digits);
// Appends "SSSSSS-EEEEEE": two ROM offsets, each at least six hexadecimal digits.
void line_range(TextBuffer& line, uint32_t start, uint32_t end);
// Appends value in signed decimal.
void line_decimal(TextBuffer& line, int32_t value);
// Appends value in decimal.
void line_unsigned(TextBuffer& line, uint64_t value);
// Writes the text to the script.
void write_line(ScriptWriter& w, const TextBuffer& line);
// Writes the text to a console sink; returns the sink's result.
bool send_line(ByteSink& sink, const TextBuffer& line);

}  // namespace quorin
