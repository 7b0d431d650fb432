#include "check/script_units.h"

#include <cstring>

#include "io/numbers.h"
#include "rom/script_format.h"

namespace quorin {

namespace {

// Where a unit reader stands between two calls.
enum ReaderStep : uint8_t {
  kBetween,     // main: between groups, or before the first
  kBlockStart,  // intro: before a block's #JMP line (or after it, when the block before was cut)
  kBlockLines,  // intro: among a block's lines
  kBlockEnd,    // intro: after a block's last line
};

bool is_blank(const ScriptLine& line) {
  return line.size == 0;
}

// Makes room in the queue and reads lines into it until it holds at least n; false when the
// script ends first.
bool fill(UnitReader& r, size_t n) {
  while (r.queued < n) {
    ScriptLine& slot = r.ahead[(r.first + r.queued) % kLookahead];
    if (!next_line(r.reader, slot)) return false;
    if (!slot.utf8 && r.utf8) {
      r.utf8 = false;
      r.not_utf8_line = slot.number;
    }
    ++r.queued;
  }
  return true;
}

// The line k places ahead of the one taken last, or nullptr past the script's end.
const ScriptLine* peek(UnitReader& r, size_t k) {
  if (!fill(r, k + 1)) return nullptr;
  return &r.ahead[(r.first + k) % kLookahead];
}

// Takes the next line into r.line; false at the script's end.
bool take(UnitReader& r) {
  if (!fill(r, 1)) return false;
  r.line = r.ahead[r.first];
  r.first = (r.first + 1) % kLookahead;
  --r.queued;
  return true;
}

// Marks the script as not one the tool wrote, at the line taken last (or the next one).
bool fail_at(UnitReader& r, uint32_t line) {
  r.bad = true;
  r.bad_line = line;
  return false;
}

// Takes the next line and checks that it is `text`; false (and the reader bad) when it is not.
bool expect(UnitReader& r, const char* text) {
  if (!take(r)) return fail_at(r, r.line.number + 1);
  if (!line_is(r.line, text)) return fail_at(r, r.line.number);
  return true;
}

// The same for a structure line written into out by one of the put_ functions.
bool expect_bytes(UnitReader& r, const uint8_t* text, size_t n) {
  if (!take(r)) return fail_at(r, r.line.number + 1);
  if (r.line.size != n || std::memcmp(r.line.head, text, n) != 0) return fail_at(r, r.line.number);
  return true;
}

bool is_write_line(const ScriptLine* line) {
  return line != nullptr && line_is(*line, kWriteCommand);
}

bool is_slash_line(const ScriptLine* line) {
  return line != nullptr && line_is(*line, kSlashes);
}

// Whether the line at `line` starts the next group or section of the main script: a head with its
// first #WRITE line after it, or a trailer with its slashes.
bool starts_section(UnitReader& r, const ScriptLine& line) {
  UnitKey key{};
  uint32_t start = 0;
  uint32_t end = 0;
  if (read_group_head(line, key)) return is_write_line(peek(r, 1));
  if (read_trailer(line, start, end)) return is_slash_line(peek(r, 1));
  return false;
}

bool header_read(UnitReader& r, const char* const* lines, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (!expect(r, lines[i])) return false;
  }
  r.header_done = true;
  return true;
}

// The text of a unit that holds no line: it would start where the next line starts.
void empty_unit(UnitReader& r, Unit& unit) {
  const ScriptLine* next = peek(r, 0);
  unit.start = next != nullptr ? next->start : r.reader.pos;
  unit.end = unit.start;
  unit.line = next != nullptr ? next->number : r.line.number + 1;
  unit.lines = 0;
}

bool next_string(UnitReader& r, Unit& unit) {
  if (!r.header_done && !header_read(r, kMainHeaderLines, std::size(kMainHeaderLines)))
    return false;
  for (;;) {
    if (!take(r)) {
      r.done = true;
      return false;
    }
    if (is_blank(r.line)) continue;
    uint32_t start = 0;
    uint32_t end = 0;
    if (read_trailer(r.line, start, end)) {
      if (!expect(r, kSlashes)) return false;
      if (r.trailer_count < kMaxTrailers)
        r.trailers[r.trailer_count++] = Trailer{start, end, r.units};
      continue;
    }
    UnitKey key{};
    if (!read_group_head(r.line, key)) return fail_at(r, r.line.number);
    unit = Unit{};
    unit.key = key;
    while (is_write_line(peek(r, 0))) {
      (void)take(r);
      ++unit.writes;
    }
    if (unit.writes == 0) return fail_at(r, r.line.number + 1);
    if (!expect(r, "")) return false;
    ++r.units;
    const ScriptLine* first = peek(r, 0);
    if (first == nullptr || is_blank(*first)) {
      // Cut short at its first byte: nothing of it was written.
      empty_unit(r, unit);
      unit.cut = true;
      return true;
    }
    unit.start = first->start;
    unit.line = first->number;
    for (;;) {
      (void)take(r);
      ++unit.lines;
      unit.end = r.line.end;
      const ScriptLine* next = peek(r, 0);
      if (next == nullptr) {
        unit.cut = true;
        return true;
      }
      if (is_blank(*next)) return true;
      if (starts_section(r, *next)) {
        unit.cut = true;
        return true;
      }
    }
  }
}

uint32_t block_line_count(size_t block) {
  return static_cast<uint32_t>(kIntroBlocks[block].lines);
}

// Keeps the intro reader's step in the reader however the call ends.
struct StepKeeper {
  UnitReader& reader;
  ReaderStep step;
  ~StepKeeper() { reader.step = static_cast<uint8_t>(step); }
};

bool next_intro_line(UnitReader& r, Unit& unit) {
  StepKeeper keeper{r, static_cast<ReaderStep>(r.step)};
  ReaderStep& step = keeper.step;
  if (!r.header_done && !header_read(r, kIntroHeaderLines, std::size(kIntroHeaderLines)))
    return false;
  uint8_t text[kStructureLineMax];
  for (;;) {
    if (r.block >= std::size(kIntroBlocks)) {
      // Nothing may follow the last block.
      if (take(r)) return fail_at(r, r.line.number);
      r.done = true;
      return false;
    }
    const IntroBlock& block = kIntroBlocks[r.block];
    const bool last_block = r.block + 1 == std::size(kIntroBlocks);
    if (step == kBlockStart) {
      if (!r.cut_before && !expect_bytes(r, text, put_jump(text, block.address))) return false;
      r.cut_before = false;
      if (!expect(r, "") || !expect(r, "") ||
          !expect_bytes(r, text, put_block_head(text, block.address)) || !expect(r, ""))
        return false;
      step = kBlockLines;
      r.block_line = 0;
    }
    if (step == kBlockLines) {
      if (r.block_line == block_line_count(r.block)) {
        step = kBlockEnd;
        continue;
      }
      unit = Unit{};
      unit.key = UnitKey{block.address, r.block_line};
      ++r.units;
      const ScriptLine* next = peek(r, 0);
      if (next == nullptr) {
        // The last block cut short at the first byte of a line: the script ends here.
        if (!last_block) return fail_at(r, r.line.number + 1);
        empty_unit(r, unit);
        unit.cut = true;
        ++r.block;
        r.done = true;
        return true;
      }
      (void)take(r);
      unit.start = r.line.start;
      unit.end = r.line.end;
      unit.line = r.line.number;
      unit.lines = 1;
      ++r.block_line;
      if (!last_block) {
        // Cut short: the next block's #JMP line follows the bytes dumped, on the same line.
        const uint32_t next_address = kIntroBlocks[r.block + 1].address;
        const size_t jump = put_jump(text, next_address);
        uint8_t head[kStructureLineMax];
        const size_t head_size = put_block_head(head, next_address);
        const ScriptLine* a = peek(r, 0);
        const ScriptLine* b = peek(r, 1);
        const ScriptLine* c = peek(r, 2);
        if (line_ends_with(r.reader, r.line, text, jump) && a != nullptr && is_blank(*a) &&
            b != nullptr && is_blank(*b) && c != nullptr && c->size == head_size &&
            std::memcmp(c->head, head, head_size) == 0) {
          const uint64_t unit_size = r.reader.encoding == TextEncoding::kUtf16Le ||
                                             r.reader.encoding == TextEncoding::kUtf16Be
                                         ? 2 * jump
                                         : jump;
          unit.end -= unit_size;
          unit.lines = unit.start == unit.end ? 0 : 1;
          unit.cut = true;
          r.cut_before = true;
          ++r.block;
          step = kBlockStart;
        }
      } else if (r.line.ending == LineEnd::kNone) {
        // The last block cut short: the script ends with the bytes dumped.
        unit.cut = true;
        ++r.block;
        r.done = true;
      }
      return true;
    }
    // kBlockEnd: the block's #WARN line and its trailer.
    const uint32_t end = block_end(block);
    if (!expect(r, "") || !expect_bytes(r, text, put_warn(text, end)) || !expect(r, "") ||
        !expect(r, "") || !expect_bytes(r, text, put_trailer(text, block.address, end)) ||
        !expect(r, kSlashes) || !expect(r, "") || !expect(r, ""))
      return false;
    if (r.trailer_count < kMaxTrailers)
      r.trailers[r.trailer_count++] = Trailer{block.address, end, r.units};
    ++r.block;
    step = kBlockStart;
  }
}

// Reads the hexadecimal number at text[at..] up to a byte that is no digit; false when there are
// none or more than eight.
bool read_hex(const uint8_t* text, size_t n, size_t& at, uint32_t& value) {
  value = 0;
  const size_t from = at;
  int digit = 0;
  while (at < n && (digit = hex_digit_value(text[at])) >= 0 && at - from < kMaxHexDigits) {
    value = value * 16 + static_cast<uint32_t>(digit);
    ++at;
  }
  return at > from && (at == n || !is_hex_digit(text[at]));
}

bool skip_literal(const uint8_t* text, size_t n, size_t& at, const char* literal) {
  const size_t size = std::strlen(literal);
  if (n - at < size || std::memcmp(text + at, literal, size) != 0) return false;
  at += size;
  return true;
}

bool same_bytes(const ScriptLine& line, const uint8_t* text, size_t n) {
  return line.size == n && std::memcmp(line.head, text, n) == 0;
}

}  // namespace

