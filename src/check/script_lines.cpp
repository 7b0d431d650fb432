/*
 * Reads script files in UTF-8 or UTF-16 and hands them out as UTF-8. The encoding comes from a
 * byte order mark, or from a leading '#' with a zero byte beside it. A LineReader holds one cached
 * block of the file, and next_line walks it line by line. Each line gets its offsets, its kind of
 * line end, whether its text is well formed, and a head of at most kLineHead UTF-8 bytes. A reader
 * must be started with lines_begin or lines_resume before next_line, and a SpanReader with
 * span_begin before span_read. span_read turns a byte range into UTF-8 with every line end written
 * as CR LF, and copy_span and same_span_text are built on it.
 */
#include "check/script_lines.h"

#include <cstring>

#include "io/unicode.h"

namespace quorin {

namespace {

constexpr uint8_t kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
constexpr uint8_t kUtf16LeMark[] = {0xFF, 0xFE};
constexpr uint8_t kUtf16BeMark[] = {0xFE, 0xFF};
constexpr size_t kUtf16Unit = 2;

// Input shorter than the mark never matches, so an empty file falls through to plain UTF-8.
bool starts_with(const uint8_t* bytes, size_t n, const uint8_t* mark, size_t mark_n) {
  return n >= mark_n && std::memcmp(bytes, mark, mark_n) == 0;
}

bool is_utf16(TextEncoding encoding) {
  return encoding == TextEncoding::kUtf16Le || encoding == TextEncoding::kUtf16Be;
}

// A UTF-8 check fed one byte at a time: how many continuation bytes are still due, and the bounds
// the next one must keep (overlong forms, surrogates and code points past U+10FFFF are refused).
struct Utf8Check {
  // Continuation bytes still owed by the current sequence; low and high bound only the next one,
  // and bad stays set once set.
  uint8_t due;
  uint8_t low;
  uint8_t high;
  bool bad;
};

// A continuation byte outside [low, high] sets bad and is then fed again as a new lead, so E2 41
// is bad and 41 counts as ASCII. Leads C0, C1 and F5 to FF, and a continuation byte with none due,
// are bad too. E0 asks A0 or more of its first continuation (no overlong forms). ED caps it at 9F
// (no surrogates). F0 asks 90 or more, and F4 caps it at 8F, so nothing passes U+10FFFF.
void utf8_feed(Utf8Check& u, uint8_t c) {
  if (u.due > 0) {
    if (c < u.low || c > u.high) {
      u.bad = true;
      u.due = 0;
      utf8_feed(u, c);
      return;
    }
    --u.due;
    // Only the first continuation byte has the narrowed bounds; the rest take 80 to BF.
    u.low = 0x80;
    u.high = 0xBF;
    return;
  }
  if (c < 0x80) return;
  u.low = 0x80;
  u.high = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    u.due = 1;
  } else if (c >= 0xE0 && c <= 0xEF) {
    u.due = 2;
    if (c == 0xE0) u.low = 0xA0;
    if (c == 0xED) u.high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    u.due = 3;
    if (c == 0xF0) u.low = 0x90;
    if (c == 0xF4) u.high = 0x8F;
  } else {
    u.bad = true;
  }
}

// The raw byte at file offset pos, reading the next block when needed; -1 at the end or after a
// failed read.
int raw_byte(LineReader& r, uint64_t pos) {
  // The block is refilled from pos whenever pos lies outside it, so a jump back or forward costs a
  // fresh read. A failed read returns -1 just as the file's end does, and only r.failed tells the
  // two apart.
  if (pos < r.block_start || pos >= r.block_start + r.block_size) {
    const long got = r.file->read_at(pos, r.block, kReadBlockSize);
    if (got < 0) r.failed = true;
    r.block_start = pos;
    r.block_size = got > 0 ? static_cast<size_t>(got) : 0;
    if (r.block_size == 0) return -1;
  }
  return r.block[pos - r.block_start];
}

// The UTF-16 unit at pos, or -1 at the end (a lone last byte is the end).
int32_t raw_unit(LineReader& r, uint64_t pos) {
  const int a = raw_byte(r, pos);
  if (a < 0) return -1;
  const int b = raw_byte(r, pos + 1);
  if (b < 0) return -1;
  // In little-endian the second byte is the high one, so the bytes 23 00 give 0x0023.
  return r.encoding == TextEncoding::kUtf16Le ? (b << 8 | a) : (a << 8 | b);
}

// The number of bytes at p before the first CR or LF among its n bytes; n when there is none.
size_t before_line_end(const uint8_t* p, size_t n) {
  // CR is searched only before the first LF, since a CR after it cannot be the first line end.
  const void* lf = std::memchr(p, '\n', n);
  const size_t m = lf != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(lf) - p) : n;
  const void* cr = std::memchr(p, '\r', m);
  return cr != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(cr) - p) : m;
}

