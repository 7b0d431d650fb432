#include "check/table_check.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "io/numbers.h"
#include "rom/game.h"

namespace quorin {

namespace {

enum class Severity : uint8_t { kError, kWarning };

// The kinds of finding about a line.
enum class What : uint8_t {
  // Lines the dump does not read as entries.
  kSwallowed,          // an editor's line after a CR without LF: part of the line before
  kLeadingJunk,        // an entry behind spaces or invisible characters (number: Junk)
  kFullWidth,          // an entry typed with full-width characters
  kNotation,           // a key written as $42, 0x42, <$42>, [42] (number: digits' offset, count)
  kQuoted,             // a line in quotes, as a spreadsheet writes it (number: the quote)
  kSeparator,          // a key followed by ',' or a space instead of '=' (number: the byte)
  kNoEquals,           // starts with a letter or digit, holds no '='
  kSpaceBeforeEquals,  // a space or tab between key and '='
  kKeyWidth,           // hexadecimal digits before the first '=', but not 2, 4, 6 or 8
  kKeyNotHex,          // the characters before '=' are not all hexadecimal digits
  kKeyTooLarge,        // the key is above FFFF
  // Entries.
  kPairNeverRead,  // a pair whose first byte is not FA or FD
  kGivenAgain,     // the key had a text; this line replaces it
  kEmptied,        // the key had a text; this line's empty one removes it
  kCut,            // the text is longer than 39 bytes (number: the kCut... flags)
  kNulFirst,       // a NUL right after '=' and something behind it: nothing is stored
  kNulInText,      // a NUL inside the text: what follows is lost
  kEdgeSpace,      // a space at the text's start or end (number: kAtTheEnd, SpaceKind)
  kToken,          // a token the dump writes, inside the text
  kCommentInText,  // something that looks like a comment after the text
  kEntryInText,    // something that looks like another entry after the text
  kEqualsFirst,    // the text starts with '=' and goes on: '=' typed twice
  kInvisible,      // an invisible character inside the text (number: Invisible)
  kNotUtf8,        // a text that is not UTF-8
  kSameText,       // two codes with the same text
  // The end-of-text mark, with text after it.
  kEndOfText,
};

// What stands before an entry that makes the dump read the line as a comment.
enum class Junk : uint8_t {
  kSpace,
  kTab,
  kNul,
  kMark,
  kIdeographicSpace,
  kNoBreakSpace,
  kZeroWidth
};

// What stands at a text's start or end: bit 0 tells the end, the rest the kind of space.
// A no-break space is none of them: French typography puts one before '!' and inside « ».
enum class SpaceKind : uint8_t { kSpaceOrTab, kFullWidth };
constexpr uint32_t kAtTheEnd = 1;
constexpr unsigned kSpaceKindShift = 1;

// Characters inside a text that no one sees in an editor.
enum class Invisible : uint8_t { kControl, kZeroWidth, kMark };

// How the lines of a file end, as far as line numbers go.
enum class LineEnds : uint8_t {
  kLf,    // LF or CR LF: numbers count LF
  kCr,    // most lines end in a CR alone: numbers as an editor shows them
  kLfCr,  // most line ends are LF CR: numbers as an editor shows them
};

// The encoding the texts of a file seem to be in.
enum class Coding : uint8_t { kUtf8, kShiftJis, kSingleByte };

// Flags of a kCut finding.
constexpr uint32_t kCutSplitsUtf8 = 1;      // byte 40 continues a UTF-8 character
constexpr uint32_t kCutSplitsShiftJis = 2;  // byte 39 is the first half of a Shift-JIS character
constexpr uint32_t kCutTextIsUtf8 = 4;      // the kept text is UTF-8 with characters beyond ASCII
constexpr uint32_t kCutTextIsOther = 8;     // the kept text is not UTF-8

constexpr uint32_t kNoLine = 0;
// Keys up to FF are written with two digits, the others with four.
constexpr int kByteKeyDigits = 2;
constexpr int kPairKeyDigits = 4;
constexpr uint32_t kPackedKeyShift = 16;
constexpr uint32_t kPackedKeyMask = 0xFFFF;
constexpr unsigned kByteBits = 8;
constexpr uint32_t kByteMask = 0xFF;

// --- Encodings of the whole file ---

// Byte-order marks, the longer first: the UTF-32 LE mark begins with the UTF-16 LE one.
struct Mark {
  uint8_t bytes[kWideUnitMax];
  size_t size;
  WideText text;
};
constexpr Mark kWideMarks[] = {
    {{0x00, 0x00, 0xFE, 0xFF}, 4, WideText::kUtf32Be},
    {{0xFF, 0xFE, 0x00, 0x00}, 4, WideText::kUtf32Le},
    {{0xFF, 0xFE}, 2, WideText::kUtf16Le},
    {{0xFE, 0xFF}, 2, WideText::kUtf16Be},
};

// The hypotheses, in the order they are tried: UTF-32 first, whose ASCII also fits UTF-16's
// zero bytes in half its units.
struct WideForm {
  size_t width;
  bool little_endian;
  WideText text;
};
constexpr WideForm kWideForms[kWideHypotheses] = {
    {4, true, WideText::kUtf32Le},
    {4, false, WideText::kUtf32Be},
    {2, true, WideText::kUtf16Le},
    {2, false, WideText::kUtf16Be},
};
constexpr uint32_t kNarrowMax = 0xFF;         // a unit up to this holds ASCII or Latin-1
constexpr uint32_t kCodePointMax = 0x10FFFF;  // a UTF-32 unit above this is no character
constexpr uint32_t kLineFeedUnit = '\n';
// A file is UTF-16 or UTF-32 without a mark when at least this many of its units, and at least
// one in kWideNarrowShare, hold ASCII; at most one in kWideWrongShare of that many are zero or
// byte-swapped; and, when it holds an LF byte, an LF stands in a unit of its own. The whole file
// decides: a Japanese comment in front does not hide the ASCII of the entries after it.
constexpr uint32_t kWideNarrowMin = 2;
constexpr uint32_t kWideNarrowShare = 8;
constexpr uint32_t kWideWrongShare = 4;

// The value of the code unit of `width` bytes at bytes, in the given byte order.
uint32_t unit_value(const uint8_t* bytes, size_t width, bool little_endian) {
  uint32_t value = 0;
  for (size_t i = 0; i < width; ++i) {
    const size_t at = little_endian ? width - 1 - i : i;
    value = value << kByteBits | bytes[at];
  }
  return value;
}

// Counts one unit of hypothesis h.
void count_unit(WideScan& w, size_t h, uint32_t value) {
  const WideForm& form = kWideForms[h];
  ++w.units[h];
  bool wrong = value == 0;
  if (form.width == 2) wrong = wrong || (value & kByteMask) == 0;
  if (form.width == 4) wrong = wrong || value > kCodePointMax;
  if (wrong) {
    ++w.wrong[h];
  } else if (value <= kNarrowMax) {
    ++w.narrow[h];
  }
  if (value == kLineFeedUnit) ++w.line_feeds[h];
}

// Takes every byte of the file, the ones after an end-of-text mark too.
void scan_wide(WideScan& w, const uint8_t* data, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const uint8_t b = data[i];
    const uint64_t at = w.bytes++;
    if (at < kWideUnitMax) w.first[at] = b;
    if (b == '\n') ++w.lf_bytes;
    const size_t slot = static_cast<size_t>(at % kWideUnitMax);
    w.unit[slot] = b;
    if (slot % 2 == 1) {
      for (size_t h = 0; h < kWideHypotheses; ++h) {
        if (kWideForms[h].width == 2)
          count_unit(w, h, unit_value(w.unit + slot - 1, 2, kWideForms[h].little_endian));
      }
    }
    if (slot == kWideUnitMax - 1) {
      for (size_t h = 0; h < kWideHypotheses; ++h) {
        if (kWideForms[h].width == kWideUnitMax)
          count_unit(w, h, unit_value(w.unit, kWideUnitMax, kWideForms[h].little_endian));
      }
    }
  }
}

// The file's wide encoding: by its byte-order mark, else by its units; kNone for neither.
WideText wide_text_of(const WideScan& w) {
  for (const Mark& mark : kWideMarks) {
    if (w.bytes >= mark.size && std::memcmp(w.first, mark.bytes, mark.size) == 0) return mark.text;
  }
  for (size_t h = 0; h < kWideHypotheses; ++h) {
    const uint32_t narrow = w.narrow[h];
    if (narrow >= kWideNarrowMin && narrow * kWideNarrowShare >= w.units[h] &&
        w.wrong[h] * kWideWrongShare <= narrow && (w.lf_bytes == 0 || w.line_feeds[h] > 0))
      return kWideForms[h].text;
  }
  return WideText::kNone;
}

// How a finding names a wide encoding.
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

// --- Encodings of texts ---

bool is_utf8_continuation(uint8_t c) {
  constexpr uint8_t kContinuationMask = 0xC0;
  constexpr uint8_t kContinuation = 0x80;
  return (c & kContinuationMask) == kContinuation;
}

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
constexpr Utf8Form kUtf8Forms[] = {
    {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};
constexpr uint8_t kAsciiEnd = 0x80;

// Whether text[0..n) is UTF-8; a text cut by the loader may end inside its last character.
// `beyond_ascii` tells whether it holds a character beyond ASCII.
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
      if (i + k >= n) return cut;
      const uint8_t first = k == 1 ? form->second_first : kAsciiEnd;
      const uint8_t last = k == 1 ? form->second_last : 0xBF;
      if (text[i + k] < first || text[i + k] > last) return false;
    }
    *beyond_ascii = true;
    i += form->length;
  }
  return true;
}

