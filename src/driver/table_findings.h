// What the table checker finds in a table the dump used, for a summary in plain words: how many
// errors and warnings, and the first errors in the checker's own words.
#pragma once

#include <cstddef>
#include <cstdint>

#include "check/table_check.h"
#include "io/byte_io.h"
#include "io/script_writer.h"

namespace quorin {

// The errors a summary names at most, and the room their words take.
inline constexpr uint32_t kErrorsShownMax = 5;
inline constexpr size_t kErrorsTextSize = 4096;

struct TableFindings {
  bool checked;  // the table was read to its end and checked
  uint32_t errors;
  uint32_t warnings;
  uint32_t errors_shown;  // the errors in errors_text: the first ones
  size_t errors_size;
  // "- line 4: error: ...\r\n" for each shown error (the checker's findings-only form).
  char errors_text[kErrorsTextSize];
};

// Everything a check of one table file works with: the check (megabytes), its writer and the block
// the file is read through. Its owner keeps it in static storage.
struct TableFindingsContext {
  TableCheck check;
  ScriptWriter writer;
  uint8_t block[kReadBlockSize];
};

// Checks the table file at path (UTF-8) as quorin-table-check does and tells what it found in
// findings; findings.checked is false when the file could not be read to its end.
void find_table_errors(TableFindingsContext& ctx, const char* path, TableFindings& findings);

// The same for a table read from source (its first byte on), such as one a front end holds in
// memory; findings.checked is false when source fails before its end.
void find_source_errors(TableFindingsContext& ctx, ByteSource& source, TableFindings& findings);

}  // namespace quorin
