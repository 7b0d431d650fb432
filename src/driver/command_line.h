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

struct RunContext;

// Runs DUMP_TEXT with ctx on the ROM open at rom_file, in the working directory, and closes it;
// the console and the fatal errors go to the sinks given. Returns what the run did.
RunReport dump_rom_file(RunContext& ctx, std::FILE* rom_file, ByteSink& console, ByteSink& errors);

// Runs the tool with ctx on the process's arguments and console; returns the exit status (0 or
// -1).
int run_command_line(RunContext& ctx, int argc, const char* const* argv);
// True when the arguments are a whole command: the keyword and a ROM's path.
bool is_dump_command(int argc, const char* const* argv);

}  // namespace quorin
