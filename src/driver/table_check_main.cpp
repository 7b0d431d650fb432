#include "driver/check_command_line.h"

#ifdef _WIN32
#include "driver/console.h"
#include "driver/unicode_names.h"
#endif

namespace {

// The checker on its arguments, with its context: megabytes, in static storage owned here.
int run(int argc, const char* const* argv) {
  static quorin::CheckRunContext context;
  return quorin::run_table_check(context, argc, argv);
}

#ifdef _WIN32
// A file to check is enough to do.
bool names_a_file(int argc, const char* const* /*argv*/) {
  return argc >= 2;
}

// The checker; started from Explorer (double-clicked, or tables dropped onto it), it then waits for
// a key before its window closes, after saying how it is used when it was given no file.
int run_in_any_window(int argc, const char* const* argv) {
  return quorin::run_in_any_window(argc, argv, run, names_a_file, quorin::kCheckExplorerHint);
}
#endif

}  // namespace

#ifdef _WIN32
// Windows passes the command line as UTF-16, which holds every name the file system allows;
// the checker takes it as UTF-8 (linked with -municode, which makes this the entry point).
int wmain(int argc, wchar_t** argv) {
  return quorin::run_on_utf8_arguments(argc, argv, run_in_any_window);
}
#else
int main(int argc, char** argv) {
  return run(argc, argv);
}
#endif
