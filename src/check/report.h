// The check's report: every finding as one line, "NAME:LINE: error: TEXT" or
// "NAME:LINE: warning: TEXT" ("NAME: error: TEXT" for the whole file), or in the form of a window
// (ReportForm), its words from the row of its kind (messages.h); the errors first, then the
// warnings; then the summary line. Line numbers are the loader's, or an editor's where the file's
// line ends say so.
#pragma once

#include "check/table_check.h"

namespace quorin {

// Writes every finding once the whole file is read and decided (after the file's name on a line
// of its own, in a window's form): the errors, then the warnings, each those about the whole file
// first, then those kept about lines in line order; then a line that counts those that did not
// fit; adds them all to c.counts. A file that is no table, and a file in UTF-16 or UTF-32, gets
// its one finding alone.
void write_findings(TableCheck& c);

// Writes the summary line "NAME: E entries, F errors, W warnings" ("E entries, ..." in a
// window's form, nothing when only the findings are asked for).
void write_summary(TableCheck& c);

}  // namespace quorin
