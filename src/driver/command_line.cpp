#include "driver/command_line.h"

#include <cstdio>
#include <cstring>

#include "driver/console.h"
#include "driver/file_workspace.h"
#include "driver/job.h"
#include "driver/run_context.h"

namespace quorin {

namespace {

// Static: the table and the window are far too large for the stack.
RunContext g_context;

}  // namespace

int dump_rom_file(std::FILE* rom_file, ByteSink& console, ByteSink& errors) {
  FileRom rom(rom_file);
  FileWorkspace workspace;
  g_context.rom = &rom;
  g_context.console = &console;
  const int status = run_dump_text(g_context, workspace, errors);
  // The ROM was only read: closing it cannot lose anything.
  (void)std::fclose(rom_file);
  return status;
}

const RunReport& last_run_report() {
  return g_context.report;
}

int run_command_line(int argc, const char* const* argv) {
  use_binary_console();
  FileSink console(stdout, true);
  FileSink errors(stderr, true);
  if (argc < 2) return report_fatal(errors, kNoRomArgsMessage);
  std::FILE* rom_file = argc >= 3 ? open_rom_file(argv[2]) : nullptr;
  if (rom_file == nullptr) return report_fatal(errors, kNoRomFileMessage);
  if (std::strcmp(argv[1], kDumpTextKeyword) != 0) {
    (void)std::fclose(rom_file);
    return kExitSuccess;
  }
  return dump_rom_file(rom_file, console, errors);
}

bool is_dump_command(int argc, const char* const* argv) {
  return argc >= 3 && std::strcmp(argv[1], kDumpTextKeyword) == 0;
}

}  // namespace quorin
