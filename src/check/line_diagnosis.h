// Why a line that the dump does not load as an entry was probably meant as one: an entry behind
// spaces or invisible characters, typed in full-width characters, with its key in another
// notation ($42, 0x42, [42]...), in a spreadsheet's quotes, with a separator other than '=', or
// with a key of the wrong width or not hexadecimal. Every guess is checked against the loader's
// own rule (read_table_line): a line is said to be an entry only if the loader would read the
// corrected line as one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "check/findings.h"
#include "check/raw_lines.h"
#include "table/table_loader.h"

namespace quorin {

// What a look at a line found; `quote` points into the line looked at.
struct Diagnosis {
  bool found;
  What what;
  uint32_t number;
  const uint8_t* quote;
  size_t quote_size;
};

// A line the dump reads as a comment: is it an entry behind junk, or in disguise? `from` skips
// the byte-order mark that the loader skipped at the start of the file.
Diagnosis diagnose_comment(const LineView& view, size_t from);

// A line that starts with a letter or digit but holds no entry (the loader's kNoKeyWidth,
// kKeyNotHex or kKeyTooLarge): why. Always finds something.
Diagnosis diagnose_key(const TableLine& line);

// An editor line after a CR without LF, which the dump reads as part of the line before: lost
// (kSwallowed, quoting it) unless it is a comment anyway.
Diagnosis diagnose_swallowed(const LineView& view);

// Records what d found about the line numbered `line` by the loader, `editor_line` by an editor;
// nothing when it found nothing.
void record_diagnosis(FindingHeap& heap, uint32_t line, uint32_t editor_line, const Diagnosis& d);

}  // namespace quorin
