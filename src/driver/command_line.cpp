#include "driver/command_line.h"

#include <cstdio>
#include <cstring>

#include "driver/console.h"
#include "driver/file_workspace.h"
#include "driver/job.h"
#include "driver/run_context.h"

namespace quorin {

RunReport dump_rom_file(RunContext& ctx, std::FILE* rom_file, ByteSink& console, ByteSink& errors) {
  FileRom rom(rom_file);
  FileWorkspace workspace;
  ctx.rom = &rom;
  ctx.console = &console;
  const RunReport report = run_dump_text(ctx, workspace, errors);
  ctx.rom = nullptr;
  // The ROM was only read: closing it cannot lose anything.
  (void)std::fclose(rom_file);
  return report;
}

int run_command_line(RunContext& ctx, int argc, const char* const* argv) {
  use_binary_console();
  FileSink console(stdout, true);
  FileSink errors(stderr, true);
  if (argc < 2) return report_fatal(errors, Fatal::kNoRomArgs);
  std::FILE* rom_file = argc >= 3 ? open_rom_file(argv[2]) : nullptr;
  if (rom_file == nullptr) return report_fatal(errors, Fatal::kNoRomFile);
  if (std::strcmp(argv[1], kDumpTextKeyword) != 0) {
    (void)std::fclose(rom_file);
    return kExitSuccess;
  }
  return exit_status(dump_rom_file(ctx, rom_file, console, errors));
}

bool is_dump_command(int argc, const char* const* argv) {
  return argc >= 3 && std::strcmp(argv[1], kDumpTextKeyword) == 0;
}

}  // namespace quorin