// Whether the n bytes at p are all ASCII, read eight at a time.
bool all_ascii(const uint8_t* p, size_t n) {
  // All words are ORed together and tested once, so one byte with its top bit set anywhere gives
  // false; memcpy keeps the loads free of alignment needs.
  constexpr uint64_t kHighBits = 0x8080808080808080u;
  size_t i = 0;
  uint64_t high = 0;
  for (; i + sizeof high <= n; i += sizeof high) {
    uint64_t word = 0;
    std::memcpy(&word, p + i, sizeof word);
    high |= word;
  }
  for (; i < n; ++i)
    high |= p[i];
  return (high & kHighBits) == 0;
}

// Adds UTF-8 bytes to the line being read.
void add_bytes(ScriptLine& line, const uint8_t* bytes, size_t n) {
  // The head keeps at most kLineHead bytes but size counts them all, so size greater than
  // head_size shows the head was cut.
  const size_t room = kLineHead - line.head_size;
  const size_t kept = n < room ? n : room;
  std::memcpy(line.head + line.head_size, bytes, kept);
  line.head_size += kept;
  line.size += n;
}

}  // namespace

// A mark wins over the '#' guess; anything else, an empty file included, counts as UTF-8 without a
// mark.
TextEncoding encoding_of(const uint8_t* first, size_t n) {
  if (starts_with(first, n, kUtf8Mark, sizeof kUtf8Mark)) return TextEncoding::kUtf8Mark;
  if (starts_with(first, n, kUtf16LeMark, sizeof kUtf16LeMark)) return TextEncoding::kUtf16Le;
  if (starts_with(first, n, kUtf16BeMark, sizeof kUtf16BeMark)) return TextEncoding::kUtf16Be;
  // A script starts with '#': in UTF-16 without a mark, a zero byte stands beside it.
  if (n >= kUtf16Unit && first[0] == '#' && first[1] == 0) return TextEncoding::kUtf16Le;
  if (n >= kUtf16Unit && first[0] == 0 && first[1] == '#') return TextEncoding::kUtf16Be;
  return TextEncoding::kUtf8;
}

// The bytes to skip before the first line: 3 for the UTF-8 mark, 2 for UTF-16 only when the file
// has the mark; a UTF-16 guessed from '#' starts at 0.
size_t mark_size(TextEncoding encoding, const uint8_t* first, size_t n) {
  switch (encoding) {
    case TextEncoding::kUtf8Mark:
      return sizeof kUtf8Mark;
    case TextEncoding::kUtf16Le:
      return starts_with(first, n, kUtf16LeMark, sizeof kUtf16LeMark) ? kUtf16Unit : 0;
    case TextEncoding::kUtf16Be:
      return starts_with(first, n, kUtf16BeMark, sizeof kUtf16BeMark) ? kUtf16Unit : 0;
    case TextEncoding::kUtf8:
      return 0;
  }
  return 0;
}

