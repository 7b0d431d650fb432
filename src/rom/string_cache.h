// The strings the pointer dump has decoded in the current bank, kept as the script bytes they
// gave (the end of them, for a long one), so that a pointer that comes back replays them instead
// of decoding them again. What a string gives depends only on the window bytes, where it starts
// and the character table, and none of these changes within a bank.
//
// The same holds for every code of a string: decoding from a window index where one of its codes
// starts gives exactly the rest of its script bytes. So each decode marks, by window index, where
// its codes start, and a pointer that lands on a code of a kept string, or a decode that reaches
// one, replays that string's tail.
//
// Where a code starts is told by a number on a running count of the bytes decodes write (the
// cache's clock, which never goes back): each decode numbers its bytes on from the clock, and an
// entry keeps the numbers of the bytes it holds. A mark falls among an entry's numbers exactly when
// that entry's decode wrote it, at that byte.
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

// A string's script bytes from one of its codes on, to its end or to where its decode went on
// with the bytes of another kept string.
struct CachedString {
  int32_t start;   // the window index of that code: where the string or its kept end begins
  int32_t end;     // the cursor after the last code kept: past the end code and its arguments,
                   // or where the other kept string was reached
  bool closes;     // the bytes end the string; else decoding goes on at end
  uint64_t first;  // the number of the first byte kept
  size_t size;     // script bytes kept; 0 for an unused entry
  uint8_t bytes[kCachedStringSize];
};

struct StringCache {
  CachedString entries[kCachedStrings];
  size_t next;  // the entry to be replaced next
  size_t used;  // entries that hold a string: most banks keep none
  // By window index, the number of the first byte of the code that the latest decode to read a
  // code there wrote. Argument bytes are not marked. 0 marks nothing.
  uint64_t marks[kWindowSize];
  // Above every number given so far: the next decode numbers its bytes from clock + 1 on. Never
  // reset, so that marks of an earlier bank, table or script fall among no entry kept since.
  uint64_t clock;
  uint64_t decoding;  // the number of the first byte of the decode begun last
};

// A place in a kept string: its bytes from `offset` on are what decoding from the window index
// looked up gives, up to the string's end or, when they do not close it, up to their `end`.
// `string` is nullptr when no kept string has a code there.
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
// The number of the first byte the decode beginning now writes: it marks the code that starts
// `offset` bytes into its script bytes with this number plus offset.
uint64_t cache_begin_decode(StringCache& cache);
// Marks the code at window index at as starting at byte number mark; at or past the window's end
// nothing is marked.
inline void cache_mark_code(StringCache& cache, int32_t at, uint64_t mark) {
  if (at < static_cast<int32_t>(kWindowSize)) cache.marks[at] = mark;
}
// What a decode of the string at window index start wrote: `written` script bytes in all, the
// first `own` of them decoded itself before it first replayed kept bytes (or to the string's end).
struct DecodedString {
  int32_t start;
  int32_t end;  // the cursor after the last code of the own bytes
  bool closes;  // the own bytes end the string
  size_t own;
  size_t written;
  const uint8_t* held;  // the bytes from offset held_from on, still in the script buffer;
  size_t held_from;     // nullptr when nothing may be kept (the decode failed)
};

// Ends the decode begun last. Keeps the end of its own bytes in place of the entry kept longest:
// from the first code it marked at or after offset held_from and at or after
// own - kCachedStringSize. Keeps nothing when held is nullptr, when no such code starts inside the
// window or when they are fewer than kCachedStringMin.
void cache_end_decode(StringCache& cache, const DecodedString& decoded);

}  // namespace quorin
