// Writes decoded codes to the script: the slot text when the table has one, else a token that
// shows the byte values. None of these writes a line break.
#pragma once

#include <cstddef>
#include <cstdint>

#include "io/script_writer.h"
#include "table/character_table.h"

namespace quorin {

// Writes the raw-byte token "<$XX>" for value at out (5 bytes); returns the end.
uint8_t* put_raw_token(uint8_t* out, uint8_t value);
// A text byte: its slot text, else "<$XX>".
void render_char(const CharacterTable& table, ScriptWriter& w, uint8_t code);
// n text bytes, each as render_char writes it. Also sets starts[i] to where code i begins: first
// plus the bytes this call wrote before it.
void render_chars(const CharacterTable& table, ScriptWriter& w, const uint8_t* codes, size_t n,
                  uint64_t first, uint64_t* starts);
// A control byte without a two-byte form: its slot text, else "<CODE XX>".
void render_code(const CharacterTable& table, ScriptWriter& w, uint8_t code);
// A control byte with its argument: the pair's slot text, else the control byte's slot text and
// "<$AA>", else "<CC><$AA>".
void render_code_pair(const CharacterTable& table, ScriptWriter& w, uint8_t code, uint8_t arg);

}  // namespace quorin