// Shift-JIS: a lead byte and a trail byte, or one byte of half-width katakana.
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

struct ShiftJisReading {
  bool fits;          // the whole text is Shift-JIS (a cut may end it inside a character)
  bool ends_in_lead;  // its last byte is a lead byte without its trail
  uint32_t low;       // characters of lead bytes 81-9F
  uint32_t high;      // characters of lead bytes E0-FC
};

// Reads text[0..n) as Shift-JIS; `cut` lets it end inside a character.
ShiftJisReading read_shift_jis(const uint8_t* text, size_t n, bool cut) {
  ShiftJisReading r{true, false, 0, 0};
  size_t i = 0;
  while (i < n && r.fits) {
    const uint8_t c = text[i];
    if (c < kAsciiEnd || is_half_width_katakana(c)) {
      ++i;
    } else if (is_shift_jis_lead(c)) {
      if (i + 1 == n) {
        r.ends_in_lead = true;
        r.fits = cut;
      } else {
        r.fits = is_shift_jis_trail(text[i + 1]);
      }
      ++(c <= kShiftJisLowLeadLast ? r.low : r.high);
      i += 2;
    } else {
      r.fits = false;
    }
  }
  return r;
}

// How a finding names an encoding that is not UTF-8.
const char* coding_name(Coding coding) {
  return coding == Coding::kShiftJis
             ? "Shift-JIS (Japanese)"
             : "a one-byte encoding such as Windows-1252 or Latin-1 (Western European)";
}

// --- Writing ---

void put_text(TableCheck& c, const char* text) {
  write_text(*c.out, text);
}

void put_decimal(TableCheck& c, uint32_t value) {
  uint8_t digits[kMaxDecimalDigits];
  const uint8_t* end = quorin::put_decimal(digits, value);
  write_bytes(*c.out, digits, static_cast<size_t>(end - digits));
}

// Writes a code as the table writes its key: two digits up to FF, four above.
void put_key(TableCheck& c, uint32_t key) {
  uint8_t digits[kMaxHexDigits];
  const int width = key <= kLastByteKey ? kByteKeyDigits : kPairKeyDigits;
  const uint8_t* end = put_hex(digits, key, width);
  write_bytes(*c.out, digits, static_cast<size_t>(end - digits));
}

// Writes bytes unchanged; a byte that is not printable ASCII shows as '?'.
void put_shown(TableCheck& c, const uint8_t* bytes, size_t n) {
  constexpr uint8_t kFirstPrintable = 0x20;
  constexpr uint8_t kLastPrintable = 0x7E;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t shown =
        bytes[i] >= kFirstPrintable && bytes[i] <= kLastPrintable ? bytes[i] : '?';
    write_bytes(*c.out, &shown, 1);
  }
}

// Writes bytes in double quotes, as put_shown does.
void put_quoted(TableCheck& c, const uint8_t* bytes, size_t n) {
  put_text(c, "\"");
  put_shown(c, bytes, n);
  put_text(c, "\"");
}

// Writes the file's name, as every line of the report starts.
void put_name(TableCheck& c) {
  write_bytes(*c.out, c.name, std::strlen(c.name));
}

// Starts a finding: "NAME:LINE: error: " (no ":LINE" for kNoLine), and counts it.
void begin_finding(TableCheck& c, uint32_t line, Severity severity) {
  put_name(c);
  if (line != kNoLine) {
    put_text(c, ":");
    put_decimal(c, line);
  }
  if (severity == Severity::kError) {
    put_text(c, ": error: ");
    ++c.counts.errors;
  } else {
    put_text(c, ": warning: ");
    ++c.counts.warnings;
  }
}

void end_finding(TableCheck& c) {
  write_line_break(*c.out);
}

// Whether the file's findings name lines as an editor numbers them.
bool editor_numbers(const TableCheck& c) {
  return static_cast<LineEnds>(c.line_ends) != LineEnds::kLf;
}

// The number a finding gives a line: the loader's, or the editor's where the file says so.
uint32_t shown_line(const TableCheck& c, uint32_t line, uint32_t editor_line) {
  return editor_numbers(c) ? editor_line : line;
}

// --- Bytes of a line ---

bool is_space(uint8_t c) {
  return c == ' ' || c == '\t';
}

// The number of hexadecimal digits at the start of text[0..n).
size_t hex_run(const uint8_t* text, size_t n) {
  size_t i = 0;
  while (i < n && is_hex_digit(text[i]))
    ++i;
  return i;
}

bool is_key_width(size_t digits) {
  return std::find(std::begin(kKeyWidths), std::end(kKeyWidths), digits) != std::end(kKeyWidths);
}

bool starts_with(const uint8_t* text, size_t n, const char* head) {
  const size_t size = std::strlen(head);
  return n >= size && std::memcmp(text, head, size) == 0;
}

// Whether the loader's rule reads text[0..n) as an entry line.
bool reads_as_entry(const uint8_t* text, size_t n, bool longer) {
  return read_table_line(text, n, longer).kind == LineKind::kEntry;
}

// Invisible or space characters that may stand before a key.
struct JunkForm {
  uint8_t bytes[3];
  size_t size;
  Junk junk;
};
constexpr JunkForm kJunkForms[] = {
    {{' '}, 1, Junk::kSpace},
    {{'\t'}, 1, Junk::kTab},
    {{0x00}, 1, Junk::kNul},
    {{0xEF, 0xBB, 0xBF}, 3, Junk::kMark},
    {{0xE3, 0x80, 0x80}, 3, Junk::kIdeographicSpace},
    {{0xC2, 0xA0}, 2, Junk::kNoBreakSpace},
    {{0xA0}, 1, Junk::kNoBreakSpace},
    {{0xE2, 0x80, 0x8B}, 3, Junk::kZeroWidth},
    {{0xE2, 0x80, 0x8C}, 3, Junk::kZeroWidth},
    {{0xE2, 0x80, 0x8D}, 3, Junk::kZeroWidth},
    {{0xE2, 0x81, 0xA0}, 3, Junk::kZeroWidth},
};

// How a finding names what stands before a key.
const char* junk_name(Junk junk) {
  switch (junk) {
    case Junk::kSpace:
      return "a space";
    case Junk::kTab:
      return "a tab";
    case Junk::kNul:
      return "an invisible zero byte (NUL)";
    case Junk::kMark:
      return "an invisible byte-order mark (bytes EF BB BF)";
    case Junk::kIdeographicSpace:
      return "a full-width space (U+3000)";
    case Junk::kNoBreakSpace:
      return "a no-break space";
    case Junk::kZeroWidth:
      break;
  }
  return "an invisible zero-width character (such as U+200B)";
}

// Bytes of junk at the start of text; the first one's kind goes to *first.
size_t junk_size(const uint8_t* text, size_t n, Junk* first) {
  size_t skip = 0;
  bool matched = true;
  while (matched) {
    matched = false;
    for (const JunkForm& form : kJunkForms) {
      if (n - skip >= form.size && std::memcmp(text + skip, form.bytes, form.size) == 0) {
        if (skip == 0) *first = form.junk;
        skip += form.size;
        matched = true;
        break;
      }
    }
  }
  return skip;
}

