// The bytes of one string as the pointer dump reads them, codes and arguments, without writing
// anything: what an insertion must write back for the string to stay as it is.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rom/bank_window.h"

namespace quorin {

// The most bytes a string can have: every index of the window, and an end code's arguments past
// its end.
inline constexpr size_t kMaxStringBytes = kWindowSize + 8;

// Writes the bytes of the string at window index `start` into out (room for kMaxStringBytes), as
// the dump reads them: up to and with its end code and that code's arguments, a pair head's
// argument with it. Past the window's end a code reads as FF, an argument as 00. Stops before a
// byte that cannot stand in a string and sets *cut. Returns how many bytes it wrote.
size_t string_bytes(const BankWindow& window, int32_t start, uint8_t* out, bool* cut);

}  // namespace quorin