void lines_resume(LineReader& reader, TextFile& file, TextEncoding encoding, uint64_t from,
                  uint32_t first_number) {
  reader.file = &file;
  reader.encoding = encoding;
  reader.pos = from;
  // next_line increments before numbering, so the next line read gets first_number.
  reader.lines = first_number - 1;
  reader.failed = false;
  reader.block_start = 0;
  // With a zero-size block the range test in raw_byte always fails, so the first read loads
  // afresh.
  reader.block_size = 0;
}

void lines_begin(LineReader& reader, TextFile& file) {
  lines_resume(reader, file, TextEncoding::kUtf8, 0, 1);
  uint8_t first[sizeof kUtf8Mark];
  size_t n = 0;
  // At most three bytes, the longest mark, decide the encoding; the block read here stays cached
  // for the first line.
  for (; n < sizeof first; ++n) {
    const int c = raw_byte(reader, n);
    if (c < 0) break;
    first[n] = static_cast<uint8_t>(c);
  }
  reader.encoding = encoding_of(first, n);
  reader.pos = mark_size(reader.encoding, first, n);
}

// Encoding and cached block stay; raw_byte reloads only if to lies outside the block.
void lines_skip_to(LineReader& reader, uint64_t to, uint32_t number) {
  reader.pos = to;
  reader.lines = number - 1;
}

// end is the offset of the line end, next the offset after it, and CR LF counts as one end. A last
// line without an end still comes back, with kNone. False only when nothing was consumed: at the
// file's end, or when a read fails at the line's start.
bool next_line(LineReader& r, ScriptLine& line) {
  line.start = r.pos;
  line.head_size = 0;
  line.size = 0;
  line.utf8 = true;
  line.ending = LineEnd::kNone;
  uint64_t pos = r.pos;
  if (!is_utf16(r.encoding)) {
    Utf8Check check{};
    for (;;) {
      const int c = raw_byte(r, pos);
      if (c < 0) {
        line.end = pos;
        line.next = pos;
        break;
      }
      if (c == '\n' || c == '\r') {
        line.end = pos;
        ++pos;
        if (c == '\r' && raw_byte(r, pos) == '\n') {
          ++pos;
          line.ending = LineEnd::kCrLf;
        } else {
          line.ending = c == '\n' ? LineEnd::kLf : LineEnd::kCr;
        }
        line.next = pos;
        break;
      }
      // The bytes up to the line's end, or the block's, at once; a run of ASCII needs no check.
      const uint8_t* run = r.block + (pos - r.block_start);
      // raw_byte has just loaded pos and its byte is no line end, so n is at least 1 and the loop
      // always advances.
      const auto left = static_cast<size_t>(r.block_start + r.block_size - pos);
      const size_t n = before_line_end(run, left);
      // A run of ASCII skips the check unless a sequence is still owed bytes, since ASCII there is
      // an error. The check carries across runs, so a sequence split at a block's edge is still
      // checked.
      if (check.due > 0 || !all_ascii(run, n)) {
        for (size_t i = 0; i < n; ++i)
          utf8_feed(check, run[i]);
      }
      add_bytes(line, run, n);
      pos += n;
    }
    // A sequence cut off by the line end leaves due above zero and marks the line as not well
    // formed.
    line.utf8 = !check.bad && check.due == 0;
  } else {
    for (;;) {
      const int32_t unit = raw_unit(r, pos);
      if (unit < 0) {
        line.end = pos;
        line.next = pos;
        break;
      }
      if (unit == '\n' || unit == '\r') {
        line.end = pos;
        pos += kUtf16Unit;
        if (unit == '\r' && raw_unit(r, pos) == '\n') {
          pos += kUtf16Unit;
          line.ending = LineEnd::kCrLf;
        } else {
          line.ending = unit == '\n' ? LineEnd::kLf : LineEnd::kCr;
        }
        line.next = pos;
        break;
      }
      uint32_t c = static_cast<uint32_t>(unit);
      pos += kUtf16Unit;
      // A high surrogate followed by a low one makes one code point: D83D DE00 gives U+1F600. A
      // following unit that is not a low surrogate is not consumed and is read as its own unit.
      if (c >= kHighSurrogateFirst && c < kLowSurrogateFirst) {
        const int32_t low = raw_unit(r, pos);
        if (low >= static_cast<int32_t>(kLowSurrogateFirst) &&
            low <= static_cast<int32_t>(kLowSurrogateLast)) {
          c = kSupplementaryFirst + ((c & kSurrogatePayload) << kSurrogateBits) +
              (static_cast<uint32_t>(low) & kSurrogatePayload);
          pos += kUtf16Unit;
        } else {
          c = kReplacementCharacter;
          line.utf8 = false;
        }
      } else if (c >= kLowSurrogateFirst && c <= kLowSurrogateLast) {
        c = kReplacementCharacter;
        line.utf8 = false;
      }
      uint8_t bytes[4];
      // The head holds UTF-8 whatever the file's encoding, with U+FFFD for each lone surrogate.
      add_bytes(line, bytes, put_utf8(bytes, c));
    }
  }
  if (line.next == r.pos) return false;
  r.pos = line.next;
  line.number = ++r.lines;
  return true;
}