// Full-width forms of ASCII (U+FF01-FF5E, bytes EF BC 81 to EF BD 9E) and the full-width space.
constexpr uint8_t kFullWidthLead = 0xEF;
constexpr uint8_t kFullWidthLowSecond = 0xBC;   // U+FF00-FF3F
constexpr uint8_t kFullWidthHighSecond = 0xBD;  // U+FF40-FF7F
constexpr uint8_t kFullWidthLowOffset = 0x60;   // EF BC 81 is '!' (0x21)
constexpr uint8_t kFullWidthHighOffset = 0x20;  // EF BD 80 is '`' (0x60)
constexpr uint8_t kFullWidthFirst = 0x81;
constexpr uint8_t kFullWidthLast = 0x9E;

// Writes text with full-width characters as their ASCII forms into out (at least n bytes);
// returns the bytes written, or 0 when the text held none.
size_t half_width(const uint8_t* text, size_t n, uint8_t* out) {
  size_t written = 0;
  bool changed = false;
  size_t i = 0;
  while (i < n) {
    if (i + 2 < n && text[i] == kFullWidthLead && text[i + 1] == kFullWidthLowSecond &&
        text[i + 2] >= kFullWidthFirst) {
      out[written++] = static_cast<uint8_t>(text[i + 2] - kFullWidthLowOffset);
      changed = true;
      i += 3;
    } else if (i + 2 < n && text[i] == kFullWidthLead && text[i + 1] == kFullWidthHighSecond &&
               text[i + 2] >= kAsciiEnd && text[i + 2] <= kFullWidthLast) {
      out[written++] = static_cast<uint8_t>(text[i + 2] - kFullWidthHighOffset);
      changed = true;
      i += 3;
    } else if (starts_with(text + i, n - i, "\xE3\x80\x80")) {
      out[written++] = ' ';
      changed = true;
      i += 3;
    } else {
      out[written++] = text[i++];
    }
  }
  return changed ? written : 0;
}

// Ways of writing a key that other tools use: what stands before and after its digits.
struct Notation {
  const char* before;
  const char* after;
};
constexpr Notation kNotations[] = {
    {"<$", ">"}, {"$", ""},  {"0x", ""}, {"0X", ""}, {"&H", ""}, {"&h", ""}, {"\\x", ""},
    {"<", ">"},  {"[", "]"}, {"{", "}"}, {"(", ")"}, {"", "h"},  {"", "H"},
};

// What a look at a line the dump does not load found.
struct Diagnosis {
  bool found;
  What what;
  uint32_t number;
  const uint8_t* quote;
  size_t quote_size;
};

constexpr Diagnosis kNothing{};

// A found diagnosis; the quote is cut to kQuoteMax bytes.
Diagnosis diagnosis(What what, uint32_t number, const uint8_t* quote, size_t quote_size) {
  return Diagnosis{true, what, number, quote, std::min(quote_size, kQuoteMax)};
}

// A key written in another notation, such as $42=B: the notation as written is quoted.
Diagnosis find_notation(const uint8_t* text, size_t n, bool longer) {
  for (const Notation& notation : kNotations) {
    const size_t before = std::strlen(notation.before);
    const size_t after = std::strlen(notation.after);
    if (!starts_with(text, n, notation.before)) continue;
    const size_t digits = hex_run(text + before, n - before);
    const size_t end = before + digits + after;
    if (!is_key_width(digits) || end >= n ||
        !starts_with(text + before + digits, n - before - digits, notation.after) ||
        text[end] != '=')
      continue;
    uint8_t fixed[kLineKeep];
    const size_t rest = std::min(n - end, kLineKeep - digits);
    std::memcpy(fixed, text + before, digits);
    std::memcpy(fixed + digits, text + end, rest);
    if (reads_as_entry(fixed, digits + rest, longer))
      return diagnosis(What::kNotation, static_cast<uint32_t>(before << kByteBits | digits), text,
                       end);
  }
  return kNothing;
}

// An entry in quotes, as a spreadsheet saves a cell that holds a comma.
Diagnosis find_quotes(const uint8_t* text, size_t n, bool longer) {
  if (n < 2 || (text[0] != '"' && text[0] != '\'')) return kNothing;
  if (!reads_as_entry(text + 1, n - 1, longer)) return kNothing;
  return diagnosis(What::kQuoted, text[0], text, 1);
}

// Mistakes that turn an entry into something else: full-width characters, another notation of
// the key, quotes around the line.
Diagnosis find_disguised_entry(const uint8_t* text, size_t n, bool longer) {
  uint8_t narrow[kLineKeep];
  const size_t narrow_size = half_width(text, n, narrow);
  if (narrow_size != 0 && reads_as_entry(narrow, narrow_size, longer))
    return diagnosis(What::kFullWidth, 0, nullptr, 0);
  const Diagnosis notation = find_notation(text, n, longer);
  if (notation.found) return notation;
  return find_quotes(text, n, longer);
}

// A line the dump reads as a comment: is it an entry behind junk, or in disguise? `from` skips
// the byte-order mark that the loader skipped at the start of the file.
Diagnosis diagnose_comment(const LineView& view, size_t from) {
  const uint8_t* text = view.kept + from;
  const size_t n = view.kept_size - from;
  const bool longer = view.size > view.kept_size;
  Junk first = Junk::kSpace;
  const size_t skip = junk_size(text, n, &first);
  if (view.lead > 0) first = view.lead_first == '\t' ? Junk::kTab : Junk::kSpace;
  if ((view.lead > 0 || skip > 0) && reads_as_entry(text + skip, n - skip, longer))
    return diagnosis(What::kLeadingJunk, static_cast<uint32_t>(first), nullptr, 0);
  return find_disguised_entry(text + skip, n - skip, longer);
}

// A line that starts with a letter or digit but holds no entry: why.
Diagnosis diagnose_key(const TableLine& line) {
  const uint8_t* text = line.text;
  const size_t n = line.size;
  const Diagnosis disguised = find_disguised_entry(text, n, line.longer);
  if (disguised.found) return disguised;
  if (line.kind == LineKind::kKeyTooLarge)
    return diagnosis(What::kKeyTooLarge, 0, text, line.key_width);
  const uint8_t* equals = static_cast<const uint8_t*>(std::memchr(text, '=', n));
  if (equals == nullptr) {
    // Two or four key digits (one of them a decimal digit, so that a word such as "Face" is
    // not taken for a key), then a separator of columns and more.
    const size_t digits = hex_run(text, n);
    const bool decimal = std::any_of(text, text + digits, [](uint8_t d) { return d <= '9'; });
    if ((digits == 2 || digits == 4) && decimal && digits + 1 < n && text[digits] != '\0' &&
        std::strchr(",;:\t ", text[digits]) != nullptr)
      return diagnosis(What::kSeparator, text[digits], text, digits);
    return diagnosis(What::kNoEquals, 0, nullptr, 0);
  }
  const size_t width = static_cast<size_t>(equals - text);
  if (std::find_if(text, equals, is_space) != equals)
    return diagnosis(What::kSpaceBeforeEquals, 0, nullptr, 0);
  // The first '=' stands after hexadecimal digits, but not after 2, 4, 6 or 8 of them: the
  // loader looked further and took a later '=' or found none.
  if (line.kind == LineKind::kNoKeyWidth || hex_run(text, width) == width)
    return diagnosis(What::kKeyWidth, static_cast<uint32_t>(width), nullptr, 0);
  return diagnosis(What::kKeyNotHex, 0, text, line.key_width);
}

// --- Recording findings about lines ---

// The order findings are written in: by line, then as they were found.
bool earlier(const FindingRecord& a, const FindingRecord& b) {
  return a.editor_line != b.editor_line ? a.editor_line < b.editor_line : a.order < b.order;
}

// Errors lose or damage an entry; warnings keep it, probably not as meant.
Severity severity_of(What what) {
  switch (what) {
    case What::kLeadingJunk:
    case What::kGivenAgain:
    case What::kEmptied:
    case What::kEdgeSpace:
    case What::kToken:
    case What::kCommentInText:
    case What::kEntryInText:
    case What::kEqualsFirst:
    case What::kInvisible:
    case What::kNotUtf8:
    case What::kSameText:
      return Severity::kWarning;
    default:
      return Severity::kError;
  }
}

