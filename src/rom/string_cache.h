// The strings the pointer dump has decoded in the current bank, kept as the script bytes they
// gave (the end of them, for a long one), so that a pointer that comes back replays them instead
// of decoding them again. What a
// string gives depends only on the window bytes, where it starts and the character table, and none
// of these changes within a bank.
//
// The same holds for every code of a string: decoding from a window index where one of its codes
// starts gives exactly the rest of its script bytes. So each decode marks, by window index, where
// its codes start in its script bytes, and a pointer that lands on a code of a kept string, or a
// decode that reaches one, replays that string's tail.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rom/bank_window.h"

namespace quorin {

inline constexpr size_t kCachedStrings = 4;
inline constexpr size_t kCachedStringSize = size_t{1} << 18;
// Shorter strings decode about as fast as they are looked up and copied, so they are not kept
// and leave the entries to the long strings, where replaying pays.
inline constexpr size_t kCachedStringMin = 1024;

// A string's script bytes from one of its codes on, to its end.
struct CachedString {
  int32_t start;    // the window index of that code: where the string or its kept end begins
  int32_t end;      // the cursor just past the string's end code and argument bytes
  uint32_t decode;  // the decode that gave it, whose code marks are its own
  size_t skipped;   // the decode's script bytes before that code, not kept
  size_t size;      // script bytes kept; 0 for an unused entry
  uint8_t bytes[kCachedStringSize];
};

// Where codes start, by window index: the decode that last read a code there and that code's
// offset in the decode's script bytes. Argument bytes are not marked; a later decode overwrites
// what an earlier one marked. Decode 0 marks nothing, so a zeroed map holds no code.
struct CodeMarks {
  uint32_t decode[kWindowSize];
  uint32_t offset[kWindowSize];
};

struct StringCache {
  CachedString entries[kCachedStrings];
  size_t next;  // the entry to be replaced next
  CodeMarks marks;
  // Decodes begun: the number of the latest. Never reset, so that the marks of a decode of an
  // earlier bank or table match no entry kept since; a run decodes at most one string per pointer
  // of its three tables, far fewer than would wrap it.
  uint32_t decodes;
};

// A place in a kept string: its bytes from `offset` on are what decoding from the window index
// looked up gives. `string` is nullptr when no kept string has a code there.
struct CachedTail {
  const CachedString* string;
  size_t offset;
};

// Forgets every string: for a new window or table.
void cache_clear(StringCache& cache);
// The kept string that has a code starting at window index start (0 to 0xFFFF), and where: by the
// marks, or a kept string that starts there.
CachedTail cache_find(const StringCache& cache, int32_t start);
// The lowest window index at or after from where a kept string starts, which cache_find finds;
// kWindowSize when none.
int32_t cache_next_start(const StringCache& cache, int32_t from);
// Begins the marks of a new decode and returns its number, which the decode writes into the marks
// beside each code's offset.
uint32_t cache_begin_decode(StringCache& cache);
// Marks a code of the given decode at window index at, offset bytes into that decode's script
// bytes; at or past the window's end nothing is marked.
inline void cache_mark_code(StringCache& cache, int32_t at, uint32_t decode, uint32_t offset) {
  if (at >= static_cast<int32_t>(kWindowSize)) return;
  cache.marks.decode[at] = decode;
  cache.marks.offset[at] = offset;
}
// Keeps the end of the n script bytes that the latest decode gave for the string at start, of
// which those from offset held_from on lie at held, and the cursor it ended at, in place of the
// entry kept longest: the bytes from the first code of the decode's own at or after offset
// held_from, and at or after n - kCachedStringSize. Keeps nothing when no such code starts inside
// the window or they are fewer than kCachedStringMin. The decode must have marked each code it
// read.
void cache_store(StringCache& cache, int32_t start, int32_t end, const uint8_t* held,
                 size_t held_from, size_t n);

}  // namespace quorin
