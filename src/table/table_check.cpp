/*
 * Checks a character table's text for lines the dump would read other than meant, writing each
 * finding as "NAME:LINE: error: ..." or "warning: ..." to a ScriptWriter and counting them.
 * check_begin wires a TableObserver to this TableCheck and starts the loader. check_feed holds
 * back the first kEncodingSniffSize bytes to guess a wide encoding before passing them, and all
 * that follows, to the loader, whose callbacks on_line, on_end_of_text and on_ignored record
 * entries and report per-line findings. check_end finishes loading, reports an end-of-file mark
 * with text after it and codes with equal texts, then writes a summary line; check_table_text runs
 * the three calls in order.
 */
#include "table/table_check.h"

#include <algorithm>
#include <cstring>

#include "io/hex.h"

namespace quorin {

namespace {

enum class Severity : uint8_t { kError, kWarning };

// kNoLine stands for no line: begin_finding then writes no line number, and line_of, zero-filled
// by check_begin, reads 0 as a code not seen yet.
constexpr uint32_t kNoLine = 0;
// Keys up to FF are written with two digits, the others with four.
constexpr uint32_t kLastByteKey = 0xFF;
constexpr int kByteKeyDigits = 2;
constexpr int kPairKeyDigits = 4;
// Enough for any uint32_t: 4294967295 has 10 digits.
constexpr size_t kDecimalDigitsMax = 10;
// check_equal_texts packs two 16-bit keys into one uint32_t of order, the later key in the high
// half.
constexpr uint32_t kPackedKeyShift = 16;
constexpr uint32_t kPackedKeyMask = 0xFFFF;

// Byte-order marks, the longer first: the UTF-32 LE mark begins with the UTF-16 LE one.
struct Mark {
  uint8_t bytes[4];
  size_t size;
  WideText text;
};
constexpr Mark kWideMarks[] = {
    {{0x00, 0x00, 0xFE, 0xFF}, 4, WideText::kUtf32Be},
    {{0xFF, 0xFE, 0x00, 0x00}, 4, WideText::kUtf32Le},
    {{0xFF, 0xFE}, 2, WideText::kUtf16Le},
    {{0xFE, 0xFF}, 2, WideText::kUtf16Be},
};

// ASCII text without a mark: in units of `width` bytes, only the byte at `ascii` is not zero.
struct ZeroPattern {
  size_t width;
  size_t ascii;
  WideText text;
};
constexpr ZeroPattern kZeroPatterns[] = {
    {4, 0, WideText::kUtf32Le},
    {4, 3, WideText::kUtf32Be},
    {2, 0, WideText::kUtf16Le},
    {2, 1, WideText::kUtf16Be},
};
// Fewer bytes than this show no pattern worth trusting.
constexpr size_t kPatternMinBytes = 4;

// Example: "A=" in UTF-16 LE starts 41 00 3D 00; the 4-wide pattern with ascii 0 fails at index 2,
// where it wants a zero, and the 2-wide one with ascii 0 fits. Every pattern wants a zero among
// the first four bytes, so a head with no zero byte is kNone.
WideText wide_text_of(const uint8_t* head, size_t n) {
  for (const Mark& mark : kWideMarks) {
    if (n >= mark.size && std::memcmp(head, mark.bytes, mark.size) == 0) return mark.text;
  }
  if (n < kPatternMinBytes) return WideText::kNone;
  for (const ZeroPattern& pattern : kZeroPatterns) {
    bool fits = true;
    // Every held byte must fit, so one stray zero or non-zero byte rejects the pattern.
    for (size_t i = 0; i < n && fits; ++i)
      fits = (head[i] != 0) == (i % pattern.width == pattern.ascii);
    if (fits) return pattern.text;
  }
  return WideText::kNone;
}

const char* wide_text_name(WideText text) {
  switch (text) {
    case WideText::kUtf16Le:
      return "UTF-16 (little-endian)";
    case WideText::kUtf16Be:
      return "UTF-16 (big-endian)";
    case WideText::kUtf32Le:
      return "UTF-32 (little-endian)";
    case WideText::kUtf32Be:
      return "UTF-32 (big-endian)";
    case WideText::kNone:
      break;
  }
  return "UTF-8";
}

// --- Writing findings ---

void put_text(TableCheck& c, const char* text) {
  write_text(*c.out, text);
}

// Digits come least significant first and are then reversed; the do-while writes "0" for 0.
void put_decimal(TableCheck& c, uint32_t value) {
  char digits[kDecimalDigitsMax];
  size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  std::reverse(digits, digits + count);
  write_bytes(*c.out, digits, count);
}

void put_key(TableCheck& c, uint32_t key) {
  uint8_t digits[kMaxHexDigits];
  // Example: key 41 is written with 2 digits, key 141 with 4.
  const int width = key <= kLastByteKey ? kByteKeyDigits : kPairKeyDigits;
  const uint8_t* end = put_hex(digits, key, width);
  write_bytes(*c.out, digits, static_cast<size_t>(end - digits));
}

// Writes bytes in double quotes; a byte that is not printable ASCII shows as '?'.
void put_quoted(TableCheck& c, const uint8_t* bytes, size_t n) {
  constexpr uint8_t kFirstPrintable = 0x20;
  constexpr uint8_t kLastPrintable = 0x7E;
  put_text(c, "\"");
  for (size_t i = 0; i < n; ++i) {
    const uint8_t shown =
        bytes[i] >= kFirstPrintable && bytes[i] <= kLastPrintable ? bytes[i] : '?';
    write_bytes(*c.out, &shown, 1);
  }
  put_text(c, "\"");
}

// Starts a finding: "NAME:LINE: error: " (no ":LINE" for kNoLine), and counts it.
void begin_finding(TableCheck& c, uint32_t line, Severity severity) {
  write_bytes(*c.out, c.name, std::strlen(c.name));
  if (line != kNoLine) {
    put_text(c, ":");
    put_decimal(c, line);
  }
  if (severity == Severity::kError) {
    put_text(c, ": error: ");
    // Each finding is counted once, here; the caller then writes its text and calls end_finding to
    // close the line.
    ++c.counts.errors;
  } else {
    put_text(c, ": warning: ");
    ++c.counts.warnings;
  }
}

void end_finding(TableCheck& c) {
  write_line_break(*c.out);
}

// A finding whose text is one literal.
void finding(TableCheck& c, uint32_t line, Severity severity, const char* text) {
  begin_finding(c, line, severity);
  put_text(c, text);
  end_finding(c);
}

// --- What a line can get wrong ---

bool is_space(uint8_t c) {
  return c == ' ' || c == '\t';
}

bool is_hex_digit(uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

constexpr uint8_t kByteOrderMark[] = {0xEF, 0xBB, 0xBF};
constexpr size_t kByteOrderMarkSize = sizeof kByteOrderMark;

bool starts_with_mark(const uint8_t* text, size_t n) {
  return n >= kByteOrderMarkSize && std::memcmp(text, kByteOrderMark, kByteOrderMarkSize) == 0;
}

// A comment line that would be an entry without the spaces, tabs and byte-order marks before it.
void check_comment(TableCheck& c, uint32_t number, const TableLine& line) {
  // Spaces, tabs and the three-byte UTF-8 byte-order mark are skipped in any order and number.
  size_t skip = 0;
  while (skip < line.size) {
    if (is_space(line.text[skip])) {
      ++skip;
    } else if (starts_with_mark(line.text + skip, line.size - skip)) {
      skip += kByteOrderMarkSize;
    } else {
      break;
    }
  }
  // With nothing to skip the line is a comment for another reason, which is not reported.
  if (skip == 0) return;
  // The rest goes through the same line reader, so the warning comes only when the dump would have
  // taken it as an entry.
  const TableLine rest = read_table_line(line.text + skip, line.size - skip, line.longer);
  if (rest.kind != LineKind::kEntry) return;
  // With something skipped, a first byte that is neither space nor tab means the line began with
  // the mark.
  const char* what = line.text[0] == ' '    ? "a space"
                     : line.text[0] == '\t' ? "a tab"
                                            : "an invisible byte-order mark (bytes EF BB BF)";
  begin_finding(c, number, Severity::kWarning);
  put_text(c, "this line looks like an entry but starts with ");
  put_text(c, what);
  put_text(c,
           ", so the dump reads it as a comment; delete what stands before the key, or start the "
           "line with # if it is meant as a comment");
  end_finding(c);
}

void check_no_key_width(TableCheck& c, uint32_t number, const TableLine& line) {
  // Three cases in turn: no '=' at all, a space or tab before '=', else a key of the wrong width,
  // counted as every byte before '='.
  const uint8_t* equals = static_cast<const uint8_t*>(std::memchr(line.text, '=', line.size));
  if (equals == nullptr) {
    finding(c, number, Severity::kError,
            "this line starts with a letter or digit but has no '=', so the dump ignores it; "
            "write it as KEY=TEXT (for example 41=A), or start it with # if it is a comment");
    return;
  }
  const size_t width = static_cast<size_t>(equals - line.text);
  if (std::find_if(line.text, equals, is_space) != equals) {
    finding(c, number, Severity::kError,
            "there is a space or tab between the key and '=', so the dump ignores this line; "
            "write the key and '=' with nothing between them, for example 41=A, not 41 = A");
    return;
  }
  begin_finding(c, number, Severity::kError);
  put_text(c, "the key before '=' has ");
  put_decimal(c, static_cast<uint32_t>(width));
  put_text(c,
           " characters, but a key has 2, 4, 6 or 8 hexadecimal digits, so the dump ignores this "
           "line; write the key with leading zeros, for example 0041 instead of 041");
  end_finding(c);
}

void check_key_not_hex(TableCheck& c, uint32_t number, const TableLine& line) {
  begin_finding(c, number, Severity::kError);
  put_text(c, "the key ");
  // The first line.key_width bytes of the line are the key as written.
  put_quoted(c, line.text, line.key_width);
  put_text(c,
           " is not a hexadecimal number (only 0-9 and A-F may stand before '='), so the dump "
           "ignores this line; correct the key, or start the line with # if it is a comment");
  end_finding(c);
}

void check_key_too_large(TableCheck& c, uint32_t number, const TableLine& line) {
  begin_finding(c, number, Severity::kError);
  put_text(c, "the key ");
  put_quoted(c, line.text, line.key_width);
  put_text(c,
           " is above FFFF, the largest code a table can hold, so the dump ignores this line; "
           "check the key's digits");
  end_finding(c);
}

bool is_utf8_continuation(uint8_t c) {
  constexpr uint8_t kContinuationMask = 0xC0;
  constexpr uint8_t kContinuation = 0x80;
  return (c & kContinuationMask) == kContinuation;
}

// Where `text` holds something the dump itself writes for a code without a text: "<$XX>",
// "<CODE XX>" or "<XX>". Returns the length of the first such token, at `*at`, or 0.
size_t find_token(const uint8_t* text, size_t n, size_t* at) {
  // Each head makes a token of itself, two hex digits and '>': 5, 9 and 4 bytes.
  static constexpr const char* kTokenHeads[] = {"<$", "<CODE ", "<"};
  constexpr size_t kTokenDigits = 2;
  // Example: in "a<CODE 1F>" the token is found at 1 with size 9; a '<' without a full token after
  // it is passed over.
  for (size_t start = 0; start < n; ++start) {
    if (text[start] != '<') continue;
    for (const char* head : kTokenHeads) {
      const size_t head_size = std::strlen(head);
      const size_t size = head_size + kTokenDigits + 1;
      // The size is checked first, so the compare and the digit reads stay inside the n bytes.
      if (start + size > n || std::memcmp(text + start, head, head_size) != 0) continue;
      const uint8_t* digits = text + start + head_size;
      if (is_hex_digit(digits[0]) && is_hex_digit(digits[1]) && digits[kTokenDigits] == '>') {
        *at = start;
        return size;
      }
    }
  }
  return 0;
}

void check_value(TableCheck& c, uint32_t number, const TableLine& line) {
  // Cut, NUL and lone CR are reported as alternatives: only the first that applies gives a
  // finding.
  if (line.cut) {
    begin_finding(c, number, Severity::kError);
    put_text(c, "the text is longer than 39 bytes and the dump keeps only its first 39");
    // line.value[kSlotTextMax] is the first byte dropped; a UTF-8 continuation byte there means
    // the kept bytes end inside a character.
    if (is_utf8_continuation(line.value[kSlotTextMax]))
      put_text(c, ", which cuts a character in two and leaves a broken one at the end");
    put_text(c,
             "; shorten the text (a letter with an accent takes 2 bytes, most other characters "
             "outside English take 3)");
    end_finding(c);
  } else if (line.stop == ValueStop::kNul) {
    finding(c, number, Severity::kError,
            "the text holds a zero byte (NUL) and the dump keeps only what stands before it; "
            "delete that byte (an editor may show it as NUL or not at all)");
  } else if (line.stop == ValueStop::kCarriageReturn) {
    finding(c, number, Severity::kError,
            "the text holds a line-end byte (CR) that is not followed by LF; the dump keeps only "
            "what stands before it and reads the rest as part of this line, so an editor that "
            "starts a new line there counts the lines after it one higher than this check does; "
            "delete the CR, or save the file with CR LF line ends");
  }
  // Returns here because the checks below read value[0] and value[n - 1].
  if (line.stored == 0) {
    begin_finding(c, number, Severity::kError);
    put_text(c, "the text after '=' is empty, so code ");
    put_key(c, line.key);
    put_text(c,
             " has no entry and stays a token such as <$..> in the script; give it a text, or "
             "delete the line");
    end_finding(c);
    return;
  }
  const uint8_t* value = line.value;
  const size_t n = line.stored;
  // A text made only of spaces or tabs draws no warning; otherwise a space at either end does, the
  // first byte checked first.
  const bool all_spaces = std::all_of(value, value + n, is_space);
  if (!all_spaces && (is_space(value[0]) || is_space(value[n - 1]))) {
    begin_finding(c, number, Severity::kWarning);
    put_text(c, is_space(value[0]) ? "the text starts with a space or tab"
                                   : "the text ends with a space or tab");
    put_text(c, ", which the dump keeps as part of it; delete it unless you mean it");
    end_finding(c);
  }
  size_t at = 0;
  // Only the first token in the text is reported.
  const size_t token = find_token(value, n, &at);
  if (token != 0) {
    begin_finding(c, number, Severity::kWarning);
    put_text(c, "the text contains ");
    put_quoted(c, value + at, token);
    put_text(c,
             ", which looks like a token the dump writes for a code without a text, so the "
             "insertion tool cannot tell the two apart; use other brackets, such as [ ]");
    end_finding(c);
  }
}

void check_entry(TableCheck& c, uint32_t number, const TableLine& line) {
  // line_of keeps the latest line of each key, as the later line wins; check_equal_texts and its
  // findings use that line.
  const uint32_t earlier = c.line_of[line.key];
  c.line_of[line.key] = number;
  if (earlier != kNoLine) {
    begin_finding(c, number, Severity::kWarning);
    put_text(c, "code ");
    put_key(c, line.key);
    put_text(c, " was already given a text on line ");
    put_decimal(c, earlier);
    put_text(c, "; this line replaces it (the later line wins); delete the line you do not want");
    end_finding(c);
  }
  check_value(c, number, line);
}

// --- The loader's reports ---

void on_line(void* context, uint32_t number, bool /*mark_skipped*/, const TableLine& line) {
  TableCheck& c = *static_cast<TableCheck*>(context);
  // described takes every entry, also in a wide file, and the summary counts from it; a wide file
  // gets no per-line findings, only the one encoding error from pass_head.
  if (line.kind == LineKind::kEntry)
    table_set(c.described, static_cast<uint16_t>(line.key), line.value, line.stored);
  if (c.wide != WideText::kNone) return;
  switch (line.kind) {
    case LineKind::kIgnored:
      check_comment(c, number, line);
      break;
    case LineKind::kNoKeyWidth:
      check_no_key_width(c, number, line);
      break;
    case LineKind::kKeyNotHex:
      check_key_not_hex(c, number, line);
      break;
    case LineKind::kKeyTooLarge:
      check_key_too_large(c, number, line);
      break;
    case LineKind::kEntry:
      check_entry(c, number, line);
      break;
  }
}

void on_end_of_text(void* context, uint32_t number) {
  // Only recorded here; check_end reports it only if on_ignored saw text after the mark.
  static_cast<TableCheck*>(context)->end_mark_line = number;
}

void on_ignored(void* context, const uint8_t* data, size_t n) {
  TableCheck& c = *static_cast<TableCheck*>(context);
  // A byte after the mark counts as text unless it is CR, LF or another end-of-text byte; once set
  // the flag stays, and the loop stops.
  for (size_t i = 0; i < n && !c.text_after_mark; ++i)
    c.text_after_mark = data[i] != '\r' && data[i] != '\n' && data[i] != kEndOfText;
}

// --- The whole file ---

void pass_head(TableCheck& c) {
  // Set first, so check_feed stops filling head and sends later bytes straight to the loader.
  c.head_passed = true;
  c.wide = wide_text_of(c.head, c.head_size);
  if (c.wide != WideText::kNone) {
    begin_finding(c, kNoLine, Severity::kError);
    put_text(c, "the file is saved as ");
    put_text(c, wide_text_name(c.wide));
    put_text(c,
             ", which the dump cannot read, so no entry of it is loaded; save it as UTF-8 in your "
             "editor and check it again");
    end_finding(c);
  }
  // The held bytes reach the loader only now, ahead of any later bytes, so the loader sees the
  // file in order.
  table_load_feed(c.loader, c.head, c.head_size);
}

bool same_text(const CharacterTable& t, uint32_t a, uint32_t b) {
  return t.length[a] == t.length[b] && std::memcmp(t.text[a], t.text[b], t.length[a]) == 0;
}

// Codes whose texts are equal: each but the first (by line) gets a finding naming the first.
void check_equal_texts(TableCheck& c) {
  const CharacterTable& t = c.described;
  // Keys with a text are sorted by length, then bytes, then line, so equal texts lie together with
  // the earliest line first.
  size_t count = 0;
  for (uint32_t key = 0; key < kSlotCount; ++key) {
    if (t.length[key] != 0) c.order[count++] = key;
  }
  std::sort(c.order, c.order + count, [&](uint32_t a, uint32_t b) {
    if (t.length[a] != t.length[b]) return t.length[a] < t.length[b];
    const int order = std::memcmp(t.text[a], t.text[b], t.length[a]);
    return order != 0 ? order < 0 : c.line_of[a] < c.line_of[b];
  });
  // Each later key is packed with the first key of its text into the front of `order`, which the
  // walk has already passed: every text keeps its first key unwritten.
  size_t later = 0;
  for (size_t first = 0; first < count;) {
    size_t next = first + 1;
    const uint32_t first_key = c.order[first];
    while (next < count && same_text(t, first_key, c.order[next])) {
      c.order[later++] = c.order[next] << kPackedKeyShift | first_key;
      ++next;
    }
    first = next;
  }
  // Sorted again by the line of the later key, so findings come out in file order, each on the
  // repeat's line and naming the first.
  std::sort(c.order, c.order + later, [&](uint32_t a, uint32_t b) {
    return c.line_of[a >> kPackedKeyShift] < c.line_of[b >> kPackedKeyShift];
  });
  for (size_t i = 0; i < later; ++i) {
    const uint32_t key = c.order[i] >> kPackedKeyShift;
    const uint32_t other = c.order[i] & kPackedKeyMask;
    begin_finding(c, c.line_of[key], Severity::kWarning);
    put_text(c, "code ");
    put_key(c, key);
    put_text(c, " has the same text as code ");
    put_key(c, other);
    put_text(c, " (line ");
    put_decimal(c, c.line_of[other]);
    put_text(c,
             "), so the insertion tool cannot tell the two apart when it reads the script back; "
             "give one of them a different text");
    end_finding(c);
  }
}

// one and many carry the text after the number, punctuation included, giving a summary like "NAME:
// 3 entries, 1 error, 0 warnings".
void put_count(TableCheck& c, uint32_t count, const char* one, const char* many) {
  put_decimal(c, count);
  put_text(c, count == 1 ? one : many);
}

}  // namespace

void check_begin(TableCheck& check, const char* name, ScriptWriter& out) {
  // The observer holds &check as its context and the callbacks cast it back, so the TableCheck
  // must stay at this address until check_end.
  check.observer = TableObserver{&check, on_line, on_end_of_text, on_ignored};
  check.out = &out;
  check.name = name;
  check.head_size = 0;
  check.head_passed = false;
  check.wide = WideText::kNone;
  check.end_mark_line = kNoLine;
  check.text_after_mark = false;
  check.counts = CheckCounts{};
  // Zero is kNoLine, so every code starts with no line.
  std::memset(check.line_of, 0, sizeof check.line_of);
  table_clear(check.described);
  table_load_begin(check.loader, check.loaded, &check.observer);
}

void check_feed(TableCheck& check, const uint8_t* data, size_t n) {
  // Bytes go into head one at a time until kEncodingSniffSize are held; pass_head then runs once,
  // and the rest of this call and every later call go to the loader directly.
  while (n > 0 && !check.head_passed) {
    check.head[check.head_size++] = *data++;
    --n;
    if (check.head_size == kEncodingSniffSize) pass_head(check);
  }
  if (n > 0) table_load_feed(check.loader, data, n);
}

CheckCounts check_end(TableCheck& check) {
  // A file shorter than kEncodingSniffSize has its head checked and loaded here.
  if (!check.head_passed) pass_head(check);
  table_load_end(check.loader);
  if (check.wide == WideText::kNone) {
    // Both checks are skipped for a wide file; the end-mark finding is written before the summary,
    // so it is counted in it.
    if (check.end_mark_line != kNoLine && check.text_after_mark)
      finding(check, check.end_mark_line, Severity::kError,
              "this line holds an end-of-file mark (byte 1A); the dump stops reading there and "
              "ignores everything after it; delete that byte");
    check_equal_texts(check);
  }
  // Counts codes whose text in described is not empty, so a code given on several lines counts
  // once.
  for (uint32_t key = 0; key < kSlotCount; ++key) {
    if (check.described.length[key] != 0) ++check.counts.entries;
  }
  write_bytes(*check.out, check.name, std::strlen(check.name));
  put_text(check, ": ");
  put_count(check, check.counts.entries, " entry, ", " entries, ");
  put_count(check, check.counts.errors, " error, ", " errors, ");
  put_count(check, check.counts.warnings, " warning", " warnings");
  write_line_break(*check.out);
  return check.counts;
}

// Checks a table held whole in one buffer: check_begin, one check_feed, then check_end.
CheckCounts check_table_text(TableCheck& check, const char* name, const uint8_t* data, size_t n,
                             ScriptWriter& out) {
  check_begin(check, name, out);
  check_feed(check, data, n);
  return check_end(check);
}

}  // namespace quorin
