// The summary the web page must show for a run, made natively: runs DUMP_TEXT in the current folder
// as quorin-dump does (its console lines are not shown) and prints the summary of the run in the
// page's names on standard output. Returns quorin-dump's exit status.
//
// Usage: summary_reference ROM
#include <cstdio>

#include "driver/context.h"
#include "driver/file_workspace.h"
#include "driver/job.h"
#include "driver/run_summary.h"
#include "io/file_io.h"
#include "web/web_front.h"

namespace {

using namespace quorin;

class Discard final : public ByteSink {
 public:
  bool write(const uint8_t*, size_t) override { return true; }
};

// Static, as in the tool: the context is megabytes.
DumpContext g_context;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: summary_reference ROM\n");
    return 2;
  }
  std::FILE* rom_file = open_rom_file(argv[1]);
  if (rom_file == nullptr) {
    std::fprintf(stderr, "summary_reference: cannot open %s\n", argv[1]);
    return 2;
  }
  FileRom rom(rom_file);
  FileWorkspace workspace;
  Discard console;
  FileSink summary(stdout, true);
  g_context.rom = &rom;
  g_context.console = &console;
  const int status = run_dump_text(g_context, workspace, console);
  const bool shown = write_run_summary(g_context.report, web::kPageNames, summary);
  // The ROM was only read: closing it cannot lose anything.
  (void)std::fclose(rom_file);
  return shown ? status : 2;
}
