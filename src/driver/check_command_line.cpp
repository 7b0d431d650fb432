#include "driver/check_command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "check/table_check.h"
#include "driver/console.h"
#include "driver/file_workspace.h"
#include "io/file_io.h"
#include "io/script_writer.h"
#include "io/text_line.h"

namespace quorin {

namespace {

// Table files are read in blocks of this size.
constexpr size_t kCheckReadSize = size_t{1} << 16;

// The usage text goes out as one line; its two line breaks take a byte more each.
static_assert(sizeof kCheckUsageMessage + 2 <= kTextLineSize);

// Static: the check holds two character tables, far too large for the stack.
TableCheck g_check;
ScriptWriter g_report;
uint8_t g_read_buffer[kCheckReadSize];

// Writes text without its terminator; returns what the sink returned.
bool write_literal(ByteSink& sink, const char* text) {
  return sink.write(reinterpret_cast<const uint8_t*>(text), std::strlen(text));
}

// Writes "PATH: error: " and the pieces of TEXT (nullptr ends them early), then a line break, to
// the error stream; returns false when it failed.
bool report_trouble(ByteSink& errors, const char* path, const char* text,
                    const char* reason = nullptr, const char* advice = nullptr) {
  bool ok = write_literal(errors, path);
  ok = write_literal(errors, ": error: ") && ok;
  ok = write_literal(errors, text) && ok;
  if (reason != nullptr) ok = write_literal(errors, reason) && ok;
  if (advice != nullptr) ok = write_literal(errors, advice) && ok;
  constexpr uint8_t kLineBreak[] = {'\r', '\n'};
  return errors.write(kLineBreak, sizeof kLineBreak) && ok;
}

bool is_help_argument(const char* argument) {
  for (const char* help : kCheckHelpArguments) {
    if (std::strcmp(argument, help) == 0) return true;
  }
  return false;
}

// Checks one file; returns its exit status on its own.
int check_file(const char* path, ByteSink& errors) {
  int system_error = 0;
  std::FILE* file = open_readable_file(path, &system_error);
  if (file == nullptr) {
    (void)report_unopenable(errors, path, system_error);
    return kCheckTrouble;
  }
  FileSource source(file);
  check_begin(g_check, path, g_report);
  long got = source.read(g_read_buffer, kCheckReadSize);
  while (got > 0) {
    check_feed(g_check, g_read_buffer, static_cast<size_t>(got));
    got = source.read(g_read_buffer, kCheckReadSize);
  }
  // The file was only read: closing it cannot lose anything.
  (void)std::fclose(file);
  if (got < 0) {
    // What was found before the failure is shown first, as it came before it.
    (void)script_flush(g_report);
    (void)report_trouble(errors, path,
                         "reading this file failed part-way, so it was not checked to its end; "
                         "check the disk or copy the file elsewhere and try again");
    return kCheckTrouble;
  }
  const CheckCounts counts = check_end(g_check);
  if (!script_flush(g_report)) return kCheckTrouble;
  return check_status(counts);
}

}  // namespace

bool report_unopenable(ByteSink& errors, const char* path, int system_error) {
  // A name that leads nowhere, or to a folder: the name is what to check.
  if (system_error == ENOENT || system_error == ENOTDIR || system_error == EISDIR)
    return report_trouble(errors, path,
                          "this file cannot be opened; check its name and that it is a file, not "
                          "a folder");
  // Anything else (no permission, a failing disk): the system's own words say why.
  return report_trouble(errors, path, "this file cannot be read: ", std::strerror(system_error),
                        "; check that you are allowed to read it, or copy it to a folder of your "
                        "own and check the copy");
}

int run_table_check(int argc, const char* const* argv) {
  use_binary_console();
  FileSink console(stdout, true);
  FileSink errors(stderr, true);
  bool help = false;
  for (int i = 1; i < argc; ++i)
    help = help || is_help_argument(argv[i]);
  if (argc < 2 || help) {
    TextLine usage{};
    line_text(usage, kCheckUsageMessage);
    // Nothing is left to report a failing stream to; the status still tells.
    (void)send_line(help ? console : errors, usage);
    return help ? kCheckClean : kCheckTrouble;
  }
  script_begin(g_report, console);
  int status = kCheckClean;
  for (int i = 1; i < argc; ++i) {
    const int file_status = check_file(argv[i], errors);
    if (file_status > status) status = file_status;
  }
  return status;
}

}  // namespace quorin
