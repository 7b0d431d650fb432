// What a run did, in plain words, for someone who does not read the console lines: the drop target
// and the web page end a dump with it.
#pragma once

#include <cstddef>

#include "driver/check_job.h"
#include "driver/job.h"
#include "driver/table_findings.h"
#include "io/byte_io.h"

namespace quorin {

// The most a summary takes, with every line it can have (the errors of both tables too).
inline constexpr size_t kSummarySize =
    4096 + 2 * kErrorsTextSize + kJobCount * (kScriptErrorsShownMax + 1) * (kDigestLineMax + 4);

// How a front end names the tool's files to its user, such as "text\script.txt" and, for a kept
// script's file name, the folder before it, "text\".
struct SummaryNames {
  const char* main_script;
  const char* intro_script;
  const char* dump_table;
  const char* intro_table;
  const char* script_folder;
  // What the scripts are once the run wrote them: "written" where they are files now, "ready"
  // where they still wait to be saved.
  const char* scripts_are;
};

// What a front end adds to its summary: the table checker's findings in each job's table (main
// first; unchecked when the table was not found), and its user's words for what the summary asks
// of them.
struct SummaryExtras {
  const TableFindings* tables[kJobCount];  // nullptr: not checked
  const char* check_table;                 // how to see the checker's whole list of a table
  const char* command_prompt;              // where to run a command of quorin-dump
  const char* run_again;                   // how to run the same again
  const char* upgrade_guide;               // where the guide tells how to carry an older script
  const CheckDigest* checked;  // UPDATE_TEXT's check of the new scripts in its words; nullptr: none
  // The front end's own things to check, each a line "- ...\r\n" (nullptr or "": none), written as
  // they are; each counts as one, so "Done" is not said with any.
  const char* front_end_checks;
};

// Writes the summary of the run that report tells of to out, each line ended by a line break: a
// first line that says whether the scripts were written (and whether a translation was carried
// into them) and "Done" only when there is nothing to check; then a line for each script's carry,
// each thing to check (a table error the checker finds among them, a script that UPDATE_TEXT's
// check finds errors in) and the tables' warnings; then what the check of each new script says;
// then where each earlier script was kept and, with extras, how to carry it back. Returns out's
// result.
bool write_run_summary(const RunReport& report, const SummaryNames& names, ByteSink& out,
                       const SummaryExtras* extras = nullptr);

}  // namespace quorin
