#include "driver/check_command_line.h"

#ifdef _WIN32
#include <cstdio>

#include "driver/console.h"
#include "driver/unicode_names.h"
#include "io/file_io.h"

namespace {

// The checker; in a window of its own, which closes as it ends (double-clicked, or tables dropped
// onto it), it then waits for a key, after saying how it is used when it was given no file.
int run_in_any_window(int argc, const char* const* argv) {
  const int status = quorin::run_table_check(argc, argv);
  quorin::FileSink console(stdout, true);
  quorin::end_in_own_window(console, argc < 2, quorin::kCheckExplorerHint);
  return status;
}

}  // namespace

// Windows passes the command line as UTF-16, which holds every name the file system allows;
// the checker takes it as UTF-8 (linked with -municode, which makes this the entry point).
int wmain(int argc, wchar_t** argv) {
  return quorin::run_on_utf8_arguments(argc, argv, run_in_any_window);
}
#else
int main(int argc, char** argv) {
  return quorin::run_table_check(argc, argv);
}
#endif
