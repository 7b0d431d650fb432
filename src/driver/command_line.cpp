/*
 * Turns the process's arguments into one run of a command over an opened ROM file.
 * run_command_line checks the argument count, opens argv[2] as the ROM, resolves argv[1] to a
 * command and, for UPDATE_TEXT, reads argv[3] as a kept set. run_on_rom_file then wraps the open
 * file in a FileRom and a FileWorkspace over the tool's text blocks, hands them to run_command,
 * and closes the file. Each path that opened the ROM closes it before it returns.
 */
#include "driver/command_line.h"

#include <cstdio>

#include "driver/console.h"
#include "driver/file_workspace.h"
#include "driver/script_names.h"
#include "io/text_line.h"

namespace quorin {

namespace {

// The kept set UPDATE_TEXT's third argument names: a decimal number from 1 on; false for anything
// else.
bool read_set_number(const char* text, uint32_t& set) {
  constexpr uint32_t kBase = 10;
  set = 0;
  if (*text == '\0') return false;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return false;
    set = set * kBase + static_cast<uint32_t>(*p - '0');
    // Checked after each digit, so the reading stops at the first digit that takes the value past
    // kMaxKeptNumber; "12" reads as 1, then 12.
    if (set > kMaxKeptNumber) return false;
  }
  // Digits that are all zeros, such as "0" or "00", read as 0 and are refused.
  return set != 0;
}

int refuse_set_number(ByteSink& errors, const char* given) {
  Text<1024> line;
  line_text(line,
            "ERROR - UPDATE_TEXT takes the number of a kept set as its third argument (2 for "
            "text//script.2.txt and text//script.2.dump.txt), not \"");
  line_text(line, given);
  line_text(line, "\"\n");
  // Nothing is left to report a failing error stream to; the status still tells.
  (void)send_line(errors, line);
  return kExitFailure;
}

}  // namespace

RunReport run_on_rom_file(ToolContext& tool, Command command, uint32_t set, std::FILE* rom_file,
                          ByteSink& console, ByteSink& errors) {
  FileRom rom(rom_file);
  FileWorkspace workspace(tool.blocks);
  const RunReport report =
      run_command(tool.run, tool.update, tool.check, command, set, rom, workspace, console, errors);
  // The ROM was only read: closing it cannot lose anything.
  (void)std::fclose(rom_file);
  return report;
}

RunReport dump_rom_file(ToolContext& tool, std::FILE* rom_file, ByteSink& console,
                        ByteSink& errors) {
  return run_on_rom_file(tool, Command::kDumpText, 0, rom_file, console, errors);
}

int run_command_line(ToolContext& tool, int argc, const char* const* argv) {
  use_binary_console();
  ConsoleSink console(stdout);
  ConsoleSink errors(stderr);
  if (argc < 2) return report_fatal(errors, Fatal::kNoRomArgs);
  // With fewer than three arguments there is no file, and the same fatal report follows as for a
  // path that does not open.
  std::FILE* rom_file = argc >= 3 ? open_rom_file(argv[2]) : nullptr;
  if (rom_file == nullptr) return report_fatal(errors, Fatal::kNoRomFile);
  Command command = Command::kDumpText;
  if (!command_of(argv[1], command)) {
    (void)std::fclose(rom_file);
    // A keyword that names no command ends the run with kExitSuccess once the ROM is closed.
    return kExitSuccess;
  }
  uint32_t set = 0;
  // Only UPDATE_TEXT with a third argument reads a set; otherwise set stays 0, meaning none.
  if (command == Command::kUpdateText && argc >= 4 && !read_set_number(argv[3], set)) {
    (void)std::fclose(rom_file);
    return refuse_set_number(errors, argv[3]);
  }
  return exit_status(run_on_rom_file(tool, command, set, rom_file, console, errors));
}

bool is_dump_command(int argc, const char* const* argv) {
  Command command = Command::kDumpText;
  // The ROM's path is only counted here, not opened.
  return argc >= 3 && command_of(argv[1], command);
}

}  // namespace quorin
