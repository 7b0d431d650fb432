#include "check/line_diagnosis.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "check/bytes.h"
#include "io/numbers.h"

namespace quorin {

namespace {

bool is_key_width(size_t digits) {
  return std::find(std::begin(kKeyWidths), std::end(kKeyWidths), digits) != std::end(kKeyWidths);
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
constexpr uint8_t kFullWidthHighFirst = 0x80;
constexpr uint8_t kFullWidthLast = 0x9E;
constexpr char kIdeographicSpace[] = "\xE3\x80\x80";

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
               text[i + 2] >= kFullWidthHighFirst && text[i + 2] <= kFullWidthLast) {
      out[written++] = static_cast<uint8_t>(text[i + 2] - kFullWidthHighOffset);
      changed = true;
      i += 3;
    } else if (starts_with(text + i, n - i, kIdeographicSpace)) {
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

constexpr Diagnosis kNothing{};

// A found diagnosis.
Diagnosis diagnosis(What what, uint32_t number, const uint8_t* quote, size_t quote_size) {
  return Diagnosis{true, what, number, quote, quote_size};
}

// A key written in another notation, such as $42=B: the notation as written is quoted.
Diagnosis find_notation(const uint8_t* text, size_t n, bool longer) {
  for (const Notation& notation : kNotations) {
    const size_t before = std::strlen(notation.before);
    const size_t after = std::strlen(notation.after);
    if (!starts_with(text, n, notation.before)) continue;
    const size_t digits = hex_digit_run(text + before, n - before);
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
      return diagnosis(What::kNotation, notation_number(before, digits), text, end);
  }
  return kNothing;
}

// An entry in quotes, as a spreadsheet saves a cell that holds a comma.
Diagnosis find_quotes(const uint8_t* text, size_t n, bool longer) {
  if (n < 2 || (text[0] != '"' && text[0] != '\'')) return kNothing;
  if (!reads_as_entry(text + 1, n - 1, longer)) return kNothing;
  return diagnosis(What::kQuoted, 0, text, 1);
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

}  // namespace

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

Diagnosis diagnose_key(const TableLine& line) {
  const uint8_t* text = line.text;
  const size_t n = line.size;
  const Diagnosis disguised = find_disguised_entry(text, n, line.longer);
  if (disguised.found) return disguised;
  if (line.kind == LineKind::kKeyTooLarge)
    return diagnosis(What::kKeyTooLarge, 0, text, line.key_width);
  const uint8_t* equals = static_cast<const uint8_t*>(std::memchr(text, '=', n));
  if (equals == nullptr) {
    // Two or four key digits, one of them decimal, then a separator of columns and more.
    const size_t digits = hex_digit_run(text, n);
    if ((digits == 2 || digits == 4) && has_decimal_digit(text, digits) && digits + 1 < n &&
        text[digits] != '\0' && std::strchr(",;:\t ", text[digits]) != nullptr)
      return diagnosis(What::kSeparator, text[digits], text, digits);
    return diagnosis(What::kNoEquals, 0, nullptr, 0);
  }
  const size_t width = static_cast<size_t>(equals - text);
  if (std::find_if(text, equals, is_space_or_tab) != equals)
    return diagnosis(What::kSpaceBeforeEquals, 0, nullptr, 0);
  // The first '=' stands after hexadecimal digits, but not after 2, 4, 6 or 8 of them: the
  // loader looked further and took a later '=' or found none.
  if (line.kind == LineKind::kNoKeyWidth || hex_digit_run(text, width) == width)
    return diagnosis(What::kKeyWidth, static_cast<uint32_t>(width), nullptr, 0);
  return diagnosis(What::kKeyNotHex, 0, text, line.key_width);
}

Diagnosis diagnose_swallowed(const LineView& view) {
  const bool starts_entry_like =
      view.lead == 0 && view.kept_size > 0 && is_letter_or_digit(view.kept[0]);
  if (!starts_entry_like && !diagnose_comment(view, 0).found) return kNothing;
  return diagnosis(What::kSwallowed, 0, view.kept, view.kept_size);
}

void record_diagnosis(FindingHeap& heap, uint32_t line, uint32_t editor_line, const Diagnosis& d) {
  if (!d.found) return;
  FindingRecord r = finding_at(line, editor_line, d.what);
  r.number = d.number;
  set_quote(r, d.quote, d.quote_size);
  findings_add(heap, r);
}

}  // namespace quorin
