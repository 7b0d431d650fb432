#include "check/unit_text.h"

#include <cstring>

#include "io/numbers.h"
#include "rom/game.h"

namespace quorin {

namespace {

// The longest token, "<CODE XX>", and room for the longest entry text after any place.
constexpr size_t kLookahead = 64;
// Bytes of a bracketed text looked at for its closing bracket: an entry's text at most.
constexpr size_t kBracketMax = kSlotTextMax;

// Where the writing of a string stands, by the game's rules.
struct Rules {
  int args_due;   // argument bytes a control code still takes
  bool pair_due;  // a pair head still takes its argument
  bool ended;     // the string's end code and its arguments are written
  uint8_t end_code;
  bool after_break;  // the code written last is a line-break code (with its arguments)
  bool after_end_noted;
};

struct Writer {
  WrittenText& out;
  SpanReader& reader;
  const InsertionTable& table;
  const UnitRules& rules;
  size_t have;  // bytes in out.window
  size_t at;    // the place being read
  bool done;    // the span is read to its end
  bool failed;
  uint32_t line;
  Rules r;
  bool bracket_noted;
  bool break_noted;
};

void add(Writer& w, TextProblem kind, uint8_t code, uint32_t count, const uint8_t* shown,
         size_t shown_size) {
  WrittenText& out = w.out;
  if (out.finding_count == kMaxProblems) {
    ++out.more_findings;
    return;
  }
  TextFinding& f = out.findings[out.finding_count++];
  f.kind = kind;
  f.line = w.line;
  f.code = code;
  f.count = count;
  f.shown_size = shown_size < kShownMax ? shown_size : kShownMax;
  if (shown != nullptr) std::memcpy(f.shown, shown, f.shown_size);
}

// Makes sure kLookahead bytes (or what is left) stand at w.at.
void fill(Writer& w) {
  if (w.have - w.at >= kLookahead || w.done) return;
  std::memmove(w.out.window, w.out.window + w.at, w.have - w.at);
  w.have -= w.at;
  w.at = 0;
  while (!w.done && w.have + 8 <= sizeof w.out.window) {
    const size_t got = span_read(w.reader, w.out.window + w.have, sizeof w.out.window - w.have);
    if (got == 0) {
      w.done = true;
      w.failed = w.reader.failed;
    }
    w.have += got;
  }
}

size_t left(const Writer& w) {
  return w.have - w.at;
}

const uint8_t* here(const Writer& w) {
  return w.out.window + w.at;
}

// The size of the UTF-8 character at text (1 for a byte that starts none).
size_t character_size(const uint8_t* text, size_t n) {
  const uint8_t c = text[0];
  const size_t size = c < 0xC2 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF5 ? 4 : 1;
  if (size > n) return 1;
  for (size_t i = 1; i < size; ++i) {
    if ((text[i] & 0xC0) != 0x80) return 1;
  }
  return size;
}

void put_byte(Writer& w, uint8_t byte, uint32_t key) {
  WrittenText& out = w.out;
  if (out.size < kMaxStringBytes) {
    out.bytes[out.size] = byte;
    out.key_of[out.size] = key;
  }
  ++out.size;
}

// A code of the string (not an argument), by the rules of the main script.
void string_code(Writer& w, uint8_t code) {
  Rules& r = w.r;
  if (r.ended && !r.after_end_noted) {
    r.after_end_noted = true;
    add(w, TextProblem::kAfterEnd, r.end_code, 0, nullptr, 0);
  }
  r.after_break = false;
  if (code <= kLastTextByte) return;
  if (is_invalid_byte(code)) {
    add(w, TextProblem::kInvalidByte, code, 0, nullptr, 0);
    return;
  }
  if (is_pair_head(code)) {
    r.pair_due = true;
    return;
  }
  r.args_due = control_arg_count(code);
  r.after_break = is_line_break_code(code);
  if (is_end_code(code)) {
    r.ended = true;
    r.end_code = code;
  }
}

// A byte written by an entry of the table, or by a token (key kNoEntry).
void written(Writer& w, uint8_t byte, uint32_t key, bool token) {
  put_byte(w, byte, key);
  if (w.rules.kind != ScriptKind::kMain) return;
  Rules& r = w.r;
  if (r.pair_due) {
    // A pair head's argument, like a control code's, is a "<$XX>" token.
    r.pair_due = false;
    if (token) return;
    add(w, TextProblem::kMissingArgument, 0, 0, nullptr, 0);
  }
  if (r.args_due > 0) {
    if (token) {
      --r.args_due;
      return;
    }
    add(w, TextProblem::kMissingArgument, 0, 0, nullptr, 0);
    r.args_due = 0;
  }
  string_code(w, byte);
}

// The token at the place: its size and byte, 0 when no token stands there. A malformed token is
// reported and skipped.
size_t read_token(Writer& w, bool& is_token, uint8_t& byte, bool& code_form, bool& pair_form) {
  is_token = false;
  code_form = false;
  pair_form = false;
  const uint8_t* text = here(w);
  const size_t n = left(w);
  struct Form {
    const char* open;
    bool code;
    bool pair;
  };
  static constexpr Form kForms[] = {{"<$", false, false}, {"<CODE ", true, false}};
  for (const Form& form : kForms) {
    const size_t open = std::strlen(form.open);
    if (n < open || std::memcmp(text, form.open, open) != 0) continue;
    if (n >= open + 3 && is_hex_digit(text[open]) && is_hex_digit(text[open + 1]) &&
        text[open + 2] == '>') {
      is_token = true;
      code_form = form.code;
      byte =
          static_cast<uint8_t>(hex_digit_value(text[open]) << 4 | hex_digit_value(text[open + 1]));
      return open + 3;
    }
    // Not well formed, and skipped as far as it goes: two digits left unclosed ("<$77"), or
    // something else up to its closing '>' ("<$7G>").
    size_t end = open;
    if (n >= open + 2 && is_hex_digit(text[open]) && is_hex_digit(text[open + 1])) {
      end = open + 2;
    } else {
      while (end < n && end < open + 4 && text[end] != '>' && text[end] != '<' &&
             text[end] != ' ' && text[end] != '\r')
        ++end;
      if (end < n && text[end] == '>') ++end;
    }
    add(w, TextProblem::kBadToken, 0, 0, text, end);
    return end;
  }
  // "<XX>": the head of a pair.
  if (n >= 4 && text[0] == '<' && is_hex_digit(text[1]) && is_hex_digit(text[2]) &&
      text[3] == '>') {
    is_token = true;
    pair_form = true;
    byte = static_cast<uint8_t>(hex_digit_value(text[1]) << 4 | hex_digit_value(text[2]));
    return 4;
  }
  return 0;
}

// A bracketed text at the place that no entry writes as a whole: reported once.
void check_bracket(Writer& w) {
  if (w.bracket_noted) return;
  const uint8_t* text = here(w);
  const size_t n = left(w) < kBracketMax ? left(w) : kBracketMax;
  for (size_t end = 1; end < n; ++end) {
    if (text[end] == '\r' || text[end] == '[') return;
    if (text[end] != ']') continue;
    if (exact_entry(w.table, text, end + 1).size == 0) {
      w.bracket_noted = true;
      add(w, TextProblem::kBracket, 0, 0, text, end + 1);
    }
    return;
  }
}

// Writes the run of letters at the place that the rules have nothing to say of: each written by
// an entry whose text is that one byte, no longer text starting with it, and whose key is a text
// byte, while no argument is due and the string has not ended. Returns the bytes read.
size_t plain_run(Writer& w) {
  const Rules& r = w.r;
  if (w.rules.kind == ScriptKind::kMain && (r.ended || r.pair_due || r.args_due > 0)) return 0;
  const InsertionTable& t = w.table;
  const uint8_t* text = here(w);
  const size_t n = left(w);
  size_t i = 0;
  for (; i < n; ++i) {
    const uint8_t c = text[i];
    // A token or a bracketed text is looked at first. (No entry's text holds a CR.)
    if (c == '<' || c == '[') break;
    const uint32_t key = t.single[c];
    if (key == 0 || t.longest_from[c] != 1 || key - 1 > kLastTextByte) break;
    put_byte(w, static_cast<uint8_t>(key - 1), key - 1);
  }
  if (i > 0) w.r.after_break = false;
  return i;
}

}  // namespace

bool write_unit_text(WrittenText& out, SpanReader& reader, const TextSpan& span,
                     uint32_t first_line, const InsertionTable& table, const UnitRules& rules) {
  out.size = 0;
  out.finding_count = 0;
  out.more_findings = 0;
  out.stopped = false;
  Writer w{out, reader, table, rules, 0, 0, false, false, first_line, Rules{}, false, false};
  span_begin(reader, span);
  for (;;) {
    fill(w);
    if (left(w) == 0) break;
    const uint8_t* text = here(w);
    if (left(w) >= 2 && text[0] == '\r' && text[1] == '\n') {
      // The script's own line break: it adds no byte, and belongs after a line-break code.
      if (rules.kind == ScriptKind::kMain && !w.r.after_break && !w.break_noted) {
        w.break_noted = true;
        add(w, TextProblem::kLineBreak, 0, 0, nullptr, 0);
      }
      w.at += 2;
      ++w.line;
      continue;
    }
    if (text[0] == '<') {
      bool is_token = false;
      bool code_form = false;
      bool pair_form = false;
      uint8_t byte = 0;
      const size_t size = read_token(w, is_token, byte, code_form, pair_form);
      if (size > 0) {
        w.at += size;
        if (!is_token) continue;
        if (rules.kind == ScriptKind::kMain &&
            ((code_form && (byte < kFirstControlCode || is_pair_head(byte))) ||
             (pair_form && !is_pair_head(byte))))
          add(w, TextProblem::kNoSuchCode, byte, 0, text, size);
        // "<$XX>" is an argument where one is due; the other forms are always codes.
        written(w, byte, kNoEntry, !code_form && !pair_form);
        continue;
      }
    }
    const size_t plain = plain_run(w);
    if (plain > 0) {
      w.at += plain;
      continue;
    }
    if (text[0] == '[') check_bracket(w);
    const EntryMatch match = longest_entry(table, text, left(w));
    if (match.size == 0) {
      add(w, TextProblem::kUnwritable, 0, 0, text, character_size(text, left(w)));
      out.stopped = true;
      break;
    }
    uint8_t bytes[2];
    const size_t n = key_bytes(match.key, bytes);
    for (size_t i = 0; i < n; ++i) {
      // A pair's argument byte comes with its head in one entry.
      if (i > 0 && rules.kind == ScriptKind::kMain && w.r.pair_due) {
        put_byte(w, bytes[i], match.key);
        w.r.pair_due = false;
        continue;
      }
      written(w, bytes[i], match.key, false);
    }
    w.at += match.size;
  }
  if (w.failed) return false;
  if (out.stopped) return true;
  if (rules.kind == ScriptKind::kMain) {
    if (w.r.args_due > 0 || w.r.pair_due) add(w, TextProblem::kMissingArgument, 0, 0, nullptr, 0);
    if (!w.r.ended && !rules.cut) add(w, TextProblem::kNoEndCode, 0, 0, nullptr, 0);
  } else if (out.size != rules.width) {
    add(w, TextProblem::kWidth, 0, static_cast<uint32_t>(out.size), nullptr, 0);
  }
  return true;
}

}  // namespace quorin
