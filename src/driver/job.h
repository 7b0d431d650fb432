// The job sequences: DUMP_TEXT writes the pointer-table script, then the intro script, each with
// its base; UPDATE_TEXT does the same and carries the translator's scripts into them; BASE_TEXT
// writes only the bases. The working directory is reached through a Workspace, so every job also
// runs in memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "check/carry.h"
#include "check/script_check.h"
#include "io/byte_io.h"

namespace quorin {

struct RunContext;
class Workspace;

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = -1;
// CHECK_TEXT's exit status when it found something.
inline constexpr int kCheckTextFindings = 1;

// The fatal errors that end a run, each with its message on standard error.
enum class Fatal : uint8_t {
  kNone,
  kNoRomArgs,    // no argument beyond the program's name
  kNoRomFile,    // the ROM is not named or cannot be opened
  kNoTextDir,    // a script cannot be created
  kWriteFailed,  // a script could not be written whole or put in place
  kRefused,      // UPDATE_TEXT or BASE_TEXT refused to run; its own message said why
};

inline constexpr char kDumpTablePath[] = "table//table_dump.txt";
inline constexpr char kIntroTablePath[] = "table//table_intro.txt";
inline constexpr char kMainScriptPath[] = "text//script.txt";
inline constexpr char kIntroScriptPath[] = "text//script_intro.txt";

// The keywords of the command line.
inline constexpr char kDumpTextKeyword[] = "DUMP_TEXT";
inline constexpr char kUpdateTextKeyword[] = "UPDATE_TEXT";
inline constexpr char kBaseTextKeyword[] = "BASE_TEXT";
inline constexpr char kCheckTextKeyword[] = "CHECK_TEXT";

inline constexpr char kNoRomArgsMessage[] = "ERROR - no ROM args\n";
inline constexpr char kNoRomFileMessage[] = "ERROR - no ROM file\n";
inline constexpr char kNoTextDirMessage[] = "ERROR - no TEXT dir\n";
inline constexpr char kWriteFailedMessage[] = "ERROR - TEXT write failed\n";

// The message of a fatal error; nullptr for kNone.
const char* fatal_message(Fatal fatal);
// The exit status of a run that ended so: kExitSuccess for kNone, else kExitFailure.
int exit_status(Fatal fatal);

// Room for the name an earlier script is kept under, such as "text//script_intro.123.dump.txt".
inline constexpr size_t kKeptPathSize = 64;

// Where an earlier script with other bytes was kept: path "" when none was.
struct KeptScript {
  char path[kKeptPathSize];
  uint32_t set;    // the kept set's number
  bool with_base;  // its base was kept in the set beside it
};

// The two jobs: the pointer-table script, then the intro script; each job's table and script.
inline constexpr size_t kJobCount = 2;
inline constexpr const char* kJobTables[kJobCount] = {kDumpTablePath, kIntroTablePath};
inline constexpr const char* kJobScripts[kJobCount] = {kMainScriptPath, kIntroScriptPath};
inline constexpr ScriptKind kJobKinds[kJobCount] = {ScriptKind::kMain, ScriptKind::kIntro};

// What CHECK_TEXT found in both scripts.
struct CheckTextReport {
  ScriptCheckCounts counts[kJobCount];
  bool table_is_dump[kJobCount];  // no insertion table: written back through the dump's table
};

// What a run of DUMP_TEXT did, for a summary in plain words. Per job, main script first.
struct RunReport {
  uint64_t rom_size;               // kUnknownSize when it could not be told
  bool table_missing[kJobCount];   // the job's table could not be read (or not to its end)
  bool script_written[kJobCount];  // the job's script is complete and in place
  KeptScript kept[kJobCount];      // where an earlier script was kept, "" for nowhere
  uint32_t faults;                 // banks and blocks that ended on a fault
  Fatal fatal;                     // what ended the run, or kNone
  bool carried;                    // UPDATE_TEXT: a translation was carried into both scripts
  CarryCounts carry[kJobCount];    // UPDATE_TEXT: what became of each script's translation
  uint32_t differing[kJobCount];   // BASE_TEXT: units of each script that differ from the base
  bool script_there[kJobCount];    // BASE_TEXT: the script is there to compare with
  bool check_run;                  // CHECK_TEXT ran
  bool update_checked;             // UPDATE_TEXT checked its new scripts
  CheckTextReport checked;         // CHECK_TEXT, or UPDATE_TEXT's check: what it found
};

// The exit status of the run the report tells of: CHECK_TEXT's is kCheckTextFindings when it
// found something.
inline int exit_status(const RunReport& report) {
  if (report.fatal == Fatal::kNone && report.check_run) {
    for (const ScriptCheckCounts& counts : report.checked.counts) {
      if (counts.errors + counts.warnings > 0) return kCheckTextFindings;
    }
  }
  return exit_status(report.fatal);
}

// Replaces the character table with the table file at path. A file that cannot be opened or read
// leaves the table as it was and shows "\nTable file not found: <path>" on the console; a read
// error after the first block shows the same, and the table keeps the whole lines read before it.
// Returns false when it showed that message.
bool load_table(RunContext& ctx, Workspace& workspace, const char* path);

// Runs both jobs of DUMP_TEXT; ctx.rom and ctx.console must be set. A fatal error (a script that
// cannot be created or written) ends the run with its message on `errors`. Returns what the run
// did.
RunReport run_dump_text(RunContext& ctx, Workspace& workspace, ByteSink& errors);

// Writes the fatal error's message to errors; returns its exit status.
int report_fatal(ByteSink& errors, Fatal fatal);

// --- Steps every job sequence takes ---

// Shows "\nWARNING - not a whole ROM: ..." when ctx.rom ends before the last text bank; returns
// the ROM's size (kUnknownSize when it cannot be told).
uint64_t warn_short_rom(RunContext& ctx);
// Writes the script of job (its header, then its banks or blocks) to sink, through ctx.script;
// false when writing failed.
bool dump_job(RunContext& ctx, size_t job, ByteSink& sink);
// Shows "\nThe earlier PATH differs: kept as KEPT" on the console.
void report_kept_script(ByteSink& console, const char* path, const char* kept);
// Ends the run on a fatal error: notes it in the report and writes its message to errors (none
// for kRefused, which said why itself).
RunReport& stop_run(RunContext& ctx, RunReport& report, ByteSink& errors, Fatal fatal);

}  // namespace quorin