void units_begin(UnitReader& reader, TextFile& file, ScriptKind kind) {
  reader.kind = kind;
  lines_begin(reader.reader, file);
  reader.first = 0;
  reader.queued = 0;
  reader.line = ScriptLine{};
  reader.header_done = false;
  reader.step = kind == ScriptKind::kMain ? kBetween : kBlockStart;
  reader.block = 0;
  reader.block_line = 0;
  reader.cut_before = false;
  reader.units = 0;
  reader.trailer_count = 0;
  reader.done = false;
  reader.bad = false;
  reader.bad_line = 0;
  reader.utf8 = true;
  reader.not_utf8_line = 0;
}

bool next_unit(UnitReader& reader, Unit& unit) {
  if (reader.done || reader.bad || reader.reader.failed) return false;
  const bool got =
      reader.kind == ScriptKind::kMain ? next_string(reader, unit) : next_intro_line(reader, unit);
  return got && !reader.reader.failed;
}

bool read_group_head(const ScriptLine& line, UnitKey& key) {
  const uint8_t* text = line.head;
  const size_t n = line.head_size;
  size_t at = 0;
  if (line.size != n || !skip_literal(text, n, at, "//[") || !read_hex(text, n, at, key.offset) ||
      !skip_literal(text, n, at, " = ") || !read_hex(text, n, at, key.index) ||
      !skip_literal(text, n, at, "]") || at != n)
    return false;
  // Only the dump's own spelling: its digits padded as it pads them, in upper case.
  uint8_t written[kStructureLineMax];
  return same_bytes(line, written, put_group_head(written, key.offset, key.index));
}

