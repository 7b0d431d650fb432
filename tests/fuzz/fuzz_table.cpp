// Fuzz target: arbitrary bytes as a table file.
//
// The bytes are loaded twice: once in pieces of varying size (the sizes of kPieceSizes in turn,
// so byte-order marks, CR LF pairs and lines are split at every offset) and once whole. A plain
// reading of the same bytes, written here apart from the loader, says which keys the lines give
// and what each one's slot must hold. Each input costs what its lines can teach, not the 2.5 MiB
// of the whole table:
// - every key a line names, and every key the previous input left a text in (the load must empty
//   it), is listed; in both tables each listed slot holds exactly what the reading gives: at most
//   39 bytes, none of them CR, LF or zero, and zero padding behind;
// - one pass over the 65536 lengths of each table proves that no other slot holds text; a slot's
//   bytes are written only together with its length, and the slots next to each listed one and a
//   fixed sample of others are also read in full and must be all zero;
// - the listed keys and a fixed sample of codes and pairs are rendered by the renderers that apply
//   to them, and each token must be the slot text or the fallback form, byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>

#include "io/script_writer.h"
#include "table/character_table.h"
#include "table/render.h"
#include "table/table_loader.h"

namespace {

using namespace quorin;

constexpr size_t kPieceSizes[] = {1, 2, 3, 5, 7, 64, 65, 4096};
constexpr uint8_t kByteOrderMark[] = {0xEF, 0xBB, 0xBF};
constexpr size_t kKeyWidths[] = {2, 4, 6, 8};
constexpr size_t kOneByteCodes = 0x100;
constexpr size_t kLongestToken = 64;  // a slot text and "<$XX>" at most
constexpr char kHex[] = "0123456789ABCDEF";

// Rendered on every input besides the listed keys: one-byte codes, pairs, and the arguments each
// listed one-byte code is rendered with as a pair (so that its text stands before "<$AA>").
constexpr uint8_t kCodeSample[] = {0x00, 0x0A, 0x0D, 0x30, 0x41, 0x7F, 0x80, 0xF0, 0xFA, 0xFF};
constexpr uint16_t kPairSample[] = {0x0000, 0x00FF, 0x0100, 0x4141, 0x7FFF,
                                    0x8000, 0xFA05, 0xFD00, 0xFF00, 0xFFFF};
constexpr uint8_t kArgSample[] = {0x00, 0x05, 0xFF};

// The harness's own checks are not what the fuzzer should learn from: they are left out of the
// coverage instrumentation.
#define HARNESS_ONLY __attribute__((no_sanitize("coverage")))

class DiscardSink final : public ByteSink {
 public:
  bool write(const uint8_t*, size_t n) override {
    written += n;
    return true;
  }
  size_t written = 0;
};

// What the lines say: for each key, the length of its text and where in the input it stands.
// Between inputs `length` is all zero and only the keys that hold text in the tables are listed.
struct Reading {
  uint8_t length[kSlotCount];
  const uint8_t* value[kSlotCount];
  bool listed[kSlotCount];
  uint16_t keys[kSlotCount];  // the listed keys, each once
  size_t count;
};

// Megabytes: made once, on the heap.
struct State {
  CharacterTable chunked;
  CharacterTable whole;
  TableLoader loader;
  ScriptWriter script;
  DiscardSink sink;
  Reading reading;
};

HARNESS_ONLY void require(bool ok) {
  if (!ok) std::abort();
}

HARNESS_ONLY bool is_letter_or_digit(uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

HARNESS_ONLY int digit_value(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

HARNESS_ONLY void list_key(Reading& r, uint16_t key) {
  if (r.listed[key]) return;
  r.listed[key] = true;
  r.keys[r.count++] = key;
}

// One line, LF excluded: KEY=VALUE with '=' at the first of the offsets 2, 4, 6, 8 that holds it,
// a hexadecimal key below 10000, and a value up to its first CR or zero byte, cut to 39 bytes.
HARNESS_ONLY void read_line(Reading& r, const uint8_t* line, size_t n) {
  if (n == 0 || !is_letter_or_digit(line[0])) return;
  size_t width = 0;
  for (size_t candidate : kKeyWidths) {
    if (candidate < n && line[candidate] == '=') {
      width = candidate;
      break;
    }
  }
  if (width == 0) return;
  uint32_t key = 0;
  for (size_t i = 0; i < width; ++i) {
    const int digit = digit_value(line[i]);
    if (digit < 0) return;
    key = key * 16 + static_cast<uint32_t>(digit);
  }
  if (key >= kSlotCount) return;
  const uint8_t* value = line + width + 1;
  size_t length = 0;
  while (width + 1 + length < n && value[length] != '\r' && value[length] != '\0')
    ++length;
  const auto slot = static_cast<uint16_t>(key);
  list_key(r, slot);
  r.length[slot] = static_cast<uint8_t>(length < kSlotTextMax ? length : kSlotTextMax);
  r.value[slot] = value;
}

// The text ends at the first 0x1A; a leading byte-order mark is skipped; lines end at LF.
HARNESS_ONLY void read_text(Reading& r, const uint8_t* data, size_t size) {
  if (size == 0) return;
  const void* stop = std::memchr(data, kEndOfText, size);
  const size_t end =
      stop != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(stop) - data) : size;
  size_t at = 0;
  if (end >= sizeof kByteOrderMark && std::memcmp(data, kByteOrderMark, sizeof kByteOrderMark) == 0)
    at = sizeof kByteOrderMark;
  while (at < end) {
    const void* lf = std::memchr(data + at, '\n', end - at);
    const size_t line_end =
        lf != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(lf) - data) : end;
    read_line(r, data + at, line_end - at);
    at = line_end + 1;
  }
}

HARNESS_ONLY bool slot_is_empty(const CharacterTable& table, size_t key) {
  if (table.length[key] != 0) return false;
  for (char c : table.text[key]) {
    if (c != '\0') return false;
  }
  return true;
}

HARNESS_ONLY void check_table(const Reading& r, const CharacterTable& table) {
  require(std::memcmp(table.length, r.length, sizeof r.length) == 0);
  for (size_t i = 0; i < r.count; ++i) {
    const uint16_t key = r.keys[i];
    const size_t length = r.length[key];
    const char* text = table.text[key];
    if (length > 0) require(std::memcmp(text, r.value[key], length) == 0);
    for (size_t at = 0; at < kSlotSize; ++at) {
      if (at < length) {
        require(text[at] != '\0' && text[at] != '\r' && text[at] != '\n');
      } else {
        require(text[at] == '\0');
      }
    }
    if (key > 0 && !r.listed[key - 1]) require(slot_is_empty(table, key - 1));
    if (key + 1 < kSlotCount && !r.listed[key + 1]) require(slot_is_empty(table, key + 1));
  }
  for (uint8_t code : kCodeSample) {
    if (!r.listed[code]) require(slot_is_empty(table, code));
  }
  for (uint16_t key : kPairSample) {
    if (!r.listed[key]) require(slot_is_empty(table, key));
  }
}

// A token the harness builds on its own, to compare with what a renderer wrote.
struct Token {
  char bytes[kLongestToken];
  size_t size;
};

HARNESS_ONLY void add_text(Token& t, const char* text, size_t n) {
  std::memcpy(t.bytes + t.size, text, n);
  t.size += n;
}

HARNESS_ONLY void add_hex(Token& t, uint8_t value) {
  const char digits[] = {kHex[value >> 4], kHex[value & 0xF]};
  add_text(t, digits, sizeof digits);
}

// Adds the key's text; false when the key has none.
HARNESS_ONLY bool add_slot(Token& t, const Reading& r, uint16_t key) {
  if (r.length[key] == 0) return false;
  add_text(t, reinterpret_cast<const char*>(r.value[key]), r.length[key]);
  return true;
}

// "<$XX>"
HARNESS_ONLY void add_raw(Token& t, uint8_t value) {
  add_text(t, "<$", 2);
  add_hex(t, value);
  add_text(t, ">", 1);
}

// The newest bytes of the script must be the token, and they must be all it received since
// `before` (bytes buffered and handed to the sink).
HARNESS_ONLY void require_token(const State& s, size_t before, const Token& t) {
  require(s.sink.written + s.script.used - before == t.size);
  require(s.script.used >= t.size);
  require(std::memcmp(s.script.data + s.script.used - t.size, t.bytes, t.size) == 0);
}

HARNESS_ONLY size_t script_total(const State& s) {
  return s.sink.written + s.script.used;
}

HARNESS_ONLY void render_one_byte(State& s, uint8_t code) {
  const Reading& r = s.reading;
  Token t{};
  size_t before = script_total(s);
  render_char(s.whole, s.script, code);
  if (!add_slot(t, r, code)) add_raw(t, code);
  require_token(s, before, t);

  t = Token{};
  before = script_total(s);
  render_code(s.whole, s.script, code);
  if (!add_slot(t, r, code)) {
    add_text(t, "<CODE ", 6);
    add_hex(t, code);
    add_text(t, ">", 1);
  }
  require_token(s, before, t);
}

HARNESS_ONLY void render_pair(State& s, uint16_t key) {
  const Reading& r = s.reading;
  const auto code = static_cast<uint8_t>(key >> 8);
  const auto arg = static_cast<uint8_t>(key & 0xFF);
  Token t{};
  if (!add_slot(t, r, key)) {
    if (!add_slot(t, r, code)) {
      add_text(t, "<", 1);
      add_hex(t, code);
      add_text(t, ">", 1);
    }
    add_raw(t, arg);
  }
  const size_t before = script_total(s);
  render_code_pair(s.whole, s.script, code, arg);
  require_token(s, before, t);
}

HARNESS_ONLY void render_some(State& s) {
  const Reading& r = s.reading;
  script_begin(s.script, s.sink);
  for (size_t i = 0; i < r.count; ++i) {
    const uint16_t key = r.keys[i];
    render_pair(s, key);
    if (key >= kOneByteCodes) continue;
    render_one_byte(s, static_cast<uint8_t>(key));
    for (uint8_t arg : kArgSample)
      render_pair(s, static_cast<uint16_t>(key << 8 | arg));
  }
  for (uint8_t code : kCodeSample)
    render_one_byte(s, code);
  for (uint16_t key : kPairSample)
    render_pair(s, key);
  require(script_flush(s.script));
}

// Keeps listed only the keys that now hold text (the next load must empty them) and empties the
// reading's lengths again.
HARNESS_ONLY void carry_over(Reading& r) {
  size_t kept = 0;
  for (size_t i = 0; i < r.count; ++i) {
    const uint16_t key = r.keys[i];
    if (r.length[key] != 0) {
      r.keys[kept++] = key;
      r.length[key] = 0;
    } else {
      r.listed[key] = false;
    }
  }
  r.count = kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto state = std::make_unique<State>();
  State& s = *state;

  table_load_begin(s.loader, s.chunked);
  size_t offset = 0;
  for (size_t turn = 0; offset < size; ++turn) {
    size_t piece = kPieceSizes[turn % std::size(kPieceSizes)];
    if (piece > size - offset) piece = size - offset;
    table_load_feed(s.loader, data + offset, piece);
    offset += piece;
  }
  table_load_end(s.loader);

  load_table_text(s.loader, s.whole, data, size);

  read_text(s.reading, data, size);
  check_table(s.reading, s.chunked);
  check_table(s.reading, s.whole);
  render_some(s);
  carry_over(s.reading);
  return 0;
}
