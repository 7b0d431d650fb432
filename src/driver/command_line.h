// The tool's entry point: checks the command line, opens the ROM and runs DUMP_TEXT.
#pragma once

#include <cstdio>

#include "driver/job.h"
#include "io/byte_io.h"

namespace quorin {

inline constexpr char kDumpTextKeyword[] = "DUMP_TEXT";

// How to run the tool, for a Windows user who started it from Explorer without a whole command.
inline constexpr char kExplorerUsageMessage[] =
    "\n\nquorin-dump.exe runs in a Command Prompt opened in the folder that holds table\\ and"
    "\ntext\\:  quorin-dump.exe DUMP_TEXT game.gb"
    "\nTo dump a ROM with the mouse, drop the ROM file onto dump-rom.exe instead.";

// Runs DUMP_TEXT on the ROM open at rom_file in the working directory and closes it; the console
// and the fatal errors go to the sinks given. Returns the exit status (0 or -1).
int dump_rom_file(std::FILE* rom_file, ByteSink& console, ByteSink& errors);
// What the last dump_rom_file did.
const RunReport& last_run_report();

// Runs the tool on the process's arguments and console; returns the exit status (0 or -1).
int run_command_line(int argc, const char* const* argv);
// True when the arguments are a whole command: the keyword and a ROM's path.
bool is_dump_command(int argc, const char* const* argv);

}  // namespace quorin