// A text longer than kLineHead never matches, since the head could not hold all of it.
bool line_is(const ScriptLine& line, const char* text) {
  const size_t n = std::strlen(text);
  return line.size == n && n <= kLineHead && std::memcmp(line.head, text, n) == 0;
}

void span_begin(SpanReader& reader, const TextSpan& span) {
  reader.span = span;
  reader.pos = span.start;
  reader.pending_cr = false;
  reader.failed = false;
  // pending_cr and high carry across span_read calls, so a CR LF or surrogate pair split between
  // reads still joins.
  reader.high = 0;
}

// CR LF stays one pair, and a lone CR or lone LF each become CR LF. UTF-8 bytes are copied as they
// are, unchecked. The result is 0 only when the span is done or a read failed. Callers must offer
// room of at least kStepMax bytes, or nothing is made.
size_t span_read(SpanReader& r, uint8_t* out, size_t room) {
  const TextSpan& span = r.span;
  const bool wide = is_utf16(span.encoding);
  size_t made = 0;
  // Room for the longest thing one step writes: a line end, or a pending surrogate's U+FFFD and
  // a 4-byte character.
  constexpr size_t kStepMax = 8;
  while (r.pos < span.end && made + kStepMax <= room) {
    // No more than the room left can take: a byte (a UTF-16 unit) gives at least one byte out,
    // but for the LF of a CR LF.
    const uint64_t left = span.end - r.pos;
    const size_t takes = (room - made) * (wide ? kUtf16Unit : 1) + kUtf16Unit;
    size_t want = left < kSpanBlock ? static_cast<size_t>(left) : kSpanBlock;
    if (want > takes) want = takes;
    const long got = span.file->read_at(r.pos, r.raw, want);
    if (got <= 0) {
      r.failed = true;
      return 0;
    }
    size_t i = 0;
    const auto n = static_cast<size_t>(got);
    if (!wide) {
      while (i < n && made + kStepMax <= room) {
        const uint8_t c = r.raw[i];
        if (c == '\n' || c == '\r') {
          // An LF just after a CR is dropped, as the CR already wrote the pair.
          if (c == '\r' || !r.pending_cr) {
            out[made++] = '\r';
            out[made++] = '\n';
          }
          r.pending_cr = c == '\r';
          ++i;
          continue;
        }
        // A run without line ends goes out as it is, as far as the room takes it.
        r.pending_cr = false;
        // At least one byte fits here, since made + kStepMax <= room, and the kStepMax - 1 bytes
        // kept back leave the loop's test true afterwards.
        const size_t most = room - made - (kStepMax - 1);
        const size_t k = before_line_end(r.raw + i, n - i < most ? n - i : most);
        std::memcpy(out + made, r.raw + i, k);
        made += k;
        i += k;
      }
    } else {
      // Bytes read but not consumed are read again next call, since pos moves only by i.
      for (; i + 1 < n && made + kStepMax <= room; i += kUtf16Unit) {
        const uint32_t unit = span.encoding == TextEncoding::kUtf16Le
                                  ? static_cast<uint32_t>(r.raw[i + 1] << 8 | r.raw[i])
                                  : static_cast<uint32_t>(r.raw[i] << 8 | r.raw[i + 1]);
        // A high surrogate not followed by a low one becomes U+FFFD, and the present unit is then
        // taken on its own.
        if (r.high != 0) {
          const uint32_t high = r.high;
          r.high = 0;
          if (unit >= kLowSurrogateFirst && unit <= kLowSurrogateLast) {
            made += put_utf8(out + made, kSupplementaryFirst +
                                             ((high & kSurrogatePayload) << kSurrogateBits) +
                                             (unit & kSurrogatePayload));
            continue;
          }
          made += put_utf8(out + made, kReplacementCharacter);
        }
        if (unit == '\n' && r.pending_cr) {
          r.pending_cr = false;
          continue;
        }
        r.pending_cr = unit == '\r';
        if (unit == '\n' || unit == '\r') {
          out[made++] = '\r';
          out[made++] = '\n';
        } else if (unit >= kHighSurrogateFirst && unit < kLowSurrogateFirst) {
          r.high = static_cast<uint16_t>(unit);
        } else if (unit >= kLowSurrogateFirst && unit <= kLowSurrogateLast) {
          made += put_utf8(out + made, kReplacementCharacter);
        } else {
          made += put_utf8(out + made, unit);
        }
      }
      // A lone byte at a span's end belongs to no unit.
      if (i + 1 == n && r.pos + n == span.end) ++i;
    }
    r.pos += i;
  }
  // A high surrogate left at the span's end becomes U+FFFD; when room is short, a later call with
  // pos at the end writes it.
  if (r.pos >= span.end && r.high != 0 && made + kStepMax <= room) {
    r.high = 0;
    made += put_utf8(out + made, kReplacementCharacter);
  }
  return made;
}

