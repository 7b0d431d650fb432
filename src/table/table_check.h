// Finds the mistakes in a table file that the loader passes over in silence: lines it ignores,
// values it cuts, keys given twice, texts the insertion cannot tell apart, files in an encoding it
// cannot read. The text goes through the dump's own loader, whose reports are the only source of
// what is said, so the check can never describe a table other than the one the dump uses.
//
// Each finding is one line, "NAME:LINE: error: TEXT" (the line's entry is lost or damaged),
// "NAME:LINE: warning: TEXT" (kept, but probably not what was meant) or "NAME: error: TEXT" (the
// whole file). Findings come in the order of their lines, except that those about two codes with
// the same text follow the others, as only the end of the file shows which entries are kept. A
// line holding an end-of-text mark is where its finding stands; lines after it get none.
#pragma once

#include <cstddef>
#include <cstdint>

#include "io/script_writer.h"
#include "table/character_table.h"
#include "table/table_loader.h"

namespace quorin {

// The first bytes of a file that show whether it is UTF-16 or UTF-32.
inline constexpr size_t kEncodingSniffSize = 8;

enum class WideText : uint8_t { kNone, kUtf16Le, kUtf16Be, kUtf32Le, kUtf32Be };

struct CheckCounts {
  uint32_t entries;  // codes that have a text once the whole file is read
  uint32_t errors;
  uint32_t warnings;
};

// Several megabytes: static storage or the heap. Must start all zero (both tables).
struct TableCheck {
  TableLoader loader;
  TableObserver observer;
  CharacterTable loaded;         // the table as the dump builds it
  CharacterTable described;      // the same table, built from the loader's reports alone
  uint32_t line_of[kSlotCount];  // the line that last gave each key a value, 0 for none
  uint32_t order[kSlotCount];    // scratch for the search for equal texts
  ScriptWriter* out;
  const char* name;
  uint8_t
      head[kEncodingSniffSize];  // the file's first bytes, held back until its encoding is known
  size_t head_size;
  bool head_passed;        // the first bytes have gone to the loader
  WideText wide;           // UTF-16 or UTF-32: only the file's finding is written
  uint32_t end_mark_line;  // the line of an end-of-text mark, 0 for none
  bool text_after_mark;    // something other than line ends follows the mark
  CheckCounts counts;
};

// Starts checking the table text of the file called `name`; findings are written to out. name
// must stay valid until check_end.
void check_begin(TableCheck& check, const char* name, ScriptWriter& out);
// Checks the next n bytes of the text.
void check_feed(TableCheck& check, const uint8_t* data, size_t n);
// Ends the text, writes the findings only its end can show and the summary line
// "NAME: E entries, F errors, W warnings", and returns the counts.
CheckCounts check_end(TableCheck& check);
// Checks the whole text data[0..n) of the file called `name`.
CheckCounts check_table_text(TableCheck& check, const char* name, const uint8_t* data, size_t n,
                             ScriptWriter& out);

}  // namespace quorin
