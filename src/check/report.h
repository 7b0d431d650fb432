// The check's report: every finding as one line, "NAME:LINE: error: TEXT" or
// "NAME:LINE: warning: TEXT" ("NAME: error: TEXT" for the whole file), or in the form of a window
// (ReportForm), its words from the row of its kind (messages.h): the summary line first, then the
// errors, then the warnings. Line numbers are the loader's, or an editor's where the file's
// line ends say so.
#pragma once

#include "check/table_check.h"

namespace quorin {

// Writes the report once the whole file is read and decided, its order decided here for every
// front end: in a window's form the file's name on a line of its own; the summary line
// "NAME: E entries, F errors, W warnings" ("E entries, ..." in a window's form, none when only the
// findings are asked for); then every finding: the errors, then the warnings, each those about the
// whole file first, then those kept about lines in line order; then a line that counts those that
// did not fit. A file that is no table, in UTF-16 or UTF-32, or saved as rich text gets its one
// finding alone. Adds the findings to c.counts, whose entries must be counted before.
void write_report(TableCheck& c);

}  // namespace quorin
