// The encoding of a table's texts: whether each text is UTF-8, and if not, whether it reads as
// Shift-JIS; from all of them, the encoding the file's texts seem to be in. The dump copies texts
// byte for byte, so a script is in whatever encoding its table's texts are.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorin {

// The encoding the texts of a file seem to be in.
enum class Coding : uint8_t { kUtf8, kShiftJis, kSingleByte };

inline bool is_utf8_continuation(uint8_t c) {
  constexpr uint8_t kContinuationMask = 0xC0;
  constexpr uint8_t kContinuation = 0x80;
  return (c & kContinuationMask) == kContinuation;
}

// Whether text[0..n) is UTF-8 (without overlong forms, surrogates or code points above
// U+10FFFF); a text cut by the loader (`cut`) may end inside its last character. `beyond_ascii`
// tells whether it holds a character beyond ASCII.
bool is_utf8(const uint8_t* text, size_t n, bool cut, bool* beyond_ascii);

// What reading a text as Shift-JIS found.
struct ShiftJisReading {
  bool fits;          // the whole text is Shift-JIS (a cut may end it inside a character)
  bool ends_in_lead;  // its last byte is a lead byte without its trail
  uint32_t low;       // characters of lead bytes 81-9F (kana, common kanji)
  uint32_t high;      // characters of lead bytes E0-FC
};

// Reads text[0..n) as Shift-JIS: a lead byte and a trail byte, or one byte of ASCII or of
// half-width katakana; `cut` lets it end inside a character.
ShiftJisReading read_shift_jis(const uint8_t* text, size_t n, bool cut);

// An entry's value as far as the loader kept it, and what its bytes show of their encoding.
struct TextBytes {
  const uint8_t* value;
  size_t length;      // up to the CR or NUL that ends it, or the end of the bytes kept
  bool runs_on;       // the value goes on past the bytes the loader kept
  bool utf8;          // the value is UTF-8
  bool beyond_ascii;  // and holds characters beyond ASCII
};

// value[0..length) as a text; runs_on: the value goes on past length.
TextBytes text_bytes(const uint8_t* value, size_t length, bool runs_on);

// What the texts of the file show of their encoding. Starts all zero.
struct TextScan {
  uint32_t utf8_texts;       // texts with characters beyond ASCII, all in UTF-8
  uint32_t other_texts;      // texts that are not UTF-8
  uint32_t not_shift_jis;    // of those, texts that are not Shift-JIS either
  uint32_t shift_jis_low;    // Shift-JIS characters of lead bytes 81-9F
  uint32_t shift_jis_high;   // Shift-JIS characters of lead bytes E0-FC
  uint32_t first_utf8_line;  // the first text in UTF-8 with characters beyond ASCII, 0 for none
  uint32_t first_utf8_editor_line;
};

// Counts what a text on the line numbered `line` by the loader, `editor_line` by an editor, shows
// of its encoding.
void count_text_coding(TextScan& t, const TextBytes& text, uint32_t line, uint32_t editor_line);

// The encoding the texts seem to be in once all are counted: UTF-8 unless some text is not; then
// Shift-JIS when every such text reads as Shift-JIS with lead bytes 81-9F at least as often as
// E0-FC, else a one-byte encoding.
Coding coding_of(const TextScan& t);

}  // namespace quorin
