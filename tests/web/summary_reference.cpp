// The summary the web page must show for a run, made natively: runs DUMP_TEXT in the current folder
// through the command line's own dump_rom_file (its console lines are not shown) and prints the
// summary of the run in the page's names and words, with the checker's findings in the tables it
// read, on standard output. Returns quorin-dump's exit status.
//
// Usage: summary_reference ROM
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
  if (argc != 2) {
    std::fprintf(stderr, "usage: summary_reference ROM\n");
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
  const quorin::RunReport report = quorin::dump_rom_file(context, rom_file, console, console);
  // The tables the dump read, checked as the page checks them.
  quorin::SummaryExtras extras = quorin::web::kPageExtras;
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
