// UPDATE_TEXT and BASE_TEXT: the job sequences that carry a translation across a re-dump.
//
// UPDATE_TEXT dumps both scripts as DUMP_TEXT does, with the current tables, and carries the
// translation of text//script.txt and text//script_intro.txt into them, each read against its base
// (and, with a set number, the translation kept in that set too). The translator's scripts are kept
// as a set before the new ones take their place; the new bases are the new dump; what changed
// under a translation, what cannot be placed and the lines outside every unit are appended to each
// script's review list. BASE_TEXT writes only the bases, for a translation begun before there were
// any, and tells how many units of each script differ from them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "check/carry.h"
#include "check/script_align.h"
#include "driver/job.h"
#include "driver/run_context.h"
#include "driver/workspace.h"
#include "io/script_writer.h"

namespace quorin {

// Everything the carry works with besides the dump's context: the alignments of both scripts and
// of a kept set, and the review list's writer. Megabytes: each entry point owns one in static
// storage and passes it down.
struct UpdateContext {
  StringsAlignment strings;
  IntroAlignment intro;
  StringsAlignment kept_strings;
  IntroAlignment kept_intro;
  Alignment current[kJobCount];
  Alignment kept[kJobCount];
  AlignScratch align;
  CarryScratch carry;
  ScriptWriter review;
  Alignment written;  // the new script laid against its new base by the carry, for its check
};

// The date an update is told by in the review list, "YYYY-MM-DD HH:MM" (local time; the time in
// SOURCE_DATE_EPOCH, in UTC, when that is set). Room for 32 bytes.
void update_date(char (&date)[32]);

struct CheckContext;

// Runs UPDATE_TEXT; ctx.rom and ctx.console must be set. from_set: the kept set to carry from
// too, 0 for none. A refusal (no base, a base that does not fit the script, a script in another
// encoding) writes "ERROR - ..." to errors and writes nothing. With check, each new script is
// checked as CHECK_TEXT checks it, and its console line counts the findings. Returns what the run
// did.
RunReport run_update_text(RunContext& ctx, UpdateContext& update, Workspace& workspace,
                          ByteSink& errors, uint32_t from_set, const char* date,
                          CheckContext* check = nullptr);

// Runs BASE_TEXT; ctx.rom and ctx.console must be set. Returns what the run did.
RunReport run_base_text(RunContext& ctx, UpdateContext& update, Workspace& workspace,
                        ByteSink& errors);

}  // namespace quorin