bool read_trailer(const ScriptLine& line, uint32_t& start, uint32_t& end) {
  const uint8_t* text = line.head;
  const size_t n = line.head_size;
  size_t at = 0;
  if (line.size != n || !skip_literal(text, n, at, "//[FILE] ") || !read_hex(text, n, at, start) ||
      !skip_literal(text, n, at, "-") || !read_hex(text, n, at, end) || at != n)
    return false;
  uint8_t written[kStructureLineMax];
  return same_bytes(line, written, put_trailer(written, start, end));
}

bool line_ends_with(LineReader& reader, const ScriptLine& line, const uint8_t* text, size_t n) {
  const bool wide =
      reader.encoding == TextEncoding::kUtf16Le || reader.encoding == TextEncoding::kUtf16Be;
  const size_t raw_size = wide ? 2 * n : n;
  if (line.end - line.start < raw_size || raw_size > 2 * kStructureLineMax) return false;
  uint8_t raw[2 * kStructureLineMax];
  if (reader.file->read_at(line.end - raw_size, raw, raw_size) != static_cast<long>(raw_size))
    return false;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t c = !wide ? raw[i]
                      : reader.encoding == TextEncoding::kUtf16Le
                          ? (raw[2 * i + 1] == 0 ? raw[2 * i] : 0)
                          : (raw[2 * i] == 0 ? raw[2 * i + 1] : 0);
    if (c != text[i]) return false;
  }
  return true;
}

}  // namespace quorin
