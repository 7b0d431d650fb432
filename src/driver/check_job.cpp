#include "driver/check_job.h"

#include <cstring>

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

void DigestSink::begin_job(size_t job) {
  job_ = job;
  size_ = 0;
  digest_.errors_shown[job] = 0;
  digest_.progress[job][0] = '\0';
}

bool DigestSink::write(const uint8_t* data, size_t n) {
  constexpr char kError[] = ": error: ";
  for (size_t i = 0; i < n; ++i) {
    const auto c = static_cast<char>(data[i]);
    if (c == '\r') continue;
    if (c != '\n') {
      // A longer line is cut: the summary shows where it is, the check tells it whole.
      if (size_ + 1 < kDigestLineMax) line_[size_++] = c;
      continue;
    }
    line_[size_] = '\0';
    // The check's last line for a script is its line of progress.
    std::memcpy(digest_.progress[job_], line_, size_ + 1);
    uint32_t& shown = digest_.errors_shown[job_];
    if (shown < kScriptErrorsShownMax && std::strstr(line_, kError) != nullptr)
      std::memcpy(digest_.errors[job_][shown++], line_, size_ + 1);
    size_ = 0;
  }
  return true;
}

void check_job(RunContext& ctx, CheckContext& check, Workspace& workspace, size_t job,
               ScriptWriter& out, CheckTextReport& report, const Alignment* laid) {
  const char* script_path = kJobScripts[job];
  char base[kFilePathSize];
  char review[kFilePathSize];
  if (!base_path(script_path, base, sizeof base) ||
      !review_path(script_path, review, sizeof review))
    return;
  // The insertion table, or the dump's table read the other way.
  const char* table_name = nullptr;
  for (const char* path : kInsertionTablePaths[job]) {
    if (table_name == nullptr && read_table(ctx, workspace, path, check.table)) table_name = path;
  }
  if (!read_table(ctx, workspace, kJobTables[job], check.dump)) {
    insertion_begin(check.dump);
    insertion_end(check.dump);
  }
  // Without an insertion table, the dump's table, just read, writes the text back.
  const InsertionTable* table = &check.table;
  if (table_name == nullptr) {
    table_name = kJobTables[job];
    report.table_is_dump[job] = true;
    table = &check.dump;
  }
  ScriptCheckCounts& counts = report.counts[job];
  bool unreadable = false;
  TextFile* list = workspace.open_text(kReviewText, review, &unreadable);
  const uint32_t review_left = list != nullptr ? review_items(*list, nullptr) : 0;
  workspace.close_text(kReviewText);
  ScriptCheckInput input{};
  input.kind = kJobKinds[job];
  input.name = script_path;
  input.base_name = base;
  input.script = workspace.open_text(kScriptText, script_path, &unreadable);
  input.base = workspace.open_text(kBaseText, base, &unreadable);
  input.rom = job == 0 ? view_of(check.strings) : view_of(check.intro);
  input.rom_source = ctx.rom;
  input.table = table;
  input.table_name = table_name;
  input.table_is_dump = report.table_is_dump[job];
  input.dump_table = &check.dump.table;
  input.review_left = review_left;
  input.laid = laid;
  ScriptCheckCounts table_counts{};
  if (!report.table_is_dump[job]) report_bad_lines(out, table_name, *table, table_counts);
  (void)check_script(check.check, input, out, counts);
  counts.errors += table_counts.errors;
  counts.warnings += table_counts.warnings;
  workspace.close_text(kScriptText);
  workspace.close_text(kBaseText);
}

CheckTextReport run_check_text(RunContext& ctx, CheckContext& check, Workspace& workspace,
                               ByteSink& console) {
  CheckTextReport report{};
  read_rom_structure(ctx, check.strings, check.intro);
  script_begin(check.out, console);
  for (size_t i = 0; i < kJobCount; ++i)
    check_job(ctx, check, workspace, i, check.out, report);
  (void)script_flush(check.out);
  return report;
}

}  // namespace quorin
