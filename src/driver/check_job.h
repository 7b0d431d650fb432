// CHECK_TEXT: checks text//script.txt and text//script_intro.txt before they go into the game, and
// writes nothing. Each is read against the structure a dump of the ROM writes and against its base,
// its text written back through its insertion table (quorin_table.txt and quorin_intro.txt, named
// in the scripts' #ADDTBL lines, from the working folder or table/; without them the dump's tables
// read the other way). Findings go to the console, "SCRIPT:LINE: error: ..." or "...: warning:
// ...", then a line of progress per script.
#pragma once

#include <cstdint>

#include "check/insertion_table.h"
#include "check/rom_structure.h"
#include "check/script_check.h"
#include "driver/job.h"
#include "driver/run_context.h"
#include "driver/workspace.h"
#include "io/script_writer.h"

namespace quorin {

// The insertion tables, looked for in this order for each job.
inline constexpr const char* kInsertionTablePaths[kJobCount][2] = {
    {"quorin_table.txt", "table//quorin_table.txt"},
    {"quorin_intro.txt", "table//quorin_intro.txt"},
};

// The check's own lines a summary in plain words gives: for each script, its first errors and its
// line of progress, each line cut at kDigestLineMax bytes.
inline constexpr uint32_t kScriptErrorsShownMax = 3;
inline constexpr size_t kDigestLineMax = 512;
struct CheckDigest {
  uint32_t errors_shown[kJobCount];
  char errors[kJobCount][kScriptErrorsShownMax][kDigestLineMax];
  char progress[kJobCount][kDigestLineMax];
};

// Takes the lines a check writes for one script at a time into a digest.
class DigestSink final : public ByteSink {
 public:
  explicit DigestSink(CheckDigest& digest) : digest_(digest) {}
  // The lines from now on are those of job's script.
  void begin_job(size_t job);
  bool write(const uint8_t* data, size_t n) override;

 private:
  CheckDigest& digest_;
  size_t job_ = 0;
  char line_[kDigestLineMax] = {};
  size_t size_ = 0;
};

// Everything the check works with besides the dump's context. Megabytes: each entry point owns one
// in static storage and passes it down.
struct CheckContext {
  RomStrings strings;
  RomIntro intro;
  InsertionTable table;  // the job's insertion table
  InsertionTable dump;   // the job's dump table, to name what clashes
  ScriptCheck check;
  ScriptWriter out;
  CheckDigest digest;  // UPDATE_TEXT: what its check of each new script found, in the check's words
};

// Checks both scripts against the ROM of ctx (ctx.rom set) and writes the findings and the lines of
// progress to console. Returns what it found.
CheckTextReport run_check_text(RunContext& ctx, CheckContext& check, Workspace& workspace,
                               ByteSink& console);
// Checks the script of job and writes its findings and its line of progress to out; adds what it
// found to report. check.strings and check.intro must hold the ROM's structure. laid: the script
// already laid against its base (by the carry that wrote it), or nullptr to lay it here.
void check_job(RunContext& ctx, CheckContext& check, Workspace& workspace, size_t job,
               ScriptWriter& out, CheckTextReport& report, const Alignment* laid = nullptr);

}  // namespace quorin
