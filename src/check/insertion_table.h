// An insertion table: what writes a script's text back to the game's bytes. It is read in this
// tool's table syntax (KEY=TEXT; a later line with the same key replaces the earlier one); text is
// written through it as an insertion step writes it: at each place the longest text of an entry
// that stands there, a tie to the entry of the earlier line. A key up to FF is one byte, a longer
// key two (head and argument). A table can also be the dump's own, read the other way.
#pragma once

#include <cstddef>
#include <cstdint>

#include "table/character_table.h"
#include "table/table_loader.h"

namespace quorin {

// Room in the index of texts: twice the keys a table can have.
inline constexpr size_t kTextIndexSize = size_t{1} << 17;
// Lines of a table that are no entries, remembered to be reported (the rest only counted).
inline constexpr size_t kMaxBadLines = 64;

struct BadTableLine {
  uint32_t line;
  LineKind kind;
};

// The values a byte takes: the first bytes of texts.
inline constexpr size_t kByteValues = 256;

// Megabytes: the caller owns one in static storage. Must start all zero.
struct InsertionTable {
  TableLoader loader;
  TableObserver observer;
  CharacterTable table;               // key to text, as the loader builds it
  uint32_t line_of[kSlotCount];       // the line that gave each key its text
  uint32_t index[kTextIndexSize];     // key + 1 by the hash of its text; 0 for an empty place
  size_t longest;                     // the longest text of an entry
  uint8_t longest_from[kByteValues];  // the longest text of an entry that starts with each byte
  uint32_t single[kByteValues];  // key + 1 of the entry whose text is that one byte; 0 for none
  uint32_t pair[kByteValues * kByteValues];  // the same for two bytes, at first * 256 + second
  uint32_t entries;                          // keys that have a text
  BadTableLine bad[kMaxBadLines];  // the first lines that start like an entry but are none
  uint32_t bad_count;              // all of them
};

// Starts reading table text into the table; table_feed it, then table_end.
void insertion_begin(InsertionTable& t);
void insertion_feed(InsertionTable& t, const uint8_t* data, size_t n);
// Ends the text and builds the index of texts.
void insertion_end(InsertionTable& t);

// Where an entry's text stands.
struct EntryMatch {
  uint32_t key;
  size_t size;  // bytes of text it covers; 0: no entry's text stands there
};

// The entry with the longest text that text[0..n) starts with, a tie to the earlier line.
EntryMatch longest_entry(const InsertionTable& t, const uint8_t* text, size_t n);
// The entry whose text is exactly text[0..n); size 0 when there is none.
EntryMatch exact_entry(const InsertionTable& t, const uint8_t* text, size_t n);
// The bytes an entry's key writes: one for keys up to FF, two above. Returns their count.
size_t key_bytes(uint32_t key, uint8_t (&bytes)[2]);

}  // namespace quorin