// A finding that will not be written: only counted.
void leave_out(TableCheck& c, const FindingRecord& r) {
  if (severity_of(static_cast<What>(r.what)) == Severity::kError) {
    ++c.left_errors;
  } else {
    ++c.left_warnings;
  }
}

// Keeps the kFindingsShownMax earliest findings in a heap whose top is the latest of them.
void record(TableCheck& c, FindingRecord r) {
  r.order = c.finding_order++;
  FindingRecord* heap = c.findings;
  if (c.finding_count < kFindingsShownMax) {
    heap[c.finding_count++] = r;
    std::push_heap(heap, heap + c.finding_count, earlier);
  } else if (earlier(r, heap[0])) {
    std::pop_heap(heap, heap + c.finding_count, earlier);
    leave_out(c, heap[c.finding_count - 1]);
    heap[c.finding_count - 1] = r;
    std::push_heap(heap, heap + c.finding_count, earlier);
  } else {
    leave_out(c, r);
  }
}

// A finding of kind `what` about the line numbered `line` by the loader, `editor_line` by an
// editor.
FindingRecord finding_at(uint32_t line, uint32_t editor_line, What what) {
  FindingRecord r{};
  r.line = line;
  r.editor_line = editor_line;
  r.what = static_cast<uint8_t>(what);
  return r;
}

// Records what a diagnosis found, with its quote, about the given line.
void record_diagnosis(TableCheck& c, uint32_t line, uint32_t editor_line, const Diagnosis& d) {
  FindingRecord r = finding_at(line, editor_line, d.what);
  r.number = d.number;
  r.quote_size = static_cast<uint8_t>(d.quote_size);
  if (d.quote_size != 0) std::memcpy(r.quote, d.quote, d.quote_size);
  record(c, r);
}

// --- Editor lines inside a line of the loader ---

// An editor line after a CR without LF: the loader reads it as part of the line before. Lost,
// unless it is a comment anyway.
void check_swallowed(TableCheck& c, const LineView& view) {
  const bool starts_entry_like =
      view.lead == 0 && view.kept_size > 0 && is_letter_or_digit(view.kept[0]);
  if (!starts_entry_like && !diagnose_comment(view, 0).found) return;
  ++c.swallowed;
  record_diagnosis(c, view.line, view.editor_line,
                   diagnosis(What::kSwallowed, 0, view.kept, view.kept_size));
}

// Starts an empty editor line with the given numbers.
void start_view(LineView& view, uint32_t line, uint32_t editor_line) {
  view.line = line;
  view.editor_line = editor_line;
  view.lead = 0;
  view.lead_first = 0;
  view.in_lead = true;
  view.kept_size = 0;
  view.size = 0;
  view.used_end = 0;
}

// Ends the current editor line: the first of a loader's line becomes its head, a later one is
// checked as swallowed. The next starts with the next editor number.
void end_editor_line(TableCheck& c) {
  RawScan& r = c.raw;
  if (r.part == 0) {
    r.head = r.current;
  } else {
    check_swallowed(c, r.current);
  }
  ++r.part;
  start_view(r.current, r.current.line, r.current.editor_line + 1);
}

// An LF ended the loader's line: the next editor line starts the next one.
void end_loader_line(RawScan& r) {
  r.part = 0;
  ++r.current.line;
}

// A CR not followed by LF ended the current editor line; counts it by what came before it.
void end_lone_cr(TableCheck& c) {
  RawScan& r = c.raw;
  ++(r.cr_after_lf ? r.lf_crs : r.lone_crs);
  end_editor_line(c);
}

// Adds a byte that is no line end to an editor line.
void add_byte(LineView& view, uint8_t b) {
  if (view.in_lead && is_space(b)) {
    if (view.lead == 0) view.lead_first = b;
    ++view.lead;
    return;
  }
  view.in_lead = false;
  if (view.kept_size < kLineKeep) view.kept[view.kept_size++] = b;
  ++view.size;
  if (b != 0) view.used_end = view.size;
}

// Cuts bytes into editor lines up to an end-of-text mark, as the loader cuts them into its own.
void scan_lines(TableCheck& c, const uint8_t* data, size_t n) {
  RawScan& r = c.raw;
  for (size_t i = 0; i < n && !r.stopped; ++i) {
    const uint8_t b = data[i];
    bool done = false;
    if (r.pending_cr) {
      r.pending_cr = false;
      if (b == '\n') {
        if (r.last[1] == '\r') ++r.cr_cr_lfs;
        ++r.lf_ends;
        end_editor_line(c);
        end_loader_line(r);
        done = true;
      } else {
        end_lone_cr(c);
      }
    }
    if (!done) {
      if (b == kEndOfText) {
        r.mark_editor_line = r.current.editor_line;
        end_editor_line(c);
        r.stopped = true;
      } else if (b == '\r') {
        r.pending_cr = true;
        r.cr_after_lf = r.last[0] == '\n';
      } else if (b == '\n') {
        ++r.lf_ends;
        end_editor_line(c);
        end_loader_line(r);
      } else {
        add_byte(r.current, b);
      }
    }
    r.last[1] = r.last[0];
    r.last[0] = b;
  }
}

// The end of the text ends the editor line it stands in.
void finish_lines(TableCheck& c) {
  RawScan& r = c.raw;
  if (r.stopped) return;
  if (r.pending_cr) {
    r.pending_cr = false;
    end_lone_cr(c);
  }
  if (r.current.lead + r.current.size > 0) end_editor_line(c);
  r.stopped = true;
}

// --- Entries ---

// Whether the dump never looks key up: a pair whose first byte is neither FA nor FD.
bool is_never_read(uint32_t key) {
  return key > kLastByteKey && !is_pair_head(static_cast<uint8_t>(key >> kByteBits));
}

// Codes whose text the dump never writes: pairs it never looks up, bytes that stop it.
bool is_never_written(uint32_t key) {
  return is_never_read(key) || (key <= kLastByteKey && is_invalid_byte(static_cast<uint8_t>(key)));
}

enum class TokenForm : uint8_t { kByte, kCode, kPairHead };

struct Token {
  size_t size;  // 0: no token here
  TokenForm form;
  uint8_t byte;
};

// The token that starts at text, if any: "<$XX>", "<CODE XX>" or "<XX>".
Token token_at(const uint8_t* text, size_t n) {
  struct Head {
    const char* text;
    TokenForm form;
  };
  static constexpr Head kHeads[] = {
      {"<$", TokenForm::kByte}, {"<CODE ", TokenForm::kCode}, {"<", TokenForm::kPairHead}};
  constexpr size_t kTokenDigits = 2;
  for (const Head& head : kHeads) {
    const size_t head_size = std::strlen(head.text);
    const size_t size = head_size + kTokenDigits + 1;
    if (n < size || !starts_with(text, n, head.text)) continue;
    const uint8_t* digits = text + head_size;
    if (is_hex_digit(digits[0]) && is_hex_digit(digits[1]) && digits[kTokenDigits] == '>')
      return Token{
          size, head.form,
          static_cast<uint8_t>(hex_digit_value(digits[0]) << 4 | hex_digit_value(digits[1]))};
  }
  return Token{0, TokenForm::kByte, 0};
}

// Whether the dump ever writes this token: "<$XX>" for any byte (argument bytes may be any),
// "<CODE XX>" for the control codes but FA and FD, "<XX>" for FA and FD, the heads of pairs.
bool is_written_token(const Token& token) {
  const bool pair_head = is_pair_head(token.byte);
  switch (token.form) {
    case TokenForm::kByte:
      return true;
    case TokenForm::kCode:
      return token.byte >= kFirstControlCode && !pair_head;
    case TokenForm::kPairHead:
      return pair_head;
  }
  return false;
}

// Whether the text is nothing but tokens that stand for the key's own bytes, as "<$41>" for 41
// or "<FA><$05>" for FA05: the script then holds the same bytes either way.
bool is_own_token(const uint8_t* text, size_t n, uint32_t key) {
  const uint8_t bytes[2] = {static_cast<uint8_t>(key >> kByteBits),
                            static_cast<uint8_t>(key & kByteMask)};
  const uint8_t* own = key > kLastByteKey ? bytes : bytes + 1;
  const size_t own_size = key > kLastByteKey ? 2 : 1;
  size_t at = 0;
  size_t count = 0;
  while (at < n) {
    const Token token = token_at(text + at, n - at);
    if (token.size == 0 || count == own_size || token.byte != own[count]) return false;
    ++count;
    at += token.size;
  }
  return count == own_size;
}

