// The entry point of quorin-table-check: checks each table file named on the command line and
// reports its findings on standard output.
#pragma once

#include "check/table_check.h"
#include "driver/version.h"
#include "io/byte_io.h"
#include "io/script_writer.h"

namespace quorin {

inline constexpr char kCheckUsageMessage[] =
    "usage: quorin-table-check FILE...\n"
    "Reads each table file as quorin-dump does and shows every line that the dump ignores, cuts "
    "or reads in a way that was probably not meant.\n"
    "quorin-table-check of quorin-dump " QUORIN_VERSION_TEXT "\n";

// An argument that is one of these asks for the usage text on standard output (status 0), and
// no file is checked: "/?" as Windows programs take it.
inline constexpr const char* kCheckHelpArguments[] = {"--help", "-h", "/?"};

// For a Windows user who started the checker from Explorer without a file.
inline constexpr char kCheckExplorerHint[] =
    "\nTo check your tables with the mouse, drop table_dump.txt and table_intro.txt onto"
    "\nquorin-table-check.exe: it shows what it finds and waits for a key.";

// Everything one run of the checker works with: the check (two character tables: megabytes), the
// report's writer and the block files are read through. Its entry point owns one in static
// storage.
struct CheckRunContext {
  TableCheck check;
  ScriptWriter report;
  uint8_t read_block[kReadBlockSize];
};

// Runs the checker with ctx on the process's arguments and console, in the form of a window when
// the window is its own (started from Explorer), else a line per finding; returns the exit status
// (0, 1 or 2).
int run_table_check(CheckRunContext& ctx, int argc, const char* const* argv);

// Checks the files named by argv[1..argc) with ctx, writing their findings in `form` to console
// (with an empty line between two files in a window's form) and the files that cannot be read to
// errors; or the usage text, for a help argument or none. Returns the exit status.
int check_files(CheckRunContext& ctx, int argc, const char* const* argv, ReportForm form,
                ByteSink& console, ByteSink& errors);

// Writes "PATH: error: TEXT" and a line break to errors for a file that cannot be opened or read,
// with the system's error number of the failed opening; returns false when writing failed.
bool report_unopenable(ByteSink& errors, const char* path, int system_error);

}  // namespace quorin
