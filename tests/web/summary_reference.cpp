// The summary the web page must show for a run, made natively: runs DUMP_TEXT (or the command
// named) in the current folder through the command line's own run_on_rom_file (its console lines
// are not shown) and prints the summary of the run in the page's names and words, with the
// checker's findings in the tables it read and UPDATE_TEXT's check of the new scripts, on standard
// output. Returns quorin-dump's exit status.
//
// Usage: summary_reference ROM [DUMP_TEXT|UPDATE_TEXT]
#include <cstdio>

#include "driver/command_line.h"
#include "driver/file_workspace.h"
#include "driver/run_context.h"
#include "driver/run_summary.h"
#include "driver/table_findings.h"
#include "io/file_io.h"
#include "web/web_front.h"

namespace {

class Discard final : public quorin::ByteSink {
 public:
  bool write(const uint8_t*, size_t) override { return true; }
};

}  // namespace

int main(int argc, char** argv) {
  quorin::Command command = quorin::Command::kDumpText;
  if ((argc != 2 && argc != 3) || (argc == 3 && !quorin::command_of(argv[2], command))) {
    std::fprintf(stderr, "usage: summary_reference ROM [DUMP_TEXT|UPDATE_TEXT]\n");
    return 2;
  }
  std::FILE* rom_file = quorin::open_rom_file(argv[1]);
  if (rom_file == nullptr) {
    std::fprintf(stderr, "summary_reference: cannot open %s\n", argv[1]);
    return 2;
  }
  Discard console;
  quorin::FileSink summary(stdout, true);
  static quorin::ToolContext context;
  const quorin::RunReport report =
      quorin::run_on_rom_file(context, command, 0, rom_file, console, console);
  // The tables the dump read, checked as the page checks them.
  quorin::SummaryExtras extras = quorin::web::page_extras(command);
  if (command == quorin::Command::kUpdateText) extras.checked = &context.check.digest;
  static quorin::TableFindingsContext check;
  static quorin::TableFindings findings[quorin::kJobCount];
  if (report.fatal == quorin::Fatal::kNone) {
    for (size_t i = 0; i < quorin::kJobCount; ++i) {
      if (report.table_missing[i]) continue;
      quorin::find_table_errors(check, quorin::kJobTables[i], findings[i]);
      extras.tables[i] = &findings[i];
    }
  }
  const bool shown = quorin::write_run_summary(report, quorin::web::kPageNames, summary, &extras);
  return shown ? quorin::exit_status(report) : 2;
}
