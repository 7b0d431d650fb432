#include "driver/check_job.h"

#include "check/carry.h"
#include "driver/placement.h"
#include "driver/script_names.h"

namespace quorin {

namespace {

// Reads the table file at path into t; false when there is none that can be read.
bool read_table(RunContext& ctx, Workspace& workspace, const char* path, InsertionTable& t) {
  ByteSource* source = workspace.open_table(path);
  if (source == nullptr) return false;
  insertion_begin(t);
  const FeedEnd end = feed_blocks(*source, ctx.read_block, [&](const uint8_t* bytes, size_t n) {
    insertion_feed(t, bytes, n);
    return true;
  });
  workspace.close_table();
  insertion_end(t);
  return end == FeedEnd::kEnd;
}

// The lines of the insertion table that start like an entry but are none: left out, and said so.
void report_bad_lines(ScriptWriter& out, const char* path, const InsertionTable& t,
                      ScriptCheckCounts& counts) {
  for (uint32_t i = 0; i < t.bad_count && i < kMaxBadLines; ++i) {
    begin_script_finding(out, path, t.bad[i].line, false);
    write_text(out,
               "this line starts like an entry but is none (KEY=TEXT, the key of 2, 4, 6 or 8 "
               "hexadecimal digits right before '='), so the check leaves it out; "
               "quorin-table-check tells more\n");
    ++counts.warnings;
  }
  if (t.bad_count > kMaxBadLines) {
    begin_script_finding(out, path, 0, false);
    write_text(out, "and more lines like that: run quorin-table-check on it\n");
    ++counts.warnings;
  }
}

}  // namespace

CheckTextReport run_check_text(RunContext& ctx, CheckContext& check, Workspace& workspace,
                               ByteSink& console) {
  CheckTextReport report{};
  read_rom_structure(ctx, check.strings, check.intro);
  script_begin(check.out, console);
  for (size_t i = 0; i < kJobCount; ++i) {
    const char* script_path = kJobScripts[i];
    char base[kFilePathSize];
    char review[kFilePathSize];
    if (!base_path(script_path, base, sizeof base) ||
        !review_path(script_path, review, sizeof review))
      continue;
    // The insertion table, or the dump's table read the other way.
    const char* table_name = nullptr;
    for (const char* path : kInsertionTablePaths[i]) {
      if (table_name == nullptr && read_table(ctx, workspace, path, check.table)) table_name = path;
    }
    const bool dump_read = read_table(ctx, workspace, kJobTables[i], check.dump);
    if (!dump_read) {
      insertion_begin(check.dump);
      insertion_end(check.dump);
    }
    if (table_name == nullptr) {
      table_name = kJobTables[i];
      report.table_is_dump[i] = true;
      if (!read_table(ctx, workspace, kJobTables[i], check.table)) {
        insertion_begin(check.table);
        insertion_end(check.table);
      }
    }
    ScriptCheckCounts& counts = report.counts[i];
    bool unreadable = false;
    TextFile* list = workspace.open_text(kReviewText, review, &unreadable);
    const uint32_t review_left = list != nullptr ? review_items(*list, nullptr) : 0;
    workspace.close_text(kReviewText);
    TextFile* script = workspace.open_text(kScriptText, script_path, &unreadable);
    TextFile* base_text = workspace.open_text(kBaseText, base, &unreadable);
    ScriptCheckInput input{};
    input.kind = kJobKinds[i];
    input.name = script_path;
    input.base_name = base;
    input.script = script;
    input.base = base_text;
    input.rom = i == 0 ? view_of(check.strings) : view_of(check.intro);
    input.rom_source = ctx.rom;
    input.table = &check.table;
    input.table_name = table_name;
    input.table_is_dump = report.table_is_dump[i];
    input.dump_table = &check.dump.table;
    input.review_left = review_left;
    ScriptCheckCounts table_counts{};
    if (!report.table_is_dump[i])
      report_bad_lines(check.out, table_name, check.table, table_counts);
    (void)check_script(check.check, input, check.out, counts);
    counts.errors += table_counts.errors;
    counts.warnings += table_counts.warnings;
    workspace.close_text(kScriptText);
    workspace.close_text(kBaseText);
  }
  (void)script_flush(check.out);
  return report;
}

}  // namespace quorin
