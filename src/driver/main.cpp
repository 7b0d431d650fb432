#include "driver/command_line.h"

#ifdef _WIN32
#include "driver/unicode_names.h"

namespace {

// Static: as large as the longest command line.
quorin::Utf8Arguments g_arguments;

}  // namespace

// Windows passes the command line as UTF-16, which holds every name the file system allows;
// the tool takes it as UTF-8 (linked with -municode, which makes this the entry point).
int wmain(int argc, wchar_t** argv) {
  const int count = quorin::utf8_arguments(argc, argv, g_arguments);
  return quorin::run_command_line(count, g_arguments.words);
}
#else
int main(int argc, char** argv) {
  return quorin::run_command_line(argc, argv);
}
#endif
