#include "driver/check_command_line.h"

#ifdef _WIN32
#include "driver/unicode_names.h"

// Windows passes the command line as UTF-16, which holds every name the file system allows;
// the checker takes it as UTF-8 (linked with -municode, which makes this the entry point).
int wmain(int argc, wchar_t** argv) {
  return quorin::run_on_utf8_arguments(argc, argv, quorin::run_table_check);
}
#else
int main(int argc, char** argv) {
  return quorin::run_table_check(argc, argv);
}
#endif
