#include "driver/command_line.h"

#ifdef _WIN32
#include "driver/console.h"
#include "driver/unicode_names.h"
#endif

namespace {

// The tool on its arguments, with its context: megabytes, in static storage owned here.
int run(int argc, const char* const* argv) {
  static quorin::ToolContext context;
  return quorin::run_command_line(context, argc, argv);
}

#ifdef _WIN32
// The tool; started from Explorer, it then says how it is used (unless it was given a whole
// command) and waits for a key before its window closes.
int run_in_any_window(int argc, const char* const* argv) {
  return quorin::run_in_any_window(argc, argv, run, quorin::is_dump_command,
                                   quorin::kExplorerUsageMessage);
}
#endif

}  // namespace

#ifdef _WIN32
// Windows passes the command line as UTF-16, which holds every name the file system allows;
// the tool takes it as UTF-8 (linked with -municode, which makes this the entry point).
int wmain(int argc, wchar_t** argv) {
  return quorin::run_on_utf8_arguments(argc, argv, run_in_any_window);
}
#else
int main(int argc, char** argv) {
  return run(argc, argv);
}
#endif
