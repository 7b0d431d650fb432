// The tool's entry point: checks the command line, opens the ROM and runs DUMP_TEXT, UPDATE_TEXT or
// BASE_TEXT.
#pragma once

#include <cstdint>
#include <cstdio>

#include "driver/check_job.h"
#include "driver/commands.h"
#include "driver/file_workspace.h"
#include "driver/job.h"
#include "driver/run_context.h"
#include "driver/update_job.h"
#include "io/byte_io.h"

namespace quorin {

// How to run the tool, for a Windows user who started it from Explorer without a whole command.
inline constexpr char kExplorerUsageMessage[] =
    "\n\nquorin-dump.exe runs in a Command Prompt opened in the folder that holds table\\ and"
    "\ntext\\:  quorin-dump.exe DUMP_TEXT game.gb"
    "\nTo dump a ROM with the mouse, drop the ROM file onto dump-rom.exe instead.";

// Everything the tool works with: the dump's context and the carry's. Megabytes: each entry point
// owns one in static storage and passes it down.
struct ToolContext {
  RunContext run;
  UpdateContext update;
  CheckContext check;
  TextBlocks blocks;  // the working directory's texts are read through them
};

// Runs the command with the tool's context on the ROM open at rom_file, in the working directory,
// and closes it; the console and the fatal errors go to the sinks given. set: UPDATE_TEXT's kept
// set, 0 for none. Returns what the run did.
RunReport run_on_rom_file(ToolContext& tool, Command command, uint32_t set, std::FILE* rom_file,
                          ByteSink& console, ByteSink& errors);
// DUMP_TEXT on the ROM open at rom_file, as run_on_rom_file runs it.
RunReport dump_rom_file(ToolContext& tool, std::FILE* rom_file, ByteSink& console,
                        ByteSink& errors);

// Runs the tool with its context on the process's arguments and console; returns the exit status
// (0 or -1).
int run_command_line(ToolContext& tool, int argc, const char* const* argv);
// True when the arguments are a whole command: a keyword and a ROM's path.
bool is_dump_command(int argc, const char* const* argv);

}  // namespace quorin
