// The commands of the tool and the one switch that runs each over a ROM and a working folder: the
// command line, the drop target and the web page run them alike.
#pragma once

#include <cstdint>

#include "driver/check_job.h"
#include "driver/job.h"
#include "driver/run_context.h"
#include "driver/update_job.h"
#include "driver/workspace.h"
#include "io/byte_io.h"

namespace quorin {

// The job sequences of the command line.
enum class Command : uint8_t { kDumpText, kUpdateText, kBaseText, kCheckText };

// The command a keyword names; false for a keyword that names none.
bool command_of(const char* keyword, Command& command);

// Runs command over rom in workspace with the contexts given; the console lines and the fatal
// errors go to the sinks given. set: UPDATE_TEXT's kept set, 0 for none. UPDATE_TEXT dates its
// review sections by update_date. Returns what the run did (CHECK_TEXT: check_run and what it
// found).
RunReport run_command(RunContext& ctx, UpdateContext& update, CheckContext& check, Command command,
                      uint32_t set, RomSource& rom, Workspace& workspace, ByteSink& console,
                      ByteSink& errors);

}  // namespace quorin