// The first token in the text that the dump writes; its size, 0 for none.
size_t find_written_token(const uint8_t* text, size_t n, size_t* at) {
  for (size_t start = 0; start < n; ++start) {
    if (text[start] != '<') continue;
    const Token token = token_at(text + start, n - start);
    if (token.size != 0 && is_written_token(token)) {
      *at = start;
      return token.size;
    }
  }
  return 0;
}

// Where a comment seems to start inside a text: after text and a space or tab, "//"; or ';' or
// '#' with a space or tab on either side and more after it. Returns its offset, or n.
size_t find_comment(const uint8_t* text, size_t n) {
  for (size_t i = 1; i + 1 < n; ++i) {
    if (!is_space(text[i]) || std::all_of(text, text + i, is_space)) continue;
    const uint8_t* mark = text + i + 1;
    const size_t left = n - i - 1;
    if (starts_with(mark, left, "//")) return i + 1;
    if ((mark[0] == ';' || mark[0] == '#') && left >= 3 && is_space(mark[1]) &&
        !std::all_of(mark + 1, mark + left, is_space))
      return i + 1;
  }
  return n;
}

// Where another entry seems to start inside a text: after a space or tab, 2 or 4 hexadecimal
// digits (one of them a decimal digit) and '='. Returns its offset, or n.
size_t find_entry(const uint8_t* text, size_t n) {
  for (size_t i = 1; i < n; ++i) {
    if (!is_space(text[i - 1])) continue;
    const size_t digits = hex_run(text + i, n - i);
    const bool decimal =
        std::any_of(text + i, text + i + digits, [](uint8_t d) { return d <= '9'; });
    if ((digits == 2 || digits == 4) && decimal && i + digits < n && text[i + digits] == '=')
      return i;
  }
  return n;
}

// The first invisible character inside a text: a control byte but tab, a zero-width character or
// a byte-order mark. Returns its offset, or n, and its kind in *kind.
size_t find_invisible(const uint8_t* text, size_t n, Invisible* kind) {
  constexpr uint8_t kFirstVisible = 0x20;
  constexpr uint8_t kDelete = 0x7F;
  for (size_t i = 0; i < n; ++i) {
    if ((text[i] < kFirstVisible && text[i] != '\t') || text[i] == kDelete) {
      *kind = Invisible::kControl;
      return i;
    }
    if (starts_with(text + i, n - i, "\xE2\x80\x8B")) {
      *kind = Invisible::kZeroWidth;
      return i;
    }
    if (starts_with(text + i, n - i, "\xEF\xBB\xBF")) {
      *kind = Invisible::kMark;
      return i;
    }
  }
  return n;
}

// What a text's bytes show of their encoding: the whole value as far as the loader kept it, so
// that the bytes just past a cut count too.
struct TextBytes {
  const uint8_t* value;
  size_t length;      // up to the CR or NUL that ends it, or the end of the bytes kept
  bool runs_on;       // the value goes on past the bytes the loader kept
  bool utf8;          // the value is UTF-8
  bool beyond_ascii;  // and holds characters beyond ASCII
};

// The bytes of an entry's value as far as the loader kept them, and whether they are UTF-8.
TextBytes text_bytes_of(const TableLine& line) {
  TextBytes t{};
  t.value = line.value;
  const size_t available = line.size - line.key_width - 1;
  t.length = line.stored;
  while (line.cut && t.length < available && t.value[t.length] != '\r' && t.value[t.length] != '\0')
    ++t.length;
  t.runs_on = line.longer && t.length == available;
  t.utf8 = is_utf8(t.value, t.length, t.runs_on, &t.beyond_ascii);
  return t;
}

// Counts what a text shows of its encoding; a finding for a text that is not UTF-8.
void check_coding(TableCheck& c, uint32_t number, uint32_t editor, const TextBytes& text) {
  TextScan& t = c.text_scan;
  if (text.utf8) {
    if (text.beyond_ascii && t.utf8_texts++ == 0) {
      t.first_utf8_line = number;
      t.first_utf8_editor_line = editor;
    }
    return;
  }
  ++t.other_texts;
  const ShiftJisReading reading = read_shift_jis(text.value, text.length, text.runs_on);
  if (!reading.fits) ++t.not_shift_jis;
  t.shift_jis_low += reading.low;
  t.shift_jis_high += reading.high;
  record(c, finding_at(number, editor, What::kNotUtf8));
}

// The kind of space that text[0..n) starts with (or ends with, at_end); its size in *size, 0 for
// none.
SpaceKind space_at_edge(const uint8_t* text, size_t n, bool at_end, size_t* size) {
  struct Form {
    const char* bytes;
    SpaceKind kind;
  };
  static constexpr Form kForms[] = {{" ", SpaceKind::kSpaceOrTab},
                                    {"\t", SpaceKind::kSpaceOrTab},
                                    {"\xE3\x80\x80", SpaceKind::kFullWidth}};
  for (const Form& form : kForms) {
    const size_t length = std::strlen(form.bytes);
    if (length <= n && std::memcmp(at_end ? text + n - length : text, form.bytes, length) == 0) {
      *size = length;
      return form.kind;
    }
  }
  *size = 0;
  return SpaceKind::kSpaceOrTab;
}

// A text that starts or ends with a space of any kind, unless it is nothing but spaces (the text
// of a space character).
void check_edges(TableCheck& c, uint32_t number, uint32_t editor, const uint8_t* value, size_t n) {
  size_t rest = n;
  size_t size = 0;
  while (rest > 0 && (space_at_edge(value, rest, true, &size), size != 0))
    rest -= size;
  if (rest == 0) return;
  for (bool at_end : {false, true}) {
    const SpaceKind kind = space_at_edge(value, n, at_end, &size);
    if (size == 0) continue;
    FindingRecord r = finding_at(number, editor, What::kEdgeSpace);
    r.number = (at_end ? kAtTheEnd : 0) | static_cast<uint32_t>(kind) << kSpaceKindShift;
    record(c, r);
    return;
  }
}

// Looks for what went wrong with an entry's text: cut, NUL, spaces, tokens, comments, a second
// entry or '=', invisible characters, its encoding.
void check_value(TableCheck& c, uint32_t number, uint32_t editor, const TableLine& line,
                 const LineView& head, size_t from) {
  const uint8_t* value = line.value;
  const TextBytes text = text_bytes_of(line);
  if (line.cut) {
    FindingRecord r = finding_at(number, editor, What::kCut);
    const bool splits_utf8 = text.utf8 && is_utf8_continuation(value[kSlotTextMax]);
    const bool splits_shift_jis = read_shift_jis(value, kSlotTextMax, true).ends_in_lead;
    r.number = (splits_utf8 ? kCutSplitsUtf8 : 0) | (splits_shift_jis ? kCutSplitsShiftJis : 0) |
               (text.utf8 && text.beyond_ascii ? kCutTextIsUtf8 : 0) |
               (text.utf8 ? 0 : kCutTextIsOther);
    record(c, r);
  } else if (line.stop == ValueStop::kNul) {
    // A NUL followed by nothing but NULs up to the line's end leaves the text as it looks.
    const size_t nul_at = from + line.key_width + 1 + line.stored;
    if (head.used_end > nul_at) {
      FindingRecord r =
          finding_at(number, editor, line.stored == 0 ? What::kNulFirst : What::kNulInText);
      r.key = static_cast<uint16_t>(line.key);
      record(c, r);
    }
  }
  // A CR that ends the value ends the line as an editor shows it: the text is what it shows.
  if (line.stored == 0) return;
  const size_t n = line.stored;
  check_edges(c, number, editor, value, n);
  size_t at = 0;
  const size_t token = find_written_token(value, n, &at);
  if (token != 0 && !is_own_token(value, n, line.key))
    record_diagnosis(c, number, editor, diagnosis(What::kToken, 0, value + at, token));
  const size_t comment = find_comment(value, text.length);
  if (comment != text.length)
    record_diagnosis(c, number, editor,
                     diagnosis(What::kCommentInText, 0, value + comment, text.length - comment));
  const size_t entry = find_entry(value, std::min(comment, text.length));
  if (entry != std::min(comment, text.length))
    record_diagnosis(c, number, editor,
                     diagnosis(What::kEntryInText, 0, value + entry, text.length - entry));
  if (value[0] == '=' && n > 1) record(c, finding_at(number, editor, What::kEqualsFirst));
  Invisible invisible = Invisible::kControl;
  const size_t hidden = find_invisible(value, n, &invisible);
  if (hidden != n)
    record_diagnosis(
        c, number, editor,
        diagnosis(What::kInvisible, static_cast<uint32_t>(invisible), value + hidden, 1));
  check_coding(c, number, editor, text);
}