// Fills the writer's token room chunk by chunk until span_read makes nothing; true unless a read
// failed.
bool copy_span(SpanReader& reader, const TextSpan& span, ScriptWriter& w) {
  span_begin(reader, span);
  for (;;) {
    uint8_t* out = token_room(w);
    const size_t made = span_read(reader, out, kTokenRoom);
    w.used += made;
    if (made == 0) return !reader.failed;
  }
}

// Compares both spans after span_read's conversion, so the same text in UTF-8 and UTF-16, or with
// LF and CR LF ends, is equal. Each buffer is refilled on its own and the part both hold is
// compared. A failed read makes span_read return 0 as at a span's end, so read_failed forces
// false, and failed lets a caller tell unreadable from different.
bool same_span_text(SpanReader& a_reader, const TextSpan& a, SpanReader& b_reader,
                    const TextSpan& b, bool* failed) {
  constexpr size_t kCompareBlock = 4096;
  uint8_t a_bytes[kCompareBlock];
  uint8_t b_bytes[kCompareBlock];
  size_t a_size = 0;
  size_t b_size = 0;
  size_t a_at = 0;
  size_t b_at = 0;
  span_begin(a_reader, a);
  span_begin(b_reader, b);
  bool same = true;
  for (;;) {
    if (a_at == a_size) {
      a_size = span_read(a_reader, a_bytes, kCompareBlock);
      a_at = 0;
    }
    if (b_at == b_size) {
      b_size = span_read(b_reader, b_bytes, kCompareBlock);
      b_at = 0;
    }
    if (a_size == 0 || b_size == 0) {
      same = a_size == 0 && b_size == 0;
      break;
    }
    const size_t n = a_size - a_at < b_size - b_at ? a_size - a_at : b_size - b_at;
    if (std::memcmp(a_bytes + a_at, b_bytes + b_at, n) != 0) {
      same = false;
      break;
    }
    a_at += n;
    b_at += n;
  }
  const bool read_failed = a_reader.failed || b_reader.failed;
  if (failed != nullptr) *failed = read_failed;
  return same && !read_failed;
}

}  // namespace quorin
