/*
 * Turns decoded codes into script text in the ScriptWriter's buffer. Each writer looks the code up
 * in the character table's slot text and length, and falls back to a hex token when the length is
 * 0. The single-code writers take their room from token_room. render_chars keeps its own fill
 * mark, flushes by itself and numbers where each code starts.
 */
#include "table/render.h"

#include <cstring>

#include "io/numbers.h"

namespace quorin {

namespace {

// Writes the slot's text (padding included, which the fill mark then leaves behind); returns its
// length.
size_t put_slot(const CharacterTable& table, uint8_t* out, uint16_t key) {
  // Copies the whole slot rather than only length bytes, so the room at out must hold kSlotSize
  // bytes; only length of them are counted as written.
  std::memcpy(out, table.text[key], kSlotSize);
  return table.length[key];
}

// A byte in a token: always two digits.
constexpr int kTokenDigits = 2;

uint8_t* put_hex_byte(uint8_t* out, uint8_t value) {
  return put_hex(out, value, kTokenDigits);
}

}  // namespace

uint8_t* put_raw_token(uint8_t* out, uint8_t value) {
  out[0] = '<';
  out[1] = '$';
  out = put_hex_byte(out + 2, value);
  *out = '>';
  return out + 1;
}

void render_char(const CharacterTable& table, ScriptWriter& w, uint8_t code) {
  uint8_t* out = token_room(w);
  if (table.length[code] != 0) {
    w.used += put_slot(table, out, code);
  } else {
    w.used += static_cast<size_t>(put_raw_token(out, code) - out);
  }
}

void render_chars(const CharacterTable& table, ScriptWriter& w, const uint8_t* codes, size_t n,
                  uint64_t first, uint64_t* starts) {
  // The hot loop of a dump: the fill mark stays in a register and the buffer's end is checked
  // once per code, as token_room would.
  uint8_t* out = w.data + w.used;
  uint8_t* const full = w.data + kScriptBufferSize;
  uint64_t start = first;
  for (size_t i = 0; i < n; ++i) {
    // Checked before each code, so a code may start just below the buffer's end; w.used is stored
    // before script_flush and out is taken again from it afterwards.
    if (out >= full) {
      w.used = static_cast<size_t>(out - w.data);
      script_flush(w);
      out = w.data + w.used;
    }
    // Example: first is 100, a code with a one-byte slot text, then a code without text: starts
    // are 100 and 101, and start ends at 106 after the five-byte token.
    starts[i] = start;
    const uint8_t code = codes[i];
    const size_t length = table.length[code];
    uint8_t* code_end;
    if (length != 0) {
      std::memcpy(out, table.text[code], kSlotSize);
      code_end = out + length;
    } else {
      code_end = put_raw_token(out, code);
    }
    start += static_cast<uint64_t>(code_end - out);
    out = code_end;
  }
  w.used = static_cast<size_t>(out - w.data);
}

void render_code(const CharacterTable& table, ScriptWriter& w, uint8_t code) {
  uint8_t* out = token_room(w);
  if (table.length[code] != 0) {
    w.used += put_slot(table, out, code);
    return;
  }
  // Nine bytes in all: the six of "<CODE ", two digits and '>'.
  static constexpr char kOpen[] = "<CODE ";
  constexpr size_t kOpenSize = sizeof kOpen - 1;
  std::memcpy(out, kOpen, kOpenSize);
  uint8_t* end = put_hex_byte(out + kOpenSize, code);
  *end++ = '>';
  w.used += static_cast<size_t>(end - out);
}

void render_code_pair(const CharacterTable& table, ScriptWriter& w, uint8_t code, uint8_t arg) {
  uint8_t* out = token_room(w);
  // Control byte F3 with argument 02 looks up key F302 first.
  const auto pair_key = static_cast<uint16_t>(code * 256u + arg);
  if (table.length[pair_key] != 0) {
    w.used += put_slot(table, out, pair_key);
    return;
  }
  uint8_t* end;
  if (table.length[code] != 0) {
    end = out + put_slot(table, out, code);
  } else {
    *out = '<';
    end = put_hex_byte(out + 1, code);
    *end++ = '>';
  }
  end = put_raw_token(end, arg);
  w.used += static_cast<size_t>(end - out);
}

}  // namespace quorin
