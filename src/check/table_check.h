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
// for the whole file (in a window, the name is said once: ReportForm). Some findings need the
// whole file (its encoding, its line ends, whether anything is loaded, two codes with the same
// text), so the findings about lines are kept in a fixed heap (findings.h) while the text is read
// and written at its end: the summary line first, then the errors, then the warnings, each those
// about the whole file first, then those about lines in the order of their lines. At most
// kFindingsShownMax findings about lines are written; a closing line counts the rest, which the
// summary counts too. A file that is no table (a ROM, an archive, a picture, a script:
// rom_check.h) gets one finding that says so, and a file in UTF-16 or UTF-32, or saved as rich
// text (RTF), one that says that.
//
// Line numbers count LF line ends, as the loader does. When most line ends of the file are a CR
// alone, or LF CR, the findings name lines as an editor shows them (every CR LF, LF and lone CR
// ends a line), and the file's finding says so.
//
// This file and table_check.cpp hold the check's state and its course; each of its parts is a
// file of its own: raw_lines (the editor's lines), wide_text (UTF-16 and UTF-32 files),
// text_coding (the texts' encoding), line_diagnosis (lines the dump ignores), entry_checks
// (entries and their texts), findings (their kinds and the heap), messages (the words of each
// kind) and report (writing them).
#pragma once

#include <cstddef>
#include <cstdint>

#include "check/findings.h"
#include "check/raw_lines.h"
#include "check/text_coding.h"
#include "check/wide_text.h"
#include "io/script_writer.h"
#include "rom/rom_check.h"
#include "table/character_table.h"
#include "table/table_loader.h"

namespace quorin {

// How the report names its file.
enum class ReportForm : uint8_t {
  // The summary line "NAME: E entries, F errors, W warnings", then "NAME:LINE: error: TEXT" on
  // every line, as editors jump to a line by it.
  kLines,
  // For a window a person reads: the name alone on the first line, then "E entries, F errors,
  // W warnings", then each finding as "- line LINE: error: TEXT" ("- error: TEXT" for the whole
  // file).
  kWindow,
  // The findings as in kWindow, without the name and the summary line: for a front end that
  // names the file and counts the findings itself.
  kFindingsOnly,
};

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

// Several megabytes: static storage or the heap. Must start all zero.
struct TableCheck {
  TableLoader loader;
  TableObserver observer;
  CharacterTable loaded;                // the table as the dump builds it
  CharacterTable described;             // the same table, built from the loader's reports alone
  uint32_t line_of[kSlotCount];         // the line that last gave each key a value, 0 for none
  uint32_t editor_line_of[kSlotCount];  // the same line for an editor; only where line_of is set
  uint32_t order[kSlotCount];           // scratch for the search for equal texts
  FindingHeap findings;                 // the findings about lines, kept until the end
  ScriptWriter* out;
  const char* name;
  ReportForm form;
  uint8_t head[kFileHeadSize];  // the file's first bytes, which tell a file that is no table
  size_t head_size;
  FileKind kind;  // what the file is, decided at its end
  RawScan raw;
  WideScan wide_scan;
  TextScan text_scan;
  WideText wide;             // UTF-16 or UTF-32: only the file's finding is written
  LineEnds line_ends;        // how the lines end, decided at the end of the file
  Coding coding;             // the encoding the texts seem to be in, decided likewise
  uint32_t end_mark_line;    // the line of an end-of-text mark, 0 for none
  bool text_after_mark;      // something other than line ends follows the mark
  uint32_t first_entry_key;  // the first line that gave a key a text
  uint32_t first_entry_line;
  uint32_t first_entry_editor_line;
  uint32_t swallowed;  // editor lines the dump reads as part of the line before
  CheckCounts counts;
};

// Starts checking the table text of the file called `name`; findings are written to out in the
// form given. name must stay valid until check_end.
void check_begin(TableCheck& check, const char* name, ScriptWriter& out,
                 ReportForm form = ReportForm::kLines);
// Checks the next n bytes of the text.
void check_feed(TableCheck& check, const uint8_t* data, size_t n);
// Ends the text, writes the summary line "NAME: E entries, F errors, W warnings" and every finding
// after it (errors first, then warnings), in the check's form, and returns the counts.
CheckCounts check_end(TableCheck& check);
// Checks the whole text data[0..n) of the file called `name`.
CheckCounts check_table_text(TableCheck& check, const char* name, const uint8_t* data, size_t n,
                             ScriptWriter& out);

}  // namespace quorin