// Looks for what went wrong with an entry: a pair never looked up, a key given again, its text.
// had_text: the key had a text before this line.
void check_entry(TableCheck& c, uint32_t number, const TableLine& line, bool had_text,
                 const LineView& head, size_t from) {
  const uint32_t editor = head.editor_line;
  const uint32_t key = line.key;
  if (line.stored != 0 && c.first_entry_line == kNoLine) {
    c.first_entry_key = key;
    c.first_entry_line = number;
    c.first_entry_editor_line = editor;
  }
  if (is_never_read(key)) {
    FindingRecord r = finding_at(number, editor, What::kPairNeverRead);
    r.key = static_cast<uint16_t>(key);
    record(c, r);
    return;
  }
  if (had_text) {
    FindingRecord r =
        finding_at(number, editor, line.stored == 0 ? What::kEmptied : What::kGivenAgain);
    r.key = static_cast<uint16_t>(key);
    r.other_line = c.line_of[key];
    r.other_editor_line = c.editor_line_of[key];
    record(c, r);
  }
  c.line_of[key] = number;
  c.editor_line_of[key] = editor;
  check_value(c, number, editor, line, head, from);
}

// --- The loader's reports ---

// The loader read a line: note what it loaded, and look for what went wrong with the line.
void on_line(void* context, uint32_t number, bool mark_skipped, const TableLine& line) {
  TableCheck& c = *static_cast<TableCheck*>(context);
  bool had_text = false;
  if (line.kind == LineKind::kEntry) {
    had_text = c.described.length[line.key] != 0;
    table_set(c.described, static_cast<uint16_t>(line.key), line.value, line.stored);
  }
  // The first editor line of this line: the one the loader reads from its start.
  const LineView& head = c.raw.head;
  constexpr size_t kMarkSize = 3;
  const size_t from = mark_skipped && head.lead == 0 ? kMarkSize : 0;
  switch (line.kind) {
    case LineKind::kIgnored: {
      const Diagnosis d = diagnose_comment(head, from);
      if (d.found) record_diagnosis(c, number, head.editor_line, d);
      break;
    }
    case LineKind::kNoKeyWidth:
    case LineKind::kKeyNotHex:
    case LineKind::kKeyTooLarge:
      record_diagnosis(c, number, head.editor_line, diagnose_key(line));
      break;
    case LineKind::kEntry:
      check_entry(c, number, line, had_text, head, from);
      break;
  }
}

// The loader met an end-of-text mark on line `number`.
void on_end_of_text(void* context, uint32_t number) {
  static_cast<TableCheck*>(context)->end_mark_line = number;
}

// Bytes after the end-of-text mark: note whether more than line ends follow it.
void on_ignored(void* context, const uint8_t* data, size_t n) {
  TableCheck& c = *static_cast<TableCheck*>(context);
  for (size_t i = 0; i < n && !c.text_after_mark; ++i)
    c.text_after_mark = data[i] != '\r' && data[i] != '\n' && data[i] != kEndOfText;
}

// --- The whole file ---

// Whether keys a and b hold the same text.
bool same_text(const CharacterTable& t, uint32_t a, uint32_t b) {
  return t.length[a] == t.length[b] && std::memcmp(t.text[a], t.text[b], t.length[a]) == 0;
}

