// Reads table text ("KEY=VALUE" lines) into a CharacterTable. The text arrives in pieces of any
// size, so a file is read in blocks and a test can hand over a few bytes from memory. An optional
// observer is told what became of each line; the dump passes none.
#pragma once

#include <cstddef>
#include <cstdint>

#include "table/character_table.h"

namespace quorin {

// Bytes of a line that can matter: a byte-order mark, 8 key digits, '=' and 39 value bytes.
// The rest of a longer line is counted as part of it and never read.
inline constexpr size_t kLineKeep = 64;
// The byte that ends the table text wherever it stands (the platform's end-of-text mark).
inline constexpr uint8_t kEndOfText = 0x1A;
// '=' is looked for at these offsets, in this order; the first that holds it gives the key width.
inline constexpr size_t kKeyWidths[] = {2, 4, 6, 8};

// What the loader made of one line.
enum class LineKind : uint8_t {
  kIgnored,      // does not start with a letter or digit (empty lines too): a comment
  kNoKeyWidth,   // starts with a letter or digit, but holds '=' at none of the offsets 2, 4, 6, 8
  kKeyNotHex,    // the characters before '=' are not all hexadecimal digits
  kKeyTooLarge,  // the key is above FFFF: the table has no slot for it
  kEntry,        // the value went into the key's slot; an empty value emptied it
};

// Where the loader stopped reading an entry's value, when it did not stop at the line's end.
enum class ValueStop : uint8_t {
  kLineEnd,         // the value ran to the line's end (the CR of a CR LF, an LF, the text's end)
  kNul,             // a zero byte ended it
  kCarriageReturn,  // a CR that does not end the line ended it
};

// One line as the loader read it. `text` points at the loader's copy of the line: valid only
// during the call that hands the line over.
struct TableLine {
  const uint8_t* text;  // the line's first bytes before its LF, after a skipped byte-order mark
  size_t size;          // bytes at text
  bool longer;          // the line goes on past the bytes at text; those were never read
  LineKind kind;
  size_t key_width;      // digits before '=' (kKeyNotHex, kKeyTooLarge, kEntry)
  uint32_t key;          // the key's value (kKeyTooLarge, kEntry)
  const uint8_t* value;  // kEntry: the bytes stored in the slot
  size_t stored;         // kEntry: how many were stored, at most kSlotTextMax
  bool cut;              // kEntry: the value went on past kSlotTextMax bytes
  ValueStop stop;        // kEntry: what ended the value when it was not cut
};

// Reads one line's bytes (without its LF) by the rules of the table format; `longer` says that
// the line goes on past line[0..n). This is the rule the loader itself applies to every line.
TableLine read_table_line(const uint8_t* line, size_t n, bool longer);

// Told what the loader does, in the order it does it. Line numbers start at 1 and count LF bytes
// only: a lone CR does not end a line, so the lines after it keep the number the loader gives
// them. Bytes after an end-of-text mark belong to no line.
struct TableObserver {
  void* context;
  // A line was read: number, whether a byte-order mark was skipped at its start, what became of
  // it. A line cut short by an end-of-text mark is handed over when the text ends.
  void (*line)(void* context, uint32_t number, bool mark_skipped, const TableLine& line);
  // An end-of-text mark stands on line `number`; what follows it is ignored.
  void (*end_of_text)(void* context, uint32_t number);
  // Bytes after the end-of-text mark, in one or more pieces, never read as table text.
  void (*ignored)(void* context, const uint8_t* data, size_t n);
};

struct TableLoader {
  CharacterTable* table;
  const TableObserver* observer;  // nullptr: nobody is told
  uint8_t line[kLineKeep];
  size_t kept;      // bytes of the current line held in `line`
  bool longer;      // the current line has more bytes than `line` holds
  bool first_line;  // the current line starts the text, where a byte-order mark may stand
  bool stopped;     // a 0x1A byte ended the table text
  uint32_t lines;   // lines read so far
};

// Empties table and starts reading table text into it; observer (may be nullptr) is told what
// happens and must outlive the load.
void table_load_begin(TableLoader& loader, CharacterTable& table,
                      const TableObserver* observer = nullptr);
// Reads the next n bytes of table text.
void table_load_feed(TableLoader& loader, const uint8_t* data, size_t n);
// Ends the text: a last line without a line end still counts.
void table_load_end(TableLoader& loader);
// Replaces table with the table text data[0..n).
void load_table_text(TableLoader& loader, CharacterTable& table, const uint8_t* data, size_t n,
                     const TableObserver* observer = nullptr);

}  // namespace quorin
