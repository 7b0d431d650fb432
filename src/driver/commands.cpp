/*
 * Maps a command-line keyword to a Command and runs that command's job sequence over a ROM, a
 * workspace and the shared contexts. run_command points the run context at the ROM and the console
 * for the length of the run, then clears the ROM pointer.
 */
#include "driver/commands.h"

#include <cstring>

namespace quorin {

bool command_of(const char* keyword, Command& command) {
  if (std::strcmp(keyword, kDumpTextKeyword) == 0) {
    command = Command::kDumpText;
  } else if (std::strcmp(keyword, kUpdateTextKeyword) == 0) {
    command = Command::kUpdateText;
  } else if (std::strcmp(keyword, kBaseTextKeyword) == 0) {
    command = Command::kBaseText;
  } else if (std::strcmp(keyword, kCheckTextKeyword) == 0) {
    command = Command::kCheckText;
  } else {
    return false;
  }
  return true;
}

RunReport run_command(RunContext& ctx, UpdateContext& update, CheckContext& check, Command command,
                      uint32_t set, RomSource& rom, Workspace& workspace, ByteSink& console,
                      ByteSink& errors) {
  // The jobs reach the ROM and the console through ctx.
  ctx.rom = &rom;
  ctx.console = &console;
  RunReport report{};
  switch (command) {
    case Command::kDumpText:
      report = run_dump_text(ctx, workspace, errors);
      break;
    case Command::kUpdateText: {
      char date[32];
      update_date(date);
      // Only UPDATE_TEXT takes a date, written by update_date into this buffer, and the check
      // context.
      report = run_update_text(ctx, update, workspace, errors, set, date, &check);
      break;
    }
    case Command::kBaseText:
      report = run_base_text(ctx, update, workspace, errors);
      break;
    case Command::kCheckText:
      report.checked = run_check_text(ctx, check, workspace, console);
      // check_run marks that the report's checked part holds CHECK_TEXT's findings.
      report.check_run = true;
      break;
  }
  // ctx keeps no pointer to the caller's ROM past this call.
  ctx.rom = nullptr;
  return report;
}

}  // namespace quorin
