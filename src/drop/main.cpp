#include "driver/command_line.h"
#include "driver/unicode_names.h"
#include "drop/drop_target.h"

namespace {

// The drop target on its arguments, with the dump's context: megabytes, in static storage owned
// here.
int run(int argc, const char* const* argv) {
  static quorin::ToolContext context;
  return quorin::run_drop_target(context, argc, argv);
}

}  // namespace

// Explorer passes the dropped file's path as UTF-16 on the command line, without the command
// processor: every name Windows allows arrives whole (linked with -municode, which makes this the
// entry point).
int wmain(int argc, wchar_t** argv) {
  return quorin::run_on_utf8_arguments(argc, argv, run);
}
