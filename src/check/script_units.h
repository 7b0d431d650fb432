// The units of a script the tool wrote: each string of the main script and each line of the intro,
// with its key and the place of its text. Everything else of a script (the header, the group heads
// and #WRITE lines, the blocks' commands, the trailers, the blank lines) is structure, which a
// translator keeps and the tool writes anew on every dump; the units are what is translated.
//
// A string's text is the lines between the blank line after its last #WRITE line and the blank
// lines before the next head or trailer; a string cut short by a byte that cannot stand in the
// text has no blank line after it. An intro line is one line of its block; in a block cut short,
// the last line holds only the bytes dumped, and the next block's #JMP line follows on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "check/script_lines.h"
#include "rom/bank_window.h"
#include "rom/game.h"

namespace quorin {

enum class ScriptKind : uint8_t { kMain, kIntro };

// What a unit is known by from one dump to the next.
struct UnitKey {
  uint32_t offset;  // main: the ROM offset in its group's head; intro: its block's address
  uint32_t
      index;  // main: the entry index in its group's head; intro: its line in the block, from 0
};

inline bool same_key(const UnitKey& a, const UnitKey& b) {
  return a.offset == b.offset && a.index == b.index;
}
// The order units stand in a script: by entry index in the main script (each group's index is
// above the last one's), by block and line in the intro.
inline bool key_before(ScriptKind kind, const UnitKey& a, const UnitKey& b) {
  if (kind == ScriptKind::kMain) return a.index < b.index;
  return a.offset != b.offset ? a.offset < b.offset : a.index < b.index;
}

struct Unit {
  UnitKey key;
  uint64_t start;   // file offset of its text
  uint64_t end;     // file offset just past its text; start when it is empty
  uint32_t line;    // the line its text starts on (or would)
  uint32_t lines;   // its lines of text
  uint16_t writes;  // main: the #WRITE lines of its group
  bool cut;         // it stops at a byte that cannot stand in the text
};

// Units a script can hold at most: a group for every word of each text bank's window from the
// bank's start on, and the intro's lines.
inline constexpr size_t kMaxStrings =
    std::size(kTextBanks) * (kWindowSize - static_cast<uint32_t>(kWindowBankStart)) / 2;
inline constexpr size_t kMaxIntroLines = [] {
  size_t n = 0;
  for (const IntroBlock& block : kIntroBlocks)
    n += static_cast<size_t>(block.lines);
  return n;
}();

// A section's trailer, "//[FILE] start-end", and how many units stand before it.
struct Trailer {
  uint32_t start;
  uint32_t end;
  uint32_t units_before;
};
inline constexpr size_t kMaxTrailers = std::size(kIntroBlocks);

// Lines looked at ahead of the one being read.
inline constexpr size_t kLookahead = 4;

// Reads the units of a script the tool wrote, in order.
struct UnitReader {
  ScriptKind kind;
  LineReader reader;
  ScriptLine ahead[kLookahead];  // lines read but not yet taken, the first at `first`
  size_t first;
  size_t queued;
  ScriptLine line;  // the line taken last
  bool header_done;
  uint8_t step;         // where the reader stands between two calls (private)
  size_t block;         // intro: the block being read
  uint32_t block_line;  // intro: lines of the block read
  bool cut_before;      // intro: the block before was cut short, and its line held this #JMP
  uint32_t units;       // units read
  Trailer trailers[kMaxTrailers];
  size_t trailer_count;
  bool done;               // the end of the script was reached
  bool bad;                // the file is not a script the tool wrote
  uint32_t bad_line;       // the first line that shows it
  bool utf8;               // every line read is UTF-8
  uint32_t not_utf8_line;  // the first line that is not, 0 while all are
};

// Starts reading the script in file; kind says which script it is.
void units_begin(UnitReader& reader, TextFile& file, ScriptKind kind);
// Reads the next unit into unit; false at the end of the script, or when the file turns out not to
// be a script the tool wrote (reader.bad) or cannot be read (reader.reader.failed).
bool next_unit(UnitReader& reader, Unit& unit);

// Whether the line's text ends with `text` (a structure line the dump may write on the same line).
bool line_ends_with(LineReader& reader, const ScriptLine& line, const uint8_t* text, size_t n);

// Whether a line is the group head "//[OOOOOO = IIII]" as the dump writes it, with its numbers.
bool read_group_head(const ScriptLine& line, UnitKey& key);
// Whether a line is a trailer "//[FILE] SSSSSS-EEEEEE" as the dump writes it, with its numbers.
bool read_trailer(const ScriptLine& line, uint32_t& start, uint32_t& end);

}  // namespace quorin
