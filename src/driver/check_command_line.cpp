#include "driver/check_command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "driver/console.h"
#include "driver/file_workspace.h"
#include "io/file_io.h"
#include "io/text_line.h"

namespace quorin {

namespace {

// The usage text goes out as one line; its two line breaks take a byte more each.
static_assert(sizeof kCheckUsageMessage + 2 <= kTextLineSize);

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

// Checks one file; returns its exit status on its own. *shown says whether a file's findings were
// shown before: in a window's form an empty line then comes first.
int check_file(CheckRunContext& ctx, const char* path, ReportForm form, bool* shown,
               ByteSink& errors) {
  int system_error = 0;
  std::FILE* file = open_readable_file(path, &system_error);
  if (file == nullptr) {
    (void)report_unopenable(errors, path, system_error);
    return kCheckTrouble;
  }
  FileSource source(file);
  if (form == ReportForm::kWindow && *shown) write_line_break(ctx.report);
  *shown = true;
  check_begin(ctx.check, path, ctx.report, form);
  const FeedEnd end = feed_blocks(source, ctx.read_block, [&](const uint8_t* bytes, size_t n) {
    check_feed(ctx.check, bytes, n);
    return true;
  });
  // The file was only read: closing it cannot lose anything.
  (void)std::fclose(file);
  if (end != FeedEnd::kEnd) {
    // What was found before the failure is shown first, as it came before it.
    (void)script_flush(ctx.report);
    (void)report_trouble(errors, path,
                         "reading this file failed part-way, so it was not checked to its end; "
                         "check the disk or copy the file elsewhere and try again");
    return kCheckTrouble;
  }
  const CheckCounts counts = check_end(ctx.check);
  if (!script_flush(ctx.report)) return kCheckTrouble;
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

int run_table_check(CheckRunContext& ctx, int argc, const char* const* argv) {
  use_binary_console();
  ConsoleSink console(stdout);
  ConsoleSink errors(stderr);
  // In a window of its own, a person reads the findings there, not an editor.
  return check_files(ctx, argc, argv, has_own_console() ? ReportForm::kWindow : ReportForm::kLines,
                     console, errors);
}

int check_files(CheckRunContext& ctx, int argc, const char* const* argv, ReportForm form,
                ByteSink& console, ByteSink& errors) {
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
  script_begin(ctx.report, console);
  int status = kCheckClean;
  bool shown = false;
  for (int i = 1; i < argc; ++i) {
    const int file_status = check_file(ctx, argv[i], form, &shown, errors);
    if (file_status > status) status = file_status;
  }
  return status;
}

}  // namespace quorin
