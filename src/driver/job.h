// The job sequence of DUMP_TEXT: the pointer-table script, then the intro script. The working
// directory is reached through a Workspace, so the whole job also runs in memory.
#pragma once

#include <cstddef>

#include "io/byte_io.h"

namespace quorin {

struct RunContext;

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = -1;

// The fatal errors that end a run, each with its message on standard error.
enum class Fatal : uint8_t {
  kNone,
  kNoRomArgs,    // no argument beyond the program's name
  kNoRomFile,    // the ROM is not named or cannot be opened
  kNoTextDir,    // a script cannot be created
  kWriteFailed,  // a script could not be written whole or put in place
};

inline constexpr char kDumpTablePath[] = "table//table_dump.txt";
inline constexpr char kIntroTablePath[] = "table//table_intro.txt";
inline constexpr char kMainScriptPath[] = "text//script.txt";
inline constexpr char kIntroScriptPath[] = "text//script_intro.txt";

inline constexpr char kNoRomArgsMessage[] = "ERROR - no ROM args\n";
inline constexpr char kNoRomFileMessage[] = "ERROR - no ROM file\n";
inline constexpr char kNoTextDirMessage[] = "ERROR - no TEXT dir\n";
inline constexpr char kWriteFailedMessage[] = "ERROR - TEXT write failed\n";

// The message of a fatal error; nullptr for kNone.
const char* fatal_message(Fatal fatal);
// The exit status of a run that ended so: kExitSuccess for kNone, else kExitFailure.
int exit_status(Fatal fatal);

// Room for the name an earlier script is kept under, such as "text//script_intro.123.txt".
inline constexpr size_t kKeptPathSize = 64;

// Where close_script says that an earlier script with other bytes was kept: "" when none was.
struct KeptScript {
  char path[kKeptPathSize];
};

// The two jobs: the pointer-table script, then the intro script.
inline constexpr size_t kJobCount = 2;

// What a run of DUMP_TEXT did, for a summary in plain words. Per job, main script first.
struct RunReport {
  uint64_t rom_size;               // kUnknownSize when it could not be told
  bool table_missing[kJobCount];   // the job's table could not be read (or not to its end)
  bool script_written[kJobCount];  // the job's script is complete and in place
  KeptScript kept[kJobCount];      // where an earlier script was kept, "" for nowhere
  uint32_t faults;                 // banks and blocks that ended on a fault
  Fatal fatal;                     // what ended the run, or kNone
};

// The exit status of the run the report tells of.
inline int exit_status(const RunReport& report) {
  return exit_status(report.fatal);
}

// The files of the working directory: table files in, scripts out. One of each open at a time.
class Workspace {
 public:
  virtual ~Workspace() = default;
  // Opens the table file at path for reading; nullptr when it cannot be opened.
  virtual ByteSource* open_table(const char* path) = 0;
  // Closes the table file opened last.
  virtual void close_table() = 0;
  // Starts a new script for path; an earlier script there keeps its bytes until close_script.
  // nullptr when the script cannot be created (or an earlier one cannot be written).
  virtual ByteSink* create_script(const char* path) = 0;
  // Puts the script started last in place, complete; an earlier script with other bytes is kept
  // under the name put in kept. False when that failed: the earlier script is then as it was.
  virtual bool close_script(KeptScript& kept) = 0;
  // Drops the script started last, unfinished: the earlier script stays as it was.
  virtual void discard_script() = 0;
};

// Replaces the character table with the table file at path. A file that cannot be opened or read
// leaves the table as it was and shows "\nTable file not found: <path>" on the console; a read
// error after the first block shows the same, and the table keeps the whole lines read before it.
// Returns false when it showed that message.
bool load_table(RunContext& ctx, Workspace& workspace, const char* path);

// Runs both jobs; ctx.rom and ctx.console must be set. A fatal error (a script that cannot be
// created or written) ends the run with its message on `errors`. Returns what the run did.
RunReport run_dump_text(RunContext& ctx, Workspace& workspace, ByteSink& errors);

// Writes the fatal error's message to errors; returns its exit status.
int report_fatal(ByteSink& errors, Fatal fatal);

}  // namespace quorin