// Codes whose texts are equal: each but the first (by line) gets a finding naming the first.
// Codes whose text the dump never writes take no part.
void check_equal_texts(TableCheck& c) {
  const CharacterTable& t = c.described;
  size_t count = 0;
  for (uint32_t key = 0; key < kSlotCount; ++key) {
    if (t.length[key] != 0 && !is_never_written(key)) c.order[count++] = key;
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
  for (size_t i = 0; i < later; ++i) {
    const uint32_t key = c.order[i] >> kPackedKeyShift;
    const uint32_t other = c.order[i] & kPackedKeyMask;
    FindingRecord r = finding_at(c.line_of[key], c.editor_line_of[key], What::kSameText);
    r.key = static_cast<uint16_t>(key);
    r.other_key = static_cast<uint16_t>(other);
    r.other_line = c.line_of[other];
    r.other_editor_line = c.editor_line_of[other];
    record(c, r);
  }
}

// Which line ends rule the file's line numbers: CR alone or LF CR when most line ends are such.
LineEnds line_ends_of(const RawScan& r) {
  if (r.lone_crs > r.lf_ends) return LineEnds::kCr;
  if (r.lf_crs > 0 && 2 * r.lf_crs > r.lf_ends) return LineEnds::kLfCr;
  return LineEnds::kLf;
}

// The encoding the texts seem to be in: UTF-8 unless some text is not.
Coding coding_of(const TextScan& t) {
  if (t.other_texts == 0) return Coding::kUtf8;
  if (t.not_shift_jis == 0 && t.shift_jis_low > 0 && t.shift_jis_low >= t.shift_jis_high)
    return Coding::kShiftJis;
  return Coding::kSingleByte;
}

// Writes the number of another line, numbered as the file's findings are.
void put_line_reference(TableCheck& c, uint32_t line, uint32_t editor_line) {
  put_decimal(c, shown_line(c, line, editor_line));
}

// Writes the text of a kCut finding: what is true of a cut in the text's own encoding.
void put_cut(TableCheck& c, const FindingRecord& r) {
  const auto coding = static_cast<Coding>(c.coding);
  // A text in UTF-8 beyond ASCII is read as UTF-8; any other as the file's texts seem to be.
  const Coding text_coding = (r.number & kCutTextIsUtf8) != 0 ? Coding::kUtf8
                             : (r.number & kCutTextIsOther) != 0 || coding != Coding::kUtf8
                                 ? coding
                                 : Coding::kUtf8;
  put_text(c, "the text is longer than 39 bytes and the dump keeps only its first 39");
  const bool splits = (text_coding == Coding::kUtf8 && (r.number & kCutSplitsUtf8) != 0) ||
                      (text_coding == Coding::kShiftJis && (r.number & kCutSplitsShiftJis) != 0);
  if (splits) put_text(c, ", which cuts a character in two and leaves a broken one at the end");
  switch (text_coding) {
    case Coding::kUtf8:
      put_text(c,
               "; shorten the text (a letter with an accent takes 2 bytes, most other characters "
               "outside English take 3)");
      break;
    case Coding::kShiftJis:
      put_text(c, "; shorten the text (in Shift-JIS kana and kanji take 2 bytes each)");
      break;
    case Coding::kSingleByte:
      put_text(c,
               "; shorten the text (in a one-byte encoding, as this file's seems to be, each "
               "character takes 1 byte)");
      break;
  }
}

// Writes the text of a kNotUtf8 finding: the encoding, and whether other texts are UTF-8.
void put_not_utf8(TableCheck& c) {
  const TextScan& t = c.text_scan;
  put_text(c, "the text is not UTF-8; it seems to be in ");
  put_text(c, coding_name(static_cast<Coding>(c.coding)));
  if (t.utf8_texts > 0) {
    put_text(c, ", although other texts of this file are UTF-8 (the first on line ");
    put_line_reference(c, t.first_utf8_line, t.first_utf8_editor_line);
    put_text(c,
             "); the dump copies texts byte for byte, so the script would mix two encodings; "
             "write this text in UTF-8 too");
    return;
  }
  put_text(c,
           "; the dump copies texts byte for byte, so the script will be in that encoding too; "
           "save the table as UTF-8, unless your insertion tool expects exactly that encoding");
}

// Writes what a finding about a line says: what is wrong, what the dump does, what to do.
void put_record_text(TableCheck& c, const FindingRecord& r) {
  switch (static_cast<What>(r.what)) {
    case What::kSwallowed:
      if (editor_numbers(c)) {
        put_text(c,
                 "the line end before this line is not read as one by the dump (only LF ends a "
                 "line for it), so it reads this line as part of the line before and it is "
                 "lost; save the file with CR LF line ends");
      } else {
        put_quoted(c, r.quote, r.quote_size);
        put_text(c,
                 " follows a CR without LF on this line: your editor shows it as a line of its "
                 "own, but only LF ends a line for the dump, so it reads it as part of this line "
                 "and it is lost; end the line before it with CR LF, or save the file with CR "
                 "LF line ends");
      }
      break;
    case What::kLeadingJunk:
      put_text(c, "this line looks like an entry but starts with ");
      put_text(c, junk_name(static_cast<Junk>(r.number)));
      put_text(c,
               ", so the dump reads it as a comment; delete what stands before the key, or "
               "start the line with # if it is meant as a comment");
      break;
    case What::kFullWidth:
      put_text(c,
               "the key or its '=' is typed in full-width characters (as a Japanese input "
               "method types them), which the dump does not read as a key, so it ignores this "
               "line; type the key and '=' in half-width (plain ASCII), for example 41=A");
      break;
    case What::kNotation: {
      const size_t before = r.number >> kByteBits;
      const size_t digits = r.number & kByteMask;
      put_text(c, "the key is written ");
      put_quoted(c, r.quote, r.quote_size);
      put_text(c,
               ", but the dump reads only hexadecimal digits before '=', so it ignores this "
               "line; write the key as ");
      put_shown(c, r.quote + before, digits);
      put_text(c, ", with '=' right after it");
      break;
    }
    case What::kQuoted:
      put_text(c, "the line starts with a quote mark (");
      put_shown(c, r.quote, r.quote_size);
      put_text(c,
               "), as a spreadsheet saves a cell that holds a comma, so the dump reads it as a "
               "comment; delete the quote marks, or save the table as plain text from a text "
               "editor");
      break;
    case What::kSeparator:
      put_text(c, "the key ");
      put_shown(c, r.quote, r.quote_size);
      put_text(c, " is followed by ");
      if (r.number == '\t') {
        put_text(c, "a tab");
      } else if (r.number == ' ') {
        put_text(c, "a space");
      } else {
        const auto separator = static_cast<uint8_t>(r.number);
        put_text(c, "'");
        put_shown(c, &separator, 1);
        put_text(c, "'");
      }
      put_text(c,
               " instead of '=', so the dump ignores this line; write the key, '=' and the text "
               "with nothing between them, for example 41=A");
      break;
    case What::kNoEquals:
      put_text(c,
               "this line starts with a letter or digit but has no '=', so the dump ignores it; "
               "write it as KEY=TEXT (for example 41=A), or start it with # if it is a comment");
      break;
    case What::kSpaceBeforeEquals:
      put_text(c,
               "there is a space or tab between the key and '=', so the dump ignores this line; "
               "write the key and '=' with nothing between them, for example 41=A, not 41 = A");
      break;
    case What::kKeyWidth:
      put_text(c, "the key before '=' has ");
      put_decimal(c, r.number);
      put_text(c, r.number == 1 ? " character" : " characters");
      put_text(c,
               ", but a key has 2, 4, 6 or 8 hexadecimal digits, so the dump ignores this line; "
               "write the key with leading zeros, for example 0041 instead of 041");
      break;
    case What::kKeyNotHex:
      put_text(c, "the key ");
      put_quoted(c, r.quote, r.quote_size);
      put_text(c,
               " is not a hexadecimal number (only 0-9 and A-F may stand before '='), so the "
               "dump ignores this line; correct the key, or start the line with # if it is a "
               "comment");
      break;
    case What::kKeyTooLarge:
      put_text(c, "the key ");
      put_quoted(c, r.quote, r.quote_size);
      put_text(c,
               " is above FFFF, the largest code a table can hold, so the dump ignores this "
               "line; check the key's digits");
      break;
    case What::kPairNeverRead: {
      const uint32_t first = r.key >> kByteBits;
      const uint32_t second = r.key & kByteMask;
      put_text(c, "code ");
      put_key(c, r.key);
      put_text(c,
               " is never looked up: the dump reads two bytes as one code only after FA or FD "
               "(as in FA05), and reads ");
      put_key(c, first);
      put_text(c, " and ");
      put_key(c, second);
      put_text(c,
               " one at a time, so this entry is never used; give the codes entries of two "
               "digits each, or delete the line");
      break;
    }
    case What::kGivenAgain:
      put_text(c, "code ");
      put_key(c, r.key);
      put_text(c, " was already given a text on line ");
      put_line_reference(c, r.other_line, r.other_editor_line);
      put_text(c, "; this line replaces it (the later line wins); delete the line you do not want");
      break;
    case What::kEmptied:
      put_text(c, "code ");
      put_key(c, r.key);
      put_text(c, " was given a text on line ");
      put_line_reference(c, r.other_line, r.other_editor_line);
      put_text(c,
               "; this line, with nothing after '=', removes it (the later line wins), so the "
               "code has no entry; delete the line you do not want");
      break;
    case What::kCut:
      put_cut(c, r);
      break;
    case What::kNulFirst:
      put_text(c,
               "the text starts with a zero byte (NUL), and the dump keeps only what stands "
               "before it, which is nothing, so code ");
      put_key(c, r.key);
      put_text(c, " gets no entry; delete that byte (an editor may show it as NUL or not at all)");
      break;
    case What::kNulInText:
      put_text(c,
               "the text holds a zero byte (NUL) and the dump keeps only what stands before it; "
               "delete that byte (an editor may show it as NUL or not at all)");
      break;
    case What::kEdgeSpace: {
      static constexpr const char* kSpaceNames[] = {"a space or tab",
                                                    "a full-width space (U+3000)"};
      put_text(c, (r.number & kAtTheEnd) != 0 ? "the text ends with " : "the text starts with ");
      put_text(c, kSpaceNames[r.number >> kSpaceKindShift]);
      put_text(c, ", which the dump keeps as part of it; delete it unless you mean it");
      break;
    }
    case What::kToken:
      put_text(c, "the text contains ");
      put_quoted(c, r.quote, r.quote_size);
      put_text(c,
               ", which looks like a token the dump writes for a code without a text, so the "
               "insertion tool cannot tell the two apart; use other brackets, such as [ ]");
      break;
    case What::kCommentInText:
      put_text(c, "the text goes on with ");
      put_quoted(c, r.quote, r.quote_size);
      put_text(c,
               ", which looks like a comment, but the dump keeps everything after '=' as the "
               "text, comments too; put the comment on a line of its own that starts with // "
               "or #");
      break;
    case What::kEntryInText:
      put_text(c, "the text goes on with ");
      put_quoted(c, r.quote, r.quote_size);
      put_text(c,
               ", which looks like another entry, but the dump keeps everything after the first "
               "'=' as this line's text; put each entry on a line of its own");
      break;
    case What::kEqualsFirst:
      put_text(c,
               "the text starts with '=' (the line has two '=' after the key), and the dump "
               "keeps it as part of the text; delete one '=' unless you mean it");
      break;
    case What::kInvisible:
      put_text(c, "the text holds an invisible ");
      if (static_cast<Invisible>(r.number) == Invisible::kControl) {
        uint8_t digits[kMaxHexDigits];
        const uint8_t* end = put_hex(digits, r.quote[0], kByteKeyDigits);
        put_text(c, "control character (byte ");
        write_bytes(*c.out, digits, static_cast<size_t>(end - digits));
        put_text(c, ")");
      } else if (static_cast<Invisible>(r.number) == Invisible::kZeroWidth) {
        put_text(c, "zero-width space (U+200B)");
      } else {
        put_text(c, "byte-order mark (bytes EF BB BF)");
      }
      put_text(c,
               ", which the dump copies into the script as it is; delete it (an editor may not "
               "show it at all)");
      break;
    case What::kNotUtf8:
      put_not_utf8(c);
      break;
    case What::kSameText:
      put_text(c, "code ");
      put_key(c, r.key);
      put_text(c, " has the same text as code ");
      put_key(c, r.other_key);
      put_text(c, " (line ");
      put_line_reference(c, r.other_line, r.other_editor_line);
      put_text(c,
               "), so the insertion tool cannot tell the two apart when it reads the script "
               "back; give one of them a different text");
      break;
    case What::kEndOfText:
      put_text(c,
               "this line holds an end-of-file mark (byte 1A); the dump stops reading there and "
               "ignores everything after it; delete that byte");
      break;
  }
}

// Writes one finding about a line, with its line number and severity, and counts it.
void write_record(TableCheck& c, const FindingRecord& r) {
  begin_finding(c, shown_line(c, r.line, r.editor_line), severity_of(static_cast<What>(r.what)));
  put_record_text(c, r);
  end_finding(c);
}

// Writes the finding about a file in UTF-16 or UTF-32, with what the dump loads of its bytes.
void write_wide_finding(TableCheck& c) {
  begin_finding(c, kNoLine, Severity::kError);
  put_text(c, "the file is saved as ");
  put_text(c, wide_text_name(c.wide));
  if (c.counts.entries == 0) {
    put_text(c, ", which the dump cannot read, so no entry of it is loaded");
  } else {
    put_text(c, ", which the dump cannot read: it takes the bytes as they stand and loads ");
    put_decimal(c, c.counts.entries);
    put_text(c, c.counts.entries == 1 ? " entry" : " entries");
    put_text(c, " that the file does not mean (");
    if (c.counts.entries > 1) put_text(c, "the first is ");
    put_text(c, "code ");
    put_key(c, c.first_entry_key);
    put_text(c, ", on line ");
    put_decimal(c, c.first_entry_line);
    put_text(c, ")");
  }
  put_text(c, "; save it as UTF-8 in your editor and check it again");
  end_finding(c);
}

// Findings about the whole file. Returns whether one of them says why nothing is loaded.
bool write_file_findings(TableCheck& c) {
  const RawScan& r = c.raw;
  const auto line_ends = static_cast<LineEnds>(c.line_ends);
  bool explained = false;
  if (line_ends == LineEnds::kCr && c.swallowed > 0) {
    begin_finding(c, kNoLine, Severity::kError);
    put_text(c,
             "most lines of this file end in a CR alone (as old Mac editors save them), but "
             "only LF ends a line for the dump: ");
    put_text(c, r.lf_ends == 0 ? "it reads the whole file as one line"
                               : "it reads all lines up to an LF as one line");
    put_text(c,
             ", so the entries of the lines after the first are lost; save the file with CR LF "
             "line ends (the line numbers here are the ones your editor shows)");
    end_finding(c);
    explained = true;
  } else if (line_ends == LineEnds::kLfCr && c.swallowed > 0) {
    begin_finding(c, kNoLine, Severity::kError);
    put_text(c,
             "the lines of this file end in LF CR, the reverse of CR LF: the dump ends a line "
             "at the LF and reads the CR as the start of the next one, which makes it a "
             "comment, so every entry after the first line is lost; save the file with CR LF "
             "line ends (the line numbers here are the ones your editor shows, with an empty "
             "line after each line)");
    end_finding(c);
    explained = true;
  }
  if (line_ends == LineEnds::kLf && r.cr_cr_lfs > 0) {
    begin_finding(c, kNoLine, Severity::kWarning);
    put_text(c,
             "some lines of this file end in CR CR LF, one CR too many, which an editor may "
             "show as an empty line after each of them; the dump reads the entries as meant, "
             "but the line numbers here count one line for each CR CR LF; save the file with "
             "CR LF line ends");
    end_finding(c);
  }
  return explained;
}

// Writes count and the word for one or for many.
void put_count(TableCheck& c, uint32_t count, const char* one, const char* many) {
  put_decimal(c, count);
  put_text(c, count == 1 ? one : many);
}

// Writes every finding: about the whole file, then about lines in line order, then a line for
// those that did not fit; counts them all.
void write_findings(TableCheck& c) {
  if (c.wide != WideText::kNone) {
    write_wide_finding(c);
    return;
  }
  const bool explained = write_file_findings(c);
  if (c.counts.entries == 0 && !explained) {
    begin_finding(c, kNoLine, Severity::kError);
    put_text(c, c.wide_scan.bytes == 0 ? "the file is empty, so no code gets a text from it"
                                       : "no code gets a text from this file");
    put_text(c,
             ", and the dump writes every code as a token such as <$41>; write one entry a "
             "line, starting with its key, for example 41=A");
    end_finding(c);
  }
  std::sort_heap(c.findings, c.findings + c.finding_count, earlier);
  for (size_t i = 0; i < c.finding_count; ++i)
    write_record(c, c.findings[i]);
  const uint32_t left = c.left_errors + c.left_warnings;
  c.counts.errors += c.left_errors;
  c.counts.warnings += c.left_warnings;
  if (left == 0) return;
  put_name(c);
  put_text(c, ": ");
  put_count(c, left, " more finding", " more findings");
  put_text(c, " about later lines ");
  put_text(c, left == 1 ? "is" : "are");
  put_text(c, " not shown (at most ");
  put_decimal(c, static_cast<uint32_t>(kFindingsShownMax));
  put_text(c, " are); correct the ones above and check the file again");
  write_line_break(*c.out);
}

// Hands the loader the bytes up to and including each LF, after the editor lines in them are
// read: when the loader reports a line, its editor lines are known.
void feed_lines(TableCheck& c, const uint8_t* data, size_t n) {
  while (n > 0) {
    const void* lf = c.raw.stopped ? nullptr : std::memchr(data, '\n', n);
    const size_t part =
        lf == nullptr ? n : static_cast<size_t>(static_cast<const uint8_t*>(lf) - data) + 1;
    scan_lines(c, data, part);
    table_load_feed(c.loader, data, part);
    data += part;
    n -= part;
  }
}

}  // namespace

