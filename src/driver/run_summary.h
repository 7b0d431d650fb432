// What a run did, in plain words, for someone who does not read the console lines: the drop target
// and the web page end a dump with it.
#pragma once

#include <cstddef>

#include "driver/job.h"
#include "io/byte_io.h"

namespace quorin {

// The most a summary takes, with every line it can have.
inline constexpr size_t kSummarySize = 2048;

// How a front end names the tool's files to its user, such as "text\script.txt" and, for a kept
// script's file name, the folder before it, "text\".
struct SummaryNames {
  const char* main_script;
  const char* intro_script;
  const char* dump_table;
  const char* intro_table;
  const char* script_folder;
};

// Writes the summary of the run that report tells of to out, each line ended by a line break: a
// first line that says whether the scripts were written, then a line for each thing to check and
// for each earlier script kept. Returns out's result.
bool write_run_summary(const RunReport& report, const SummaryNames& names, ByteSink& out);

}  // namespace quorin
