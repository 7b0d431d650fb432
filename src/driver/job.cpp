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

int report_fatal(ByteSink& errors, const char* message) {
  TextLine line{};
  line_text(line, message);
  // Nothing is left to report a failing error stream to; the status still tells.
  (void)send_line(errors, line);
  return kExitFailure;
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
  long got = source != nullptr ? source->read(ctx.read_buffer, kReadBufferSize) : -1;
  if (got < 0) {
    if (source != nullptr) workspace.close_table();
    report_unreadable_table(ctx, path);
    return false;
  }
  // Only a table that can be read replaces the one in force.
  table_load_begin(ctx.loader, ctx.table);
  while (got > 0) {
    table_load_feed(ctx.loader, ctx.read_buffer, static_cast<size_t>(got));
    got = source->read(ctx.read_buffer, kReadBufferSize);
  }
  const bool whole = got == 0;
  if (whole) {
    table_load_end(ctx.loader);
  } else {
    // The table is already replaced: it keeps the whole lines read, not the one cut short.
    report_unreadable_table(ctx, path);
  }
  workspace.close_table();
  return whole;
}

namespace {

// Ends the run on a fatal error, noting it in the report.
int stop(RunContext& ctx, ByteSink& errors, const char* message) {
  ctx.report.fatal = message;
  ctx.report.faults = ctx.faults;
  return report_fatal(errors, message);
}

}  // namespace

int run_dump_text(RunContext& ctx, Workspace& workspace, ByteSink& errors) {
  RunReport& report = ctx.report;
  report = RunReport{};
  ctx.faults = 0;
  report.rom_size = ctx.rom->size();
  if (report.rom_size < kWholeRomSize) report_short_rom(ctx, report.rom_size);
  for (size_t i = 0; i < kJobCount; ++i) {
    const Job& job = kJobs[i];
    report.table_missing[i] = !load_table(ctx, workspace, job.table_path);
    ByteSink* sink = workspace.create_script(job.script_path);
    if (sink == nullptr) return stop(ctx, errors, kNoTextDirMessage);
    script_begin(ctx.script, *sink);
    job.write_header(ctx.script);
    job.dump(ctx);
    if (!script_flush(ctx.script)) {
      workspace.discard_script();
      return stop(ctx, errors, kWriteFailedMessage);
    }
    if (!workspace.close_script(report.kept[i])) return stop(ctx, errors, kWriteFailedMessage);
    report.script_written[i] = true;
    if (report.kept[i].path[0] != '\0')
      report_kept_script(ctx, job.script_path, report.kept[i].path);
  }
  report.faults = ctx.faults;
  return kExitSuccess;
}

}  // namespace quorin
