#include "check/entry_checks.h"

#include <algorithm>
#include <cstring>

#include "check/bytes.h"
#include "check/findings.h"
#include "check/text_coding.h"
#include "io/numbers.h"
#include "rom/game.h"

namespace quorin {

namespace {

constexpr uint32_t kPackedKeyShift = 16;
constexpr uint32_t kPackedKeyMask = 0xFFFF;

// Whether the dump never looks key up: a pair whose first byte is neither FA nor FD.
bool is_never_read(uint32_t key) {
  return key > kLastByteKey && !is_pair_head(static_cast<uint8_t>(key >> kByteBits));
}

// Codes whose text the dump never writes: pairs it never looks up, bytes that stop it.
bool is_never_written(uint32_t key) {
  return is_never_read(key) || (key <= kLastByteKey && is_invalid_byte(static_cast<uint8_t>(key)));
}

// Records a finding of kind `what` about the given line that shows quote[0..n).
void record_quoting(TableCheck& c, uint32_t line, uint32_t editor_line, What what,
                    const uint8_t* quote, size_t n) {
  FindingRecord r = finding_at(line, editor_line, what);
  set_quote(r, quote, n);
  findings_add(c.findings, r);
}

// --- Tokens ---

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
  constexpr unsigned kHighDigitShift = 4;
  for (const Head& head : kHeads) {
    const size_t head_size = std::strlen(head.text);
    const size_t size = head_size + kTokenDigits + 1;
    if (n < size || !starts_with(text, n, head.text)) continue;
    const uint8_t* digits = text + head_size;
    if (is_hex_digit(digits[0]) && is_hex_digit(digits[1]) && digits[kTokenDigits] == '>')
      return Token{size, head.form,
                   static_cast<uint8_t>(hex_digit_value(digits[0]) << kHighDigitShift |
                                        hex_digit_value(digits[1]))};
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

// --- What a text goes on with ---

// Where a comment seems to start inside a text: after text and a space or tab, "//"; or ';' or
// '#' with a space or tab on either side and more after it. Returns its offset, or n.
size_t find_comment(const uint8_t* text, size_t n) {
  for (size_t i = 1; i + 1 < n; ++i) {
    if (!is_space_or_tab(text[i]) || std::all_of(text, text + i, is_space_or_tab)) continue;
    const uint8_t* mark = text + i + 1;
    const size_t left = n - i - 1;
    if (starts_with(mark, left, "//")) return i + 1;
    if ((mark[0] == ';' || mark[0] == '#') && left >= 3 && is_space_or_tab(mark[1]) &&
        !std::all_of(mark + 1, mark + left, is_space_or_tab))
      return i + 1;
  }
  return n;
}

// Where another entry seems to start inside a text: after a space or tab, 2 or 4 hexadecimal
// digits (one of them a decimal digit) and '='. Returns its offset, or n.
size_t find_entry(const uint8_t* text, size_t n) {
  for (size_t i = 1; i < n; ++i) {
    if (!is_space_or_tab(text[i - 1])) continue;
    const size_t digits = hex_digit_run(text + i, n - i);
    if ((digits == 2 || digits == 4) && has_decimal_digit(text + i, digits) && i + digits < n &&
        text[i + digits] == '=')
      return i;
  }
  return n;
}

// --- Characters no one sees, spaces at the edges ---

// The first invisible character inside a text: a control byte but tab (*control), a zero-width
// space or a byte-order mark (*kind). Returns its offset, or n.
size_t find_invisible(const uint8_t* text, size_t n, bool* control, Invisible* kind) {
  constexpr uint8_t kFirstVisible = 0x20;
  constexpr uint8_t kDelete = 0x7F;
  for (size_t i = 0; i < n; ++i) {
    *control = (text[i] < kFirstVisible && text[i] != '\t') || text[i] == kDelete;
    if (*control) return i;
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
void check_edges(TableCheck& c, uint32_t line, uint32_t editor, const uint8_t* value, size_t n) {
  size_t rest = n;
  size_t size = 0;
  while (rest > 0 && (space_at_edge(value, rest, true, &size), size != 0))
    rest -= size;
  if (rest == 0) return;
  for (bool at_end : {false, true}) {
    const SpaceKind kind = space_at_edge(value, n, at_end, &size);
    if (size == 0) continue;
    FindingRecord r = finding_at(line, editor, What::kEdgeSpace);
    r.number = edge_space_number(at_end, kind);
    findings_add(c.findings, r);
    return;
  }
}

// --- The text as a whole ---

// The bytes of an entry's value as far as the loader kept them, and whether they are UTF-8.
TextBytes text_bytes_of(const TableLine& entry) {
  const size_t available = entry.size - entry.key_width - 1;
  size_t length = entry.stored;
  while (entry.cut && length < available && entry.value[length] != '\r' &&
         entry.value[length] != '\0')
    ++length;
  return text_bytes(entry.value, length, entry.longer && length == available);
}

// A text longer than the slot: what the cut does in the text's encoding is decided when it is
// written, from these flags.
void check_cut(TableCheck& c, uint32_t line, uint32_t editor, const TableLine& entry,
               const TextBytes& text) {
  FindingRecord r = finding_at(line, editor, What::kCut);
  const bool splits_utf8 = text.utf8 && is_utf8_continuation(entry.value[kSlotTextMax]);
  const bool splits_shift_jis = read_shift_jis(entry.value, kSlotTextMax, true).ends_in_lead;
  r.number = (splits_utf8 ? kCutSplitsUtf8 : 0) | (splits_shift_jis ? kCutSplitsShiftJis : 0) |
             (text.utf8 && text.beyond_ascii ? kCutTextIsUtf8 : 0) |
             (text.utf8 ? 0 : kCutTextIsOther);
  findings_add(c.findings, r);
}

// Looks for what went wrong with an entry's text: cut, NUL, spaces, tokens, comments, a second
// entry or '=', invisible characters, its encoding.
void check_value(TableCheck& c, uint32_t line, uint32_t editor, const TableLine& entry,
                 const LineView& head, size_t from) {
  const uint8_t* value = entry.value;
  const TextBytes text = text_bytes_of(entry);
  if (entry.cut) {
    check_cut(c, line, editor, entry, text);
  } else if (entry.stop == ValueStop::kNul) {
    // A NUL followed by nothing but NULs up to the line's end leaves the text as it looks.
    const size_t nul_at = from + entry.key_width + 1 + entry.stored;
    if (head.used_end > nul_at) {
      FindingRecord r =
          finding_at(line, editor, entry.stored == 0 ? What::kNulFirst : What::kNulInText);
      r.key = static_cast<uint16_t>(entry.key);
      findings_add(c.findings, r);
    }
  }
  // A CR that ends the value ends the line as an editor shows it: the text is what it shows.
  if (entry.stored == 0) return;
  const size_t n = entry.stored;
  check_edges(c, line, editor, value, n);
  size_t at = 0;
  const size_t token = find_written_token(value, n, &at);
  if (token != 0 && !is_own_token(value, n, entry.key))
    record_quoting(c, line, editor, What::kToken, value + at, token);
  const size_t comment = find_comment(value, text.length);
  if (comment != text.length)
    record_quoting(c, line, editor, What::kCommentInText, value + comment, text.length - comment);
  const size_t before_comment = std::min(comment, text.length);
  const size_t other = find_entry(value, before_comment);
  if (other != before_comment)
    record_quoting(c, line, editor, What::kEntryInText, value + other, text.length - other);
  if (value[0] == '=' && n > 1)
    findings_add(c.findings, finding_at(line, editor, What::kEqualsFirst));
  bool control = false;
  Invisible invisible = Invisible::kZeroWidth;
  const size_t hidden = find_invisible(value, n, &control, &invisible);
  if (hidden != n) {
    FindingRecord r = finding_at(line, editor, control ? What::kControlInText : What::kInvisible);
    r.number = static_cast<uint32_t>(invisible);
    set_quote(r, value + hidden, 1);
    findings_add(c.findings, r);
  }
  count_text_coding(c.text_scan, text, line, editor);
  if (!text.utf8) findings_add(c.findings, finding_at(line, editor, What::kNotUtf8));
}

// Whether keys a and b hold the same text.
bool same_text(const CharacterTable& t, uint32_t a, uint32_t b) {
  return t.length[a] == t.length[b] && std::memcmp(t.text[a], t.text[b], t.length[a]) == 0;
}

}  // namespace

void check_entry(TableCheck& c, uint32_t line, const TableLine& entry, bool had_text,
                 const LineView& head, size_t from) {
  const uint32_t editor = head.editor_line;
  const uint32_t key = entry.key;
  if (entry.stored != 0 && c.first_entry_line == kNoLine) {
    c.first_entry_key = key;
    c.first_entry_line = line;
    c.first_entry_editor_line = editor;
  }
  if (is_never_read(key)) {
    FindingRecord r = finding_at(line, editor, What::kPairNeverRead);
    r.key = static_cast<uint16_t>(key);
    findings_add(c.findings, r);
    return;
  }
  if (had_text) {
    FindingRecord r =
        finding_at(line, editor, entry.stored == 0 ? What::kEmptied : What::kGivenAgain);
    r.key = static_cast<uint16_t>(key);
    r.other_line = c.line_of[key];
    r.other_editor_line = c.editor_line_of[key];
    findings_add(c.findings, r);
  }
  c.line_of[key] = line;
  c.editor_line_of[key] = editor;
  check_value(c, line, editor, entry, head, from);
}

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
    findings_add(c.findings, r);
  }
}

}  // namespace quorin
