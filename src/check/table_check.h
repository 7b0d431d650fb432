// Finds the mistakes in a table file that the loader passes over in silence: lines it ignores,
// entries it never sees as lines, values it cuts, keys given twice or never looked up, texts the
// insertion cannot tell apart, files in an encoding or with line ends it cannot read. The text
// goes through the dump's own loader, whose reports are the only source of what is said to be
// loaded, so the check can never describe a table other than the one the dump uses. Beside the
// loader the check reads the raw bytes itself: to see the lines an editor shows inside one line
// of the loader, the bytes past the 64 the loader keeps of a line, and the file's encoding.
//
// Each finding is one line, "NAME:LINE: error: TEXT" (the line's entry is lost or damaged),
// "NAME:LINE: warning: TEXT" (kept, but probably not what was meant), or the same without ":LINE"
// for the whole file. Some findings need the whole file (its encoding, its line ends, whether
// anything is loaded, two codes with the same text), so the findings about lines are kept in a
// fixed array while the text is read and written at its end: those about the whole file first,
// then those about lines in the order of their lines. At most kFindingsShownMax findings about
// lines are written; a closing line counts the rest, which the summary counts too.
//
// Line numbers count LF line ends, as the loader does. When most line ends of the file are a CR
// alone, or LF CR, the findings name lines as an editor shows them (every CR LF, LF and lone CR
// ends a line), and the file's finding says so.
#pragma once

#include <cstddef>
#include <cstdint>

#include "io/script_writer.h"
#include "table/character_table.h"
#include "table/table_loader.h"

