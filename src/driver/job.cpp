#include "driver/job.h"

#include "driver/run_context.h"
#include "driver/script_header.h"
#include "io/text_line.h"
#include "rom/intro_dump.h"
#include "rom/pointer_dump.h"

namespace quorin {

namespace {

struct Job {
  const char* table_path;
  const char* script_path;
  void (*write_header)(ScriptWriter&);
  void (*dump)(DumpContext&);
};

constexpr Job kJobs[kJobCount] = {
    {kDumpTablePath, kMainScriptPath, write_main_header, dump_pointer_banks},
    {kIntroTablePath, kIntroScriptPath, write_intro_header, dump_fixed_blocks},
};

}  // namespace

const char* fatal_message(Fatal fatal) {
  switch (fatal) {
    case Fatal::kNone:
      return nullptr;
    case Fatal::kNoRomArgs:
      return kNoRomArgsMessage;
    case Fatal::kNoRomFile:
      return kNoRomFileMessage;
    case Fatal::kNoTextDir:
      return kNoTextDirMessage;
    case Fatal::kWriteFailed:
      return kWriteFailedMessage;
  }
  return nullptr;
}

int exit_status(Fatal fatal) {
  return fatal == Fatal::kNone ? kExitSuccess : kExitFailure;
}

int report_fatal(ByteSink& errors, Fatal fatal) {
  const char* message = fatal_message(fatal);
  if (message != nullptr) {
    TextLine line{};
    line_text(line, message);
    // Nothing is left to report a failing error stream to; the status still tells.
    (void)send_line(errors, line);
  }
  return exit_status(fatal);
}

namespace {

void report_unreadable_table(RunContext& ctx, const char* path) {
  TextLine line{};
  line_text(line, "\nTable file not found: ");
  line_text(line, path);
  (void)send_line(*ctx.console, line);
}

// "\nWARNING - not a whole ROM: it ends at SSSSSS, the last text bank at 050000".
void report_short_rom(RunContext& ctx, uint64_t size) {
  constexpr int kOffsetDigits = 6;
  TextLine line{};
  line_text(line, "\nWARNING - not a whole ROM: it ends at ");
  line_hex(line, static_cast<uint32_t>(size), kOffsetDigits);
  line_text(line, ", the last text bank at ");
  line_hex(line, kWholeRomSize, kOffsetDigits);
  (void)send_line(*ctx.console, line);
}

// "\nThe earlier text//script.txt differs: kept as text//script.1.txt".
void report_kept_script(RunContext& ctx, const char* path, const char* kept) {
  TextLine line{};
  line_text(line, "\nThe earlier ");
  line_text(line, path);
  line_text(line, " differs: kept as ");
  line_text(line, kept);
  (void)send_line(*ctx.console, line);
}

}  // namespace

bool load_table(RunContext& ctx, Workspace& workspace, const char* path) {
  ByteSource* source = workspace.open_table(path);
  if (source == nullptr) {
    report_unreadable_table(ctx, path);
    return false;
  }
  // Only a table that can be read replaces the one in force: the first block read (or the end of
  // an empty file) begins the load.
  bool begun = false;
  const FeedEnd end = feed_blocks(*source, ctx.read_block, [&](const uint8_t* bytes, size_t n) {
    if (!begun) table_load_begin(ctx.loader, ctx.table);
    begun = true;
    table_load_feed(ctx.loader, bytes, n);
    return true;
  });
  workspace.close_table();
  if (end != FeedEnd::kEnd) {
    // A table already replaced keeps the whole lines read, not the one cut short.
    report_unreadable_table(ctx, path);
    return false;
  }
  if (!begun) table_load_begin(ctx.loader, ctx.table);
  table_load_end(ctx.loader);
  return true;
}

namespace {

// Ends the run on a fatal error, noting it in the report.
RunReport& stop(RunContext& ctx, RunReport& report, ByteSink& errors, Fatal fatal) {
  report.fatal = fatal;
  report.faults = ctx.faults;
  (void)report_fatal(errors, fatal);
  return report;
}

}  // namespace

RunReport run_dump_text(RunContext& ctx, Workspace& workspace, ByteSink& errors) {
  RunReport report{};
  ctx.faults = 0;
  report.rom_size = ctx.rom->size();
  if (report.rom_size < kWholeRomSize) report_short_rom(ctx, report.rom_size);
  for (size_t i = 0; i < kJobCount; ++i) {
    const Job& job = kJobs[i];
    report.table_missing[i] = !load_table(ctx, workspace, job.table_path);
    ByteSink* sink = workspace.create_script(job.script_path);
    if (sink == nullptr) return stop(ctx, report, errors, Fatal::kNoTextDir);
    script_begin(ctx.script, *sink);
    job.write_header(ctx.script);
    job.dump(ctx);
    if (!script_flush(ctx.script)) {
      workspace.discard_script();
      return stop(ctx, report, errors, Fatal::kWriteFailed);
    }
    if (!workspace.close_script(report.kept[i]))
      return stop(ctx, report, errors, Fatal::kWriteFailed);
    report.script_written[i] = true;
    if (report.kept[i].path[0] != '\0')
      report_kept_script(ctx, job.script_path, report.kept[i].path);
  }
  report.faults = ctx.faults;
  return report;
}

}  // namespace quorin
