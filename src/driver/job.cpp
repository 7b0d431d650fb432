#include "driver/job.h"

#include "driver/placement.h"
#include "driver/run_context.h"
#include "driver/script_header.h"
#include "driver/workspace.h"
#include "io/text_line.h"
#include "rom/intro_dump.h"
#include "rom/pointer_dump.h"

namespace quorin {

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
    case Fatal::kRefused:
      return nullptr;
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

uint64_t warn_short_rom(RunContext& ctx) {
  const uint64_t size = ctx.rom->size();
  if (size < kWholeRomSize) {
    // "\nWARNING - not a whole ROM: it ends at SSSSSS, the last text bank at 050000".
    constexpr int kOffsetDigits = 6;
    TextLine line{};
    line_text(line, "\nWARNING - not a whole ROM: it ends at ");
    line_hex(line, static_cast<uint32_t>(size), kOffsetDigits);
    line_text(line, ", the last text bank at ");
    line_hex(line, kWholeRomSize, kOffsetDigits);
    (void)send_line(*ctx.console, line);
  }
  return size;
}

void report_kept_script(ByteSink& console, const char* path, const char* kept) {
  TextLine line{};
  line_text(line, "\nThe earlier ");
  line_text(line, path);
  line_text(line, " differs: kept as ");
  line_text(line, kept);
  (void)send_line(console, line);
}

bool dump_job(RunContext& ctx, size_t job, ByteSink& sink) {
  script_begin(ctx.script, sink);
  if (job == 0) {
    write_main_header(ctx.script);
    dump_pointer_banks(ctx);
  } else {
    write_intro_header(ctx.script);
    dump_fixed_blocks(ctx);
  }
  return script_flush(ctx.script);
}

RunReport& stop_run(RunContext& ctx, RunReport& report, ByteSink& errors, Fatal fatal) {
  report.fatal = fatal;
  report.faults = ctx.faults;
  (void)report_fatal(errors, fatal);
  return report;
}

RunReport run_dump_text(RunContext& ctx, Workspace& workspace, ByteSink& errors) {
  RunReport report{};
  ctx.faults = 0;
  report.rom_size = warn_short_rom(ctx);
  KeptSet set{};
  for (size_t i = 0; i < kJobCount; ++i) {
    const char* script = kJobScripts[i];
    report.table_missing[i] = !load_table(ctx, workspace, kJobTables[i]);
    ByteSink* sink = workspace.create_new(kScriptNew, script);
    if (sink == nullptr) return stop_run(ctx, report, errors, Fatal::kNoTextDir);
    if (!dump_job(ctx, i, *sink)) {
      workspace.drop_new(kScriptNew);
      return stop_run(ctx, report, errors, Fatal::kWriteFailed);
    }
    // The new bytes reach the disk before they take an earlier script's place, so that a power cut
    // cannot leave that name on a file whose bytes never arrived. With no earlier script there is
    // nothing to lose, and the sync (a large script's slowest step) is spared.
    const bool earlier = workspace.kind_of(script) == PathKind::kRegular;
    if (!workspace.finish_new(kScriptNew, earlier)) {
      workspace.drop_new(kScriptNew);
      return stop_run(ctx, report, errors, Fatal::kWriteFailed);
    }
    if (!place_script(workspace, script, false, set, report.kept[i]))
      return stop_run(ctx, report, errors, Fatal::kWriteFailed);
    report.script_written[i] = true;
    if (report.kept[i].path[0] != '\0')
      report_kept_script(*ctx.console, script, report.kept[i].path);
  }
  report.faults = ctx.faults;
  return report;
}

}  // namespace quorin
