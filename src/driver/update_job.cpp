#include "driver/update_job.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "driver/check_job.h"
#include "driver/placement.h"
#include "driver/script_names.h"
#include "io/numbers.h"
#include "io/text_line.h"

namespace quorin {

namespace {

// A refusal or a console line: long paths fit.
using Message = Text<1024>;

// Appends a count with a comma between each three digits, as "2,400".
void put_count(TextBuffer& line, uint64_t value) {
  uint8_t digits[kMaxGroupedDigits];
  const auto n = static_cast<size_t>(put_grouped_decimal(digits, value) - digits);
  line_bytes(line, reinterpret_cast<const char*>(digits), n);
}

// "N string" or "N strings" (lines for the intro).
void put_units(TextBuffer& line, uint64_t n, ScriptKind kind, const char* before = " ") {
  put_count(line, n);
  line_text(line, before);
  const bool one = n == 1;
  line_text(line,
            kind == ScriptKind::kMain ? (one ? "string" : "strings") : (one ? "line" : "lines"));
}

// Writes "ERROR - " and the message, then a line break, to errors.
void refuse(ByteSink& errors, const Message& message) {
  Message line;
  line_text(line, "ERROR - ");
  line_bytes(line, message.bytes, message.length);
  line_text(line, "\n");
  // Nothing is left to report a failing error stream to; the status still tells.
  (void)send_line(errors, line);
}

// The paths of a job's files.
struct JobFiles {
  const char* script;
  char base[kFilePathSize];
  char review[kFilePathSize];
  char kept_script[kFilePathSize];  // with a set number: the kept copy to carry from
  char kept_base[kFilePathSize];
};

bool job_files(size_t job, uint32_t set, JobFiles& files) {
  files.script = kJobScripts[job];
  files.kept_script[0] = '\0';
  files.kept_base[0] = '\0';
  return base_path(files.script, files.base, sizeof files.base) &&
         review_path(files.script, files.review, sizeof files.review) &&
         (set == 0 ||
          (kept_script_path(files.script, set, files.kept_script, sizeof files.kept_script) &&
           kept_base_path(files.script, set, files.kept_base, sizeof files.kept_base)));
}

// Says why a script cannot be read against its base, and what to do.
void refuse_alignment(ByteSink& errors, const Alignment& a, const char* script, const char* base) {
  Message m;
  switch (a.trouble) {
    case AlignTrouble::kNone:
      return;
    case AlignTrouble::kBaseUnreadable:
      line_text(m, base);
      line_text(m, " cannot be read: check that you may read it, then run UPDATE_TEXT again");
      break;
    case AlignTrouble::kBaseNotADump:
      line_text(m, base);
      line_text(m, " is not a dump of quorin-dump from line ");
      line_unsigned(m, a.trouble_line);
      line_text(m,
                " on: make it anew with BASE_TEXT and the tables your translation started from, "
                "then run UPDATE_TEXT again");
      break;
    case AlignTrouble::kScriptUnreadable:
      line_text(m, script);
      line_text(m, " cannot be read: check that you may read it, then run UPDATE_TEXT again");
      break;
    case AlignTrouble::kOtherStructure:
      line_text(m, script);
      line_text(m, " does not follow ");
      line_text(m, base);
      line_text(m,
                ": its heads and trailers are not those of that dump (another ROM's dump, or "
                "another file). Make the base anew with BASE_TEXT, with the ROM and the tables "
                "your translation started from, then run UPDATE_TEXT again");
      break;
    case AlignTrouble::kEncoding:
      line_text(m, script);
      line_text(m, ":");
      line_unsigned(m, a.trouble_line);
      line_text(m, " is not in the encoding of ");
      line_text(m, base);
      line_text(m, a.base_utf8 ? " (UTF-8)" : "");
      line_text(m,
                ": save the script in that encoding in your editor (as UTF-8: \"UTF-8\", not "
                "\"ANSI\" or \"Western\"), then run UPDATE_TEXT again");
      break;
  }
  refuse(errors, m);
}

// Lays the script against its base for one job (from the kept set when kept). False after
// refusing.
bool prepare(UpdateContext& update, Workspace& workspace, ByteSink& errors, size_t job,
             const JobFiles& files, bool kept) {
  Alignment& a = kept ? update.kept[job] : update.current[job];
  if (kJobKinds[job] == ScriptKind::kMain) {
    align_begin(a, kept ? update.kept_strings : update.strings, ScriptKind::kMain);
  } else {
    align_begin(a, kept ? update.kept_intro : update.intro, ScriptKind::kIntro);
  }
  const char* script = kept ? files.kept_script : files.script;
  const char* base = kept ? files.kept_base : files.base;
  bool unreadable = false;
  if (kept && workspace.kind_of(script) == PathKind::kAbsent &&
      workspace.kind_of(base) == PathKind::kAbsent)
    return true;  // the set holds nothing of this script: nothing to carry from it
  TextFile* base_text = workspace.open_text(kBaseText, base, &unreadable);
  if (base_text == nullptr) {
    Message m;
    line_text(m, base);
    if (unreadable) {
      line_text(m, " cannot be read: check that you may read it, then run UPDATE_TEXT again");
    } else if (kept) {
      line_text(m, " is not there: UPDATE_TEXT with a set number carries from ");
      line_text(m, script);
      line_text(m, " with its base, and without it cannot tell what was translated there");
    } else {
      line_text(m,
                " is not there: UPDATE_TEXT needs the dump your translation started from. Run "
                "BASE_TEXT with the ROM and the tables your translation started from, then "
                "UPDATE_TEXT again");
    }
    refuse(errors, m);
    return false;
  }
  TextFile* script_text = workspace.open_text(kScriptText, script, &unreadable);
  if (script_text == nullptr && (unreadable || kept)) {
    Message m;
    line_text(m, script);
    line_text(m, unreadable ? " cannot be read: check that you may read it, then run UPDATE_TEXT "
                              "again"
                            : " is not there: give the number of a kept set that has it");
    refuse(errors, m);
    return false;
  }
  const bool aligned = align_script(a, update.align, *base_text, script_text);
  workspace.close_text(kBaseText);
  workspace.close_text(kScriptText);
  if (!aligned) refuse_alignment(errors, a, script, base);
  return aligned;
}

// "\nUPDATE text//script.txt: 40 translated strings carried, 8 of them to review
// (text//script.review.txt), 0 not placed, 0 notes".
void report_update(ByteSink& console, const JobFiles& files, ScriptKind kind,
                   const CarryCounts& counts, const ScriptCheckCounts* checked) {
  Message line;
  line_text(line, "\nUPDATE ");
  line_text(line, files.script);
  line_text(line, ": ");
  put_units(line, counts.carried, kind, " translated ");
  line_text(line, " carried, ");
  put_count(line, counts.review);
  line_text(line, " of them to review (");
  line_text(line, files.review);
  line_text(line, "), ");
  put_count(line, counts.not_placed);
  line_text(line, " not placed, ");
  put_count(line, counts.notes);
  line_text(line, counts.notes == 1 ? " note" : " notes");
  if (checked != nullptr) {
    const uint32_t findings = checked->errors + checked->warnings;
    line_text(line, ", ");
    put_count(line, findings);
    line_text(line, findings == 1 ? " finding" : " findings");
    if (findings > 0) line_text(line, " (CHECK_TEXT shows them)");
  }
  (void)send_line(console, line);
}

// Whether the file at path is missing or empty: a review list where a section starts at the top.
bool empty_or_missing(Workspace& workspace, const char* path) {
  bool unreadable = false;
  TextFile* list = workspace.open_text(kReviewText, path, &unreadable);
  if (list == nullptr) return true;
  uint8_t first = 0;
  const bool empty = list->read_at(0, &first, 1) <= 0;
  workspace.close_text(kReviewText);
  return empty;
}

// Dumps job into the new base (kDumpNew) and finishes it; false when that failed, after stopping.
bool dump_base(RunContext& ctx, Workspace& workspace, size_t job, const JobFiles& files,
               RunReport& report, ByteSink& errors) {
  ByteSink* sink = workspace.create_new(kDumpNew, files.base);
  if (sink == nullptr) {
    stop_run(ctx, report, errors, Fatal::kNoTextDir);
    return false;
  }
  const bool earlier = workspace.kind_of(files.base) == PathKind::kRegular;
  if (!dump_job(ctx, job, *sink) || !workspace.finish_new(kDumpNew, earlier)) {
    workspace.drop_new(kDumpNew);
    stop_run(ctx, report, errors, Fatal::kWriteFailed);
    return false;
  }
  return true;
}

// Drops every new file and ends the run on a fatal error.
RunReport& abandon(RunContext& ctx, Workspace& workspace, RunReport& report, ByteSink& errors,
                   Fatal fatal) {
  for (size_t slot = 0; slot < kNewSlots; ++slot)
    workspace.drop_new(static_cast<NewSlot>(slot));
  for (size_t slot = 0; slot < kTextSlots; ++slot)
    workspace.close_text(static_cast<TextSlot>(slot));
  return stop_run(ctx, report, errors, fatal);
}

}  // namespace

void update_date(char (&date)[32]) {
  std::time_t now = std::time(nullptr);
  const char* fixed = std::getenv("SOURCE_DATE_EPOCH");
  std::tm parts{};
  bool known = false;
  if (fixed != nullptr && *fixed != '\0') {
    char* end = nullptr;
    const long long seconds = std::strtoll(fixed, &end, 10);
    if (end != nullptr && *end == '\0') {
      now = static_cast<std::time_t>(seconds);
      const std::tm* utc = std::gmtime(&now);
      if (utc != nullptr) {
        parts = *utc;
        known = true;
      }
    }
  }
  if (!known) {
    const std::tm* local = std::localtime(&now);
    if (local != nullptr) parts = *local;
  }
  if (std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", &parts) == 0) date[0] = '\0';
}

RunReport run_update_text(RunContext& ctx, UpdateContext& update, Workspace& workspace,
                          ByteSink& errors, uint32_t from_set, const char* date,
                          CheckContext* check) {
  RunReport report{};
  ctx.faults = 0;
  JobFiles files[kJobCount];
  for (size_t i = 0; i < kJobCount; ++i) {
    if (!job_files(i, from_set, files[i])) return stop_run(ctx, report, errors, Fatal::kNoTextDir);
  }
  // Every script is read against its base before anything is written: a refusal writes nothing.
  bool set_there = false;
  for (size_t i = 0; i < kJobCount; ++i) {
    if (!prepare(update, workspace, errors, i, files[i], false) ||
        (from_set != 0 && !prepare(update, workspace, errors, i, files[i], true)))
      return stop_run(ctx, report, errors, Fatal::kRefused);
    set_there = set_there || workspace.kind_of(files[i].kept_script) == PathKind::kRegular;
  }
  if (from_set != 0 && !set_there) {
    Message m;
    line_text(m, "there is no kept set ");
    line_unsigned(m, from_set);
    line_text(m, ": neither ");
    line_text(m, files[0].kept_script);
    line_text(m, " nor ");
    line_text(m, files[1].kept_script);
    line_text(m, " is there; give the number of a set in text/");
    refuse(errors, m);
    return stop_run(ctx, report, errors, Fatal::kRefused);
  }
  report.rom_size = warn_short_rom(ctx);
  CheckTextReport checked{};
  KeptSet set{};
  for (size_t i = 0; i < kJobCount; ++i) {
    const JobFiles& f = files[i];
    const ScriptKind kind = kJobKinds[i];
    report.table_missing[i] = !load_table(ctx, workspace, kJobTables[i]);
    // The structure the new script is checked against: the ROM's, told by the dump of its base.
    StructureCollector structure{};
    if (check != nullptr) {
      if (i == 0) {
        collect_structure(structure, check->strings);
      } else {
        collect_structure(structure, check->intro);
      }
      ctx.observer = &structure.observer;
    }
    const bool dumped = dump_base(ctx, workspace, i, f, report, errors);
    ctx.observer = nullptr;
    if (!dumped) return report;
    // The translator's script will be kept under the run's set: its lines are told by that name.
    char kept_name[kFilePathSize];
    const bool kept_later = workspace.kind_of(f.script) == PathKind::kRegular &&
                            !(workspace.kind_of(f.base) == PathKind::kRegular &&
                              workspace.same_files(f.script, f.base));
    if (kept_later && (!choose_kept_set(workspace, set) ||
                       !kept_script_path(f.script, set.number, kept_name, sizeof kept_name)))
      return abandon(ctx, workspace, report, errors, Fatal::kWriteFailed);
    bool unreadable = false;
    TextFile* dump = workspace.read_new(kDumpNew);
    TextFile* base = workspace.open_text(kBaseText, f.base, &unreadable);
    TextFile* script = workspace.open_text(kScriptText, f.script, &unreadable);
    TextFile* kept_base =
        from_set != 0 ? workspace.open_text(kKeptBaseText, f.kept_base, &unreadable) : nullptr;
    TextFile* kept_script =
        from_set != 0 ? workspace.open_text(kKeptScriptText, f.kept_script, &unreadable) : nullptr;
    if (dump == nullptr || base == nullptr)
      return abandon(ctx, workspace, report, errors, Fatal::kWriteFailed);
    ByteSink* out = workspace.create_new(kScriptNew, f.script);
    ByteSink* review = out != nullptr ? workspace.create_new(kReviewNew, f.review) : nullptr;
    if (out == nullptr || review == nullptr)
      return abandon(ctx, workspace, report, errors, Fatal::kNoTextDir);
    const CarryNames names{f.script, f.review, date};
    const CarrySource current{&update.current[i], script, base, kept_later ? kept_name : f.script};
    const CarrySource earlier{&update.kept[i], kept_script, kept_base, f.kept_script};
    const bool from_earlier = from_set != 0 && kept_base != nullptr;
    script_begin(ctx.script, *out);
    script_begin(update.review, *review);
    write_review_heading(update.review, names, empty_or_missing(workspace, f.review));
    CarryCounts& counts = report.carry[i];
    // The check of the new script reads it as the carry lays it; it lays nothing itself then, so
    // the alignment is kept in the check's room for one.
    Alignment* laid = nullptr;
    if (check != nullptr) {
      align_begin(update.written, check->check.strings, kind);
      laid = &update.written;
    }
    const bool read =
        carry_translation(update.carry, kind, *dump, current, from_earlier ? &earlier : nullptr,
                          names, ctx.script, update.review, counts, laid);
    const bool written = script_flush(ctx.script) && script_flush(update.review);
    for (size_t slot = 0; slot < kTextSlots; ++slot)
      workspace.close_text(static_cast<TextSlot>(slot));
    const bool earlier_script = workspace.kind_of(f.script) == PathKind::kRegular;
    // The review section is appended to the list, which syncs it there: the section's own file is
    // only a step on the way.
    if (!read || !written || !workspace.finish_new(kScriptNew, earlier_script) ||
        !workspace.finish_new(kReviewNew, false))
      return abandon(ctx, workspace, report, errors, Fatal::kWriteFailed);
    if (!place_script(workspace, f.script, true, set, report.kept[i]))
      return abandon(ctx, workspace, report, errors, Fatal::kWriteFailed);
    report.script_written[i] = true;
    if (report.kept[i].path[0] != '\0')
      report_kept_script(*ctx.console, f.script, report.kept[i].path);
    const uint32_t items = counts.review + counts.not_placed + counts.notes;
    if (items == 0) {
      // Nothing new: the list stays byte for byte as it is.
      workspace.drop_new(kReviewNew);
    } else if (!workspace.append_new(kReviewNew, f.review)) {
      return abandon(ctx, workspace, report, errors, Fatal::kWriteFailed);
    }
    if (check != nullptr) {
      // The findings themselves are CHECK_TEXT's to show; a summary gives the first errors.
      DigestSink digest(check->digest);
      digest.begin_job(i);
      script_begin(check->out, digest);
      check_job(ctx, *check, workspace, i, check->out, checked, laid);
      (void)script_flush(check->out);
      report.checked.counts[i] = checked.counts[i];
      report.checked.table_is_dump[i] = checked.table_is_dump[i];
      report.update_checked = true;
    }
    report_update(*ctx.console, f, kind, counts, check != nullptr ? &checked.counts[i] : nullptr);
  }
  report.carried = true;
  report.faults = ctx.faults;
  return report;
}

RunReport run_base_text(RunContext& ctx, UpdateContext& update, Workspace& workspace,
                        ByteSink& errors) {
  RunReport report{};
  ctx.faults = 0;
  report.rom_size = warn_short_rom(ctx);
  for (size_t i = 0; i < kJobCount; ++i) {
    JobFiles f{};
    if (!job_files(i, 0, f)) return stop_run(ctx, report, errors, Fatal::kNoTextDir);
    report.table_missing[i] = !load_table(ctx, workspace, kJobTables[i]);
    if (!dump_base(ctx, workspace, i, f, report, errors)) return report;
    if (!place_base(workspace, f.script))
      return abandon(ctx, workspace, report, errors, Fatal::kWriteFailed);
    // How many units of the script differ from the base just written: about as many as were
    // translated when these are the tables the translation started from, far more when not.
    Alignment& a = update.current[i];
    if (kJobKinds[i] == ScriptKind::kMain) {
      align_begin(a, update.strings, ScriptKind::kMain);
    } else {
      align_begin(a, update.intro, ScriptKind::kIntro);
    }
    bool unreadable = false;
    TextFile* base = workspace.open_text(kBaseText, f.base, &unreadable);
    TextFile* script = workspace.open_text(kScriptText, f.script, &unreadable);
    Message line;
    line_text(line, "\nBASE ");
    line_text(line, f.base);
    line_text(line, ": ");
    report.script_there[i] = script != nullptr;
    if (base == nullptr) {
      workspace.close_text(kScriptText);
      return abandon(ctx, workspace, report, errors, Fatal::kWriteFailed);
    }
    if (script == nullptr) {
      line_text(line, "written; ");
      line_text(line, f.script);
      line_text(line, " is not there to compare with it");
    } else if (!align_script(a, update.align, *base, script)) {
      line_text(line, "written; ");
      line_text(line, f.script);
      line_text(line,
                " does not follow it at all (another ROM's dump, another file, or another "
                "encoding): these are not the ROM and tables your translation started from");
    } else {
      report.differing[i] = translated_units(a);
      put_count(line, report.differing[i]);
      line_text(line, " of ");
      put_units(line, a.count, kJobKinds[i]);
      line_text(line, " of ");
      line_text(line, f.script);
      line_text(line, " differ from it");
    }
    workspace.close_text(kBaseText);
    workspace.close_text(kScriptText);
    (void)send_line(*ctx.console, line);
  }
  report.faults = ctx.faults;
  return report;
}

}  // namespace quorin
