// The check's report: every finding as one line, "NAME:LINE: error: TEXT" or
// "NAME:LINE: warning: TEXT" ("NAME: error: TEXT" for the whole file), its words from the row of
// its kind (messages.h), then the summary line. Line numbers are the loader's, or an editor's
// where the file's line ends say so.
#pragma once

#include "check/table_check.h"

namespace quorin {

// Writes every finding once the whole file is read and decided: those about the whole file, then
// those kept about lines in line order, then a line that counts those that did not fit; adds them
// all to c.counts. A file in UTF-16 or UTF-32 gets its one finding alone.
void write_findings(TableCheck& c);

// Writes the summary line "NAME: E entries, F errors, W warnings".
void write_summary(TableCheck& c);

}  // namespace quorin
