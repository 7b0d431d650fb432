#include "driver/console_text.h"

#include "io/unicode.h"

namespace quorin {

namespace {

// The longer UTF-8 sequences: the lead bytes that start one, the payload bits of the lead, the
// trail bytes that follow, the smallest code point it may carry.
struct Form {
  uint8_t lead_first;
  uint8_t lead_last;
  uint8_t lead_payload;
  uint8_t trail_bytes;
  uint32_t min_code_point;
};
constexpr Form kForms[] = {
    {0xC2, 0xDF, 0x1F, 1, 0x80},
    {0xE0, 0xEF, 0x0F, 2, 0x800},
    {0xF0, 0xF4, 0x07, 3, kSupplementaryFirst},
};

// How much of a line's start is known: its leading spaces, a '-' right after them (a bullet when
// a space follows), or all of it.
enum LeadState : uint8_t { kInLead, kAfterDash, kLeadDone };

// Code points a window shows two columns wide: East Asian wide and full-width characters.
struct WideRange {
  uint32_t first;
  uint32_t last;
};
constexpr WideRange kWideRanges[] = {
    {0x1100, 0x115F}, {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF}, {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF}, {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F}, {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

unsigned columns_of(uint32_t code_point) {
  for (const WideRange& range : kWideRanges) {
    if (code_point >= range.first && code_point <= range.last) return 2;
  }
  return 1;
}

bool wraps(const ConsoleText& t) {
  return t.width >= kNarrowestWrapped;
}

// The last column a line may take: the window's last one stays free.
unsigned limit_of(const ConsoleText& t) {
  return t.width - 1;
}

// Where the next part of a broken line starts: below the line's text, unless that stands so far
// right that little would fit.
unsigned continuation_of(const ConsoleText& t) {
  return t.lead <= limit_of(t) / 2 ? t.lead : 0;
}

void flush_chunk(ConsoleText& t) {
  if (t.chunk_size == 0) return;
  if (!t.out->show(t.chunk, t.chunk_size)) t.failed = true;
  t.chunk_size = 0;
}

void emit_unit(ConsoleText& t, ConsoleUnit unit) {
  if (t.chunk_size == kConsoleChunk) flush_chunk(t);
  t.chunk[t.chunk_size++] = unit;
}

void emit_spaces(ConsoleText& t, unsigned n) {
  for (unsigned i = 0; i < n; ++i)
    emit_unit(t, u' ');
  t.column += n;
}

// Writes code_point as one unit, or two for a supplementary one, at out; returns how many.
size_t units_of(uint32_t code_point, ConsoleUnit (&out)[2]) {
  if (code_point < kSupplementaryFirst) {
    out[0] = static_cast<ConsoleUnit>(code_point);
    return 1;
  }
  const uint32_t above = code_point - kSupplementaryFirst;
  out[0] = static_cast<ConsoleUnit>(kHighSurrogateFirst + (above >> kSurrogateBits));
  out[1] = static_cast<ConsoleUnit>(kLowSurrogateFirst + (above & kSurrogatePayload));
  return 2;
}

// Shows the word put together so far: on this line after the spaces before it when it fits,
// else on a new line below the line's text.
void place_word(ConsoleText& t) {
  if (t.word_size == 0) return;
  if (wraps(t) && t.column > continuation_of(t) &&
      t.column + t.spaces + t.word_width > limit_of(t)) {
    emit_unit(t, u'\r');
    emit_unit(t, u'\n');
    t.column = 0;
    t.spaces = 0;
    emit_spaces(t, continuation_of(t));
  }
  emit_spaces(t, t.spaces);
  t.spaces = 0;
  for (size_t i = 0; i < t.word_size; ++i)
    emit_unit(t, t.word[i]);
  t.column += t.word_width;
  t.word_size = 0;
  t.word_width = 0;
}

// A line break the tool wrote: the word before it is shown, the spaces before it are not.
void end_line(ConsoleText& t, ConsoleUnit unit) {
  place_word(t);
  t.spaces = 0;
  emit_unit(t, unit);
  t.column = 0;
  t.lead = 0;
  t.lead_state = kInLead;
}

void take_code_point(ConsoleText& t, uint32_t code_point) {
  if (code_point == '\r' || code_point == '\n') {
    end_line(t, static_cast<ConsoleUnit>(code_point));
    return;
  }
  if (code_point == ' ') {
    if (t.lead_state == kInLead) {
      emit_spaces(t, 1);
      ++t.lead;
    } else if (t.lead_state == kAfterDash) {
      // "- ": a bullet, whose text the next parts of the line start below.
      place_word(t);
      emit_spaces(t, 1);
      t.lead += 2;
      t.lead_state = kLeadDone;
    } else {
      place_word(t);
      ++t.spaces;
    }
    return;
  }
  if (t.lead_state == kInLead) {
    t.lead_state = code_point == '-' ? kAfterDash : kLeadDone;
  } else if (t.lead_state == kAfterDash) {
    t.lead_state = kLeadDone;
  }
  ConsoleUnit units[2];
  const size_t n = units_of(code_point, units);
  const unsigned columns = columns_of(code_point);
  // A word wider than a line is broken where a line of it is full.
  const bool too_wide = wraps(t) && t.word_width + columns > limit_of(t) - continuation_of(t);
  if (too_wide || t.word_size + n > kLongestWord) place_word(t);
  for (size_t i = 0; i < n; ++i)
    t.word[t.word_size++] = units[i];
  t.word_width += columns;
}

const Form* form_led_by(uint8_t lead) {
  for (const Form& form : kForms) {
    if (lead >= form.lead_first && lead <= form.lead_last) return &form;
  }
  return nullptr;
}

// The sequence begun is broken: each of its bytes shows as the replacement character.
void give_up_sequence(ConsoleText& t) {
  for (uint8_t i = 0; i < t.pending_size; ++i)
    take_code_point(t, kReplacementCharacter);
  t.pending_size = 0;
  t.pending_left = 0;
}

void take_byte(ConsoleText& t, uint8_t byte) {
  if (t.pending_left > 0) {
    if ((byte & kTrailMarkMask) == kTrailMark) {
      t.pending = t.pending << kTrailBits | (byte & kTrailPayload);
      t.pending_bytes[t.pending_size++] = byte;
      if (--t.pending_left > 0) return;
      const Form* form = form_led_by(t.pending_bytes[0]);
      const bool valid = t.pending >= form->min_code_point && t.pending <= kCodePointMax;
      // A surrogate alone, as a Windows file name may hold one, is shown as that unit.
      if (valid) {
        take_code_point(t, t.pending);
        t.pending_size = 0;
      } else {
        give_up_sequence(t);
      }
      return;
    }
    give_up_sequence(t);
  }
  if (byte < kTrailMark) {
    take_code_point(t, byte);
    return;
  }
  const Form* form = form_led_by(byte);
  if (form == nullptr) {
    take_code_point(t, kReplacementCharacter);
    return;
  }
  t.pending = byte & form->lead_payload;
  t.pending_bytes[0] = byte;
  t.pending_size = 1;
  t.pending_left = form->trail_bytes;
}

}  // namespace

void console_text_begin(ConsoleText& text, ConsoleOut& out, unsigned width, unsigned column) {
  text.out = &out;
  text.width = width;
  text.column = column;
  text.lead = 0;
  text.lead_state = column == 0 ? kInLead : kLeadDone;
  text.pending = 0;
  text.pending_left = 0;
  text.pending_size = 0;
  text.spaces = 0;
  text.word_size = 0;
  text.word_width = 0;
  text.chunk_size = 0;
  text.failed = false;
}

void console_text_at(ConsoleText& text, unsigned column) {
  if (column == text.column) return;
  // Another writer moved the cursor: a new line, or the middle of one whose start is unknown.
  text.column = column;
  text.spaces = 0;
  text.lead = 0;
  text.lead_state = column == 0 ? kInLead : kLeadDone;
}

bool console_text_write(ConsoleText& text, const uint8_t* data, size_t n) {
  text.failed = false;
  for (size_t i = 0; i < n; ++i)
    take_byte(text, data[i]);
  // What was written shows now: a word at the end waits for nothing.
  place_word(text);
  flush_chunk(text);
  return !text.failed;
}

}  // namespace quorin