void check_begin(TableCheck& check, const char* name, ScriptWriter& out) {
  check.observer = TableObserver{&check, on_line, on_end_of_text, on_ignored};
  check.out = &out;
  check.name = name;
  check.finding_count = 0;
  check.finding_order = 0;
  check.left_errors = 0;
  check.left_warnings = 0;
  check.raw = RawScan{};
  start_view(check.raw.current, 1, 1);
  check.wide_scan = WideScan{};
  check.text_scan = TextScan{};
  check.wide = WideText::kNone;
  check.line_ends = static_cast<uint8_t>(LineEnds::kLf);
  check.coding = static_cast<uint8_t>(Coding::kUtf8);
  check.end_mark_line = kNoLine;
  check.text_after_mark = false;
  check.first_entry_key = 0;
  check.first_entry_line = kNoLine;
  check.first_entry_editor_line = kNoLine;
  check.swallowed = 0;
  check.counts = CheckCounts{};
  std::memset(check.line_of, 0, sizeof check.line_of);
  // editor_line_of is read only where line_of is set, so it keeps what it holds.
  table_clear(check.described);
  table_load_begin(check.loader, check.loaded, &check.observer);
}

void check_feed(TableCheck& check, const uint8_t* data, size_t n) {
  scan_wide(check.wide_scan, data, n);
  feed_lines(check, data, n);
}

CheckCounts check_end(TableCheck& check) {
  finish_lines(check);
  table_load_end(check.loader);
  check.wide = wide_text_of(check.wide_scan);
  check.line_ends = static_cast<uint8_t>(line_ends_of(check.raw));
  check.coding = static_cast<uint8_t>(coding_of(check.text_scan));
  if (check.wide == WideText::kNone) {
    if (check.end_mark_line != kNoLine && check.text_after_mark)
      record(check, finding_at(check.end_mark_line, check.raw.mark_editor_line, What::kEndOfText));
    check_equal_texts(check);
  }
  for (uint32_t key = 0; key < kSlotCount; ++key) {
    if (check.described.length[key] != 0) ++check.counts.entries;
  }
  write_findings(check);
  put_name(check);
  put_text(check, ": ");
  put_count(check, check.counts.entries, " entry, ", " entries, ");
  put_count(check, check.counts.errors, " error, ", " errors, ");
  put_count(check, check.counts.warnings, " warning", " warnings");
  write_line_break(*check.out);
  return check.counts;
}

int check_status(const CheckCounts& counts) {
  return counts.errors + counts.warnings > 0 ? kCheckFindings : kCheckClean;
}

CheckCounts check_table_text(TableCheck& check, const char* name, const uint8_t* data, size_t n,
                             ScriptWriter& out) {
  check_begin(check, name, out);
  check_feed(check, data, n);
  return check_end(check);
}

}  // namespace quorin
