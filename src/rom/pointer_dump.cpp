#include "rom/pointer_dump.h"

#include <cstring>

#include "io/numbers.h"
#include "io/text_line.h"
#include "rom/dump_context.h"
#include "rom/dump_report.h"
#include "rom/script_format.h"
#include "rom/string_cache.h"
#include "table/render.h"

namespace quorin {

namespace {

constexpr int32_t kWindowEnd = static_cast<int32_t>(kWindowSize);
// A word read from here on does not lie wholly inside the window.
constexpr int32_t kLastWordStart = kWindowEnd - 2;

// Script literals, line breaks already CR LF.
constexpr char kBlankLine[] = "\r\n\r\n";

template <size_t N>
void write_literal(ScriptWriter& w, const char (&text)[N]) {
  write_bytes(w, text, N - 1);
}

// A line break and the #WRITE line of one pointer.
void write_pointer_line(ScriptWriter& w) {
  write_line_break(w);
  write_literal(w, kWriteCommand);
}

// Renders the run of text bytes that starts at the cursor (it is never negative here), up to
// window index stop at most, and moves the cursor past it. Marks each code with the number of its
// first byte: mark_base plus its script position.
void render_text_run(DumpContext& dump, uint64_t mark_base, int32_t stop) {
  BankWindow& window = dump.window;
  const int32_t start = window.cursor;
  int32_t end = start;
  while (end < stop && window.bytes[end] <= kLastTextByte)
    ++end;
  if (end == start) return;
  render_chars(dump.table, dump.script, window.bytes + start, static_cast<size_t>(end - start),
               mark_base + script_position(dump.script), dump.strings.marks + start);
  window.cursor = end;
}

// Writes the kept string's bytes from the tail's offset on and moves the cursor where it ended.
void replay_tail(DumpContext& dump, const CachedTail& tail) {
  write_bytes(dump.script, tail.string->bytes + tail.offset, tail.string->size - tail.offset);
  dump.window.cursor = tail.string->end;
}

// Decodes the string at the cursor up to its end code and closes it with two line breaks,
// marking each of its codes with the number of its first byte: first plus its offset from origin,
// the script position where the string begins. Where it reaches a code of a kept string it replays
// that string's bytes from there, and goes on decoding after them unless they end the string.
// Notes in `decoded` what it decoded itself before it first replayed. Returns false after
// reporting a byte that cannot stand in a string.
bool decode_string(DumpContext& dump, uint32_t base, uint64_t origin, uint64_t first,
                   DecodedString& decoded) {
  BankWindow& window = dump.window;
  const uint64_t mark_base = first - origin;
  bool own_noted = false;
  const auto note_own_bytes = [&](bool closes) {
    if (own_noted) return;
    own_noted = true;
    decoded.end = window.cursor;
    decoded.closes = closes;
    decoded.own = static_cast<size_t>(script_position(dump.script) - origin);
  };
  for (;;) {
    // A code of this string starts at the cursor.
    if (window.cursor < kWindowEnd) {
      const CachedTail kept = cache_find(dump.strings, window.cursor);
      if (kept.string != nullptr) {
        note_own_bytes(false);
        replay_tail(dump, kept);
        if (kept.string->closes) return true;
        continue;
      }
    }
    // A run stops where a kept string starts, for the check above.
    const int32_t kept_start = cache_next_start(dump.strings, window.cursor);
    render_text_run(dump, mark_base, kept_start);
    if (window.cursor == kept_start && kept_start < kWindowEnd) continue;
    // Past the run: a byte above the text bytes, or 0xFF at the window's end.
    cache_mark_code(dump.strings, window.cursor, mark_base + script_position(dump.script));
    const uint8_t c = read_byte(window);
    if (c <= kLastInvalidByte) {
      report_invalid_byte(dump, c, base);
      return false;
    }
    if (is_pair_head(c)) {
      const uint8_t arg = read_byte(window);
      render_code_pair(dump.table, dump.script, c, arg);
      continue;
    }
    render_code(dump.table, dump.script, c);
    dump_raw_bytes(dump, control_arg_count(c));
    if (is_line_break_code(c)) {
      write_line_break(dump.script);
    } else if (is_end_code(c)) {
      break;
    }
  }
  write_literal(dump.script, kBlankLine);
  note_own_bytes(true);
  return true;
}

// Writes the string at the cursor and moves the cursor past it: replayed when it starts at a code
// of a string this bank has kept, else decoded and, when long, kept. Returns false after a fault.
bool write_string(DumpContext& dump, uint32_t base) {
  BankWindow& window = dump.window;
  const int32_t start = window.cursor;
  const CachedTail kept = cache_find(dump.strings, start);
  if (kept.string != nullptr && kept.string->closes) {
    replay_tail(dump, kept);
    return true;
  }
  // Bytes that do not end the string are replayed by the decode, which goes on after them.
  const ScriptWriter& script = dump.script;
  const uint64_t origin = script_position(script);
  DecodedString decoded{};
  decoded.start = start;
  const bool ended = decode_string(dump, base, origin, cache_begin_decode(dump.strings), decoded);
  decoded.written = static_cast<size_t>(script_position(script) - origin);
  // Only a string that ended can be kept, and only what still lies in the buffer.
  decoded.held_from = static_cast<size_t>(script.flushed > origin ? script.flushed - origin : 0);
  decoded.held = ended ? script.data + (origin + decoded.held_from - script.flushed) : nullptr;
  cache_end_decode(dump.strings, decoded);
  return ended;
}

// A line break and the group's head, formatted in place: one is written per group.
void write_group_head(DumpContext& dump, uint32_t string_offset, int32_t entry_index) {
  static_assert(kStructureLineMax <= kTokenRoom);
  write_line_break(dump.script);
  uint8_t* const start = token_room(dump.script);
  dump.script.used += put_group_head(start, string_offset, static_cast<uint32_t>(entry_index));
}

}  // namespace

void dump_raw_bytes(DumpContext& dump, int n) {
  BankWindow& window = dump.window;
  for (int i = 0; i < n; ++i) {
    const int32_t at = window.cursor++;
    const uint8_t value =
        (at >= 0 && at < static_cast<int32_t>(kWindowSize)) ? window.bytes[at] : 0;
    uint8_t* out = token_room(dump.script);
    dump.script.used += static_cast<size_t>(put_raw_token(out, value) - out);
  }
}

void dump_pointer_bank(DumpContext& dump, uint32_t address, int32_t& entry_index) {
  BankWindow& window = dump.window;
  const uint32_t base = address - static_cast<uint32_t>(kWindowBankStart);
  load_bank_window(window, *dump.rom, address);
  cache_clear(dump.strings);

  // The pointer table ends where the first string starts.
  const int32_t end = peek_word(window);
  int32_t pending = 0;
  while (window.cursor < end) {
    (void)read_word(window);
    ++pending;
  }

  int32_t pos = kWindowBankStart;
  while (pos < end) {
    if (dump.script.failed) return;
    window.cursor = pos;
    const int32_t group_pos = pos;
    write_group_head(dump, peek_word(window) + base, entry_index);
    // One head and one copy of the string for a run of equal adjacent pointers; the run ends at
    // the window's end at the latest.
    uint16_t pointer;
    do {
      write_pointer_line(dump.script);
      --pending;
      ++entry_index;
      pointer = read_word(window);
      pos += 2;
    } while (window.cursor <= kLastWordStart && peek_word(window) == pointer);
    write_literal(dump.script, kBlankLine);
    const DumpObserver* observer = dump.observer;
    if (observer != nullptr) {
      const auto writes = static_cast<uint32_t>(pos - group_pos) / 2;
      observer->group(observer->context, address, pointer + base,
                      static_cast<uint32_t>(entry_index) - writes, writes, pointer);
    }
    window.cursor = pointer;
    const bool ended = write_string(dump, base);
    if (observer != nullptr) observer->string_end(observer->context, !ended);
    if (!ended) return;
  }

  if (pending != 0) {
    ++dump.faults;
    TextLine line{};
    line_text(line, "\n[LAYER2] BAD DUMP COUNT = ");
    line_decimal(line, pending);
    (void)send_line(*dump.console, line);
    return;
  }
  report_section_end(dump, address, static_cast<uint32_t>(window.cursor) + base);
}

void dump_pointer_banks(DumpContext& dump) {
  int32_t entry_index = 0;
  for (uint32_t address : kTextBanks) {
    if (dump.script.failed) return;
    dump_pointer_bank(dump, address, entry_index);
  }
}

}  // namespace quorin
