/*
 * Sorts texts by encoding. is_utf8 checks each text as strict UTF-8 against the kUtf8Forms table.
 * Texts that fail are read by read_shift_jis, which counts characters by lead-byte range.
 * count_text_coding adds each text to a TextScan, and coding_of decides only after every text is
 * counted.
 */
#include "check/text_coding.h"

namespace quorin {

namespace {

// One length of UTF-8 sequence: its lead bytes and the range its second byte must lie in
// (narrower than 80-BF where that keeps out overlong forms, surrogates and code points above
// U+10FFFF).
struct Utf8Form {
  uint8_t lead_first;
  uint8_t lead_last;
  size_t length;
  uint8_t second_first;
  uint8_t second_last;
};
// Each lead byte lies in at most one form, so the search in is_utf8 matches once at most. Leads
// 80-C1 and F5-FF lie in none and are rejected.
constexpr Utf8Form kUtf8Forms[] = {
    {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};
constexpr uint8_t kAsciiEnd = 0x80;
constexpr uint8_t kContinuationLast = 0xBF;

bool is_shift_jis_lead(uint8_t c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
bool is_shift_jis_trail(uint8_t c) {
  return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}
bool is_half_width_katakana(uint8_t c) {
  return c >= 0xA1 && c <= 0xDF;
}
constexpr uint8_t kShiftJisLowLeadLast = 0x9F;

}  // namespace

bool is_utf8(const uint8_t* text, size_t n, bool cut, bool* beyond_ascii) {
  *beyond_ascii = false;
  size_t i = 0;
  while (i < n) {
    if (text[i] < kAsciiEnd) {
      ++i;
      continue;
    }
    const Utf8Form* form = nullptr;
    for (const Utf8Form& f : kUtf8Forms) {
      if (text[i] >= f.lead_first && text[i] <= f.lead_last) form = &f;
    }
    if (form == nullptr) return false;
    for (size_t k = 1; k < form->length; ++k) {
      // A sequence running past the end returns `cut`. For example, a lone C3 as the last byte is
      // accepted only for a text the loader cut.
      if (i + k >= n) return cut;
      // Only the second byte has a narrowed range; later bytes may be anything from 80 to BF.
      const uint8_t first = k == 1 ? form->second_first : kAsciiEnd;
      const uint8_t last = k == 1 ? form->second_last : kContinuationLast;
      if (text[i + k] < first || text[i + k] > last) return false;
    }
    *beyond_ascii = true;
    i += form->length;
  }
  return true;
}

ShiftJisReading read_shift_jis(const uint8_t* text, size_t n, bool cut) {
  ShiftJisReading r{true, false, 0, 0};
  size_t i = 0;
  while (i < n && r.fits) {
    const uint8_t c = text[i];
    if (c < kAsciiEnd || is_half_width_katakana(c)) {
      ++i;
    } else if (is_shift_jis_lead(c)) {
      // A lead byte as the last byte is still counted below. The step of two then ends the loop.
      if (i + 1 == n) {
        r.ends_in_lead = true;
        r.fits = cut;
      } else {
        r.fits = is_shift_jis_trail(text[i + 1]);
      }
      // A lead of 82 adds to low and a lead of E0 adds to high, even when its trail byte failed.
      ++(c <= kShiftJisLowLeadLast ? r.low : r.high);
      i += 2;
    } else {
      r.fits = false;
    }
  }
  return r;
}

TextBytes text_bytes(const uint8_t* value, size_t length, bool runs_on) {
  TextBytes t{value, length, runs_on, false, false};
  t.utf8 = is_utf8(value, length, runs_on, &t.beyond_ascii);
  return t;
}

void count_text_coding(TextScan& t, const TextBytes& text, uint32_t line, uint32_t editor_line) {
  if (text.utf8) {
    // Pure-ASCII UTF-8 texts are not counted. The post-increment records the line only for the
    // first text beyond ASCII.
    if (text.beyond_ascii && t.utf8_texts++ == 0) {
      t.first_utf8_line = line;
      t.first_utf8_editor_line = editor_line;
    }
    return;
  }
  ++t.other_texts;
  const ShiftJisReading reading = read_shift_jis(text.value, text.length, text.runs_on);
  if (!reading.fits) ++t.not_shift_jis;
  t.shift_jis_low += reading.low;
  t.shift_jis_high += reading.high;
}

Coding coding_of(const TextScan& t) {
  if (t.other_texts == 0) return Coding::kUtf8;
  // For example, low 3 and high 2 give Shift-JIS. Low 0 means a single-byte encoding.
  if (t.not_shift_jis == 0 && t.shift_jis_low > 0 && t.shift_jis_low >= t.shift_jis_high)
    return Coding::kShiftJis;
  return Coding::kSingleByte;
}

}  // namespace quorin