namespace quorin {

// Findings about lines written at most; one more line then says how many were left out.
inline constexpr size_t kFindingsShownMax = 10000;
// Bytes of a line or a text that a finding quotes at most.
inline constexpr size_t kQuoteMax = 16;
// Bytes of the widest code unit looked for (UTF-32); a byte-order mark has at most as many.
inline constexpr size_t kWideUnitMax = 4;
// The hypotheses a file's zero bytes are tested against: UTF-32 LE, UTF-32 BE, UTF-16 LE, BE.
inline constexpr size_t kWideHypotheses = 4;

enum class WideText : uint8_t { kNone, kUtf16Le, kUtf16Be, kUtf32Le, kUtf32Be };

struct CheckCounts {
  uint32_t entries;  // codes that have a text once the whole file is read
  uint32_t errors;
  uint32_t warnings;
};

// The checker's exit status, wherever it runs.
inline constexpr int kCheckClean = 0;     // no file has a finding
inline constexpr int kCheckFindings = 1;  // some file has a finding
inline constexpr int kCheckTrouble = 2;   // no file was given, or one could not be read or shown

// The status of one checked file: kCheckFindings when it has an error or a warning, kCheckClean
// otherwise, however many entries it has.
int check_status(const CheckCounts& counts);

// One finding about a line, kept until the end of the file decides how it is written.
struct FindingRecord {
  uint32_t line;         // the loader's line number (LF line ends)
  uint32_t editor_line;  // the line as an editor numbers it
  uint32_t order;        // findings of one line keep the order they were found in
  uint32_t other_line;   // a line the finding names (an earlier text of the key, ...)
  uint32_t other_editor_line;
  uint32_t number;  // a count, a width or flags, by kind
  uint16_t key;     // the code the finding is about
  uint16_t other_key;
  uint8_t what;  // the kind of finding (private to the check)
  uint8_t quote_size;
  uint8_t quote[kQuoteMax];  // bytes the finding shows
};

// An editor's line as the raw bytes give it: after its spaces and tabs, its first bytes.
struct LineView {
  uint32_t line;            // the loader's line it belongs to
  uint32_t editor_line;     // its number in an editor
  uint32_t lead;            // spaces and tabs before its first other byte
  uint8_t lead_first;       // the first of them
  bool in_lead;             // no other byte seen yet
  uint8_t kept[kLineKeep];  // the first bytes after the lead
  size_t kept_size;
  uint64_t size;      // all bytes after the lead
  uint64_t used_end;  // bytes after the lead up to the last one that is not zero (NUL)
};

// The raw bytes cut into an editor's lines, beside the loader.
struct RawScan {
  LineView current;  // the editor line being read
  LineView head;     // the first editor line of the loader's current line
  uint32_t part;     // editor lines of the loader's current line ended so far
  bool pending_cr;   // a CR was read; the next byte says whether it ends a CR LF
  bool cr_after_lf;  // that CR followed an LF
  uint8_t last[2];   // the last two bytes read, the latest first
  bool stopped;      // an end-of-text mark was read
  uint32_t mark_editor_line;
  uint32_t lf_ends;    // LF bytes
  uint32_t lone_crs;   // CR bytes not followed by LF and not right after an LF
  uint32_t lf_crs;     // LF followed by a CR that does not end a CR LF
  uint32_t cr_cr_lfs;  // CR CR LF
};

// Zero bytes and code units, for whether the whole file is UTF-16 or UTF-32.
struct WideScan {
  uint64_t bytes;
  uint8_t first[kWideUnitMax];  // the file's first bytes, where a byte-order mark stands
  uint8_t unit[kWideUnitMax];   // the bytes of the current UTF-32 unit
  uint64_t lf_bytes;
  uint32_t units[kWideHypotheses];
  uint32_t narrow[kWideHypotheses];  // units that hold a character up to U+00FF
  uint32_t wrong[kWideHypotheses];   // units that are zero, swapped or no character
  uint32_t line_feeds[kWideHypotheses];
};

// What the texts of the file show of their encoding.
struct TextScan {
  uint32_t utf8_texts;       // texts with characters beyond ASCII, all in UTF-8
  uint32_t other_texts;      // texts that are not UTF-8
  uint32_t not_shift_jis;    // of those, texts that are not Shift-JIS either
  uint32_t shift_jis_low;    // Shift-JIS characters of lead bytes 81-9F (kana, common kanji)
  uint32_t shift_jis_high;   // Shift-JIS characters of lead bytes E0-FC
  uint32_t first_utf8_line;  // the first text in UTF-8 with characters beyond ASCII, 0 for none
  uint32_t first_utf8_editor_line;
};

// Several megabytes: static storage or the heap. Must start all zero.
struct TableCheck {
  TableLoader loader;
  TableObserver observer;
  CharacterTable loaded;                // the table as the dump builds it
  CharacterTable described;             // the same table, built from the loader's reports alone
  uint32_t line_of[kSlotCount];         // the line that last gave each key a value, 0 for none
  uint32_t editor_line_of[kSlotCount];  // the same line for an editor; only where line_of is set
  uint32_t order[kSlotCount];           // scratch for the search for equal texts
  FindingRecord findings[kFindingsShownMax];  // a heap: the latest line on top
  size_t finding_count;
  uint32_t finding_order;
  uint32_t left_errors;  // findings that did not fit, by severity
  uint32_t left_warnings;
  ScriptWriter* out;
  const char* name;
  RawScan raw;
  WideScan wide_scan;
  TextScan text_scan;
  WideText wide;             // UTF-16 or UTF-32: only the file's finding is written
  uint8_t line_ends;         // how the lines end, decided at the end of the file (private)
  uint8_t coding;            // the encoding the texts seem to be in, decided likewise (private)
  uint32_t end_mark_line;    // the line of an end-of-text mark, 0 for none
  bool text_after_mark;      // something other than line ends follows the mark
  uint32_t first_entry_key;  // the first line that gave a key a text
  uint32_t first_entry_line;
  uint32_t first_entry_editor_line;
  uint32_t swallowed;  // editor lines the dump reads as part of the line before
  CheckCounts counts;
};

// Starts checking the table text of the file called `name`; findings are written to out. name
// must stay valid until check_end.
void check_begin(TableCheck& check, const char* name, ScriptWriter& out);
// Checks the next n bytes of the text.
void check_feed(TableCheck& check, const uint8_t* data, size_t n);
// Ends the text, writes every finding and the summary line
// "NAME: E entries, F errors, W warnings", and returns the counts.
CheckCounts check_end(TableCheck& check);
// Checks the whole text data[0..n) of the file called `name`.
CheckCounts check_table_text(TableCheck& check, const char* name, const uint8_t* data, size_t n,
                             ScriptWriter& out);

}  // namespace quorin
