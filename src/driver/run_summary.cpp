#include "driver/run_summary.h"

#include <cstdint>
#include <cstring>

#include "io/text_line.h"
#include "rom/pointer_dump.h"

namespace quorin {

namespace {

constexpr size_t kMainJob = 0;
constexpr size_t kIntroJob = 1;
constexpr int kOffsetDigits = 6;

using Summary = Text<kSummarySize>;

// The file name a script was kept under (after the last '/' of its path), in the script folder.
void put_kept(Summary& s, const SummaryNames& names, const KeptScript& kept) {
  const char* slash = std::strrchr(kept.path, '/');
  line_text(s, names.script_folder);
  line_text(s, slash != nullptr ? slash + 1 : kept.path);
}

// The first line of a run that stopped on a fatal error.
void put_stopped(Summary& s, const RunReport& report, const SummaryNames& names) {
  const bool main_written = report.script_written[kMainJob];
  const char* failed = main_written ? names.intro_script : names.main_script;
  if (main_written) {
    line_text(s, "Only ");
    line_text(s, names.main_script);
    line_text(s, " was written: ");
  } else {
    line_text(s, "Nothing new was written: ");
  }
  line_text(s, failed);
  if (report.fatal == Fatal::kNoTextDir) {
    line_text(
        s,
        " cannot be made. Check that the folder for the scripts is there and that you may write "
        "in it, and that the script in it is not read-only or a folder.\n");
    return;
  }
  line_text(
      s,
      " could not be written whole or put in place: is the disk full, or is the script open in "
      "another program? ");
  line_text(s, main_written ? "The intro script you had is as it was.\n"
                            : "The scripts you had are as they were.\n");
}

// One line for each thing of a completed run to check; returns how many.
int put_checks(Summary& s, const RunReport& report, const SummaryNames& names) {
  int checks = 0;
  if (report.rom_size < kWholeRomSize) {
    ++checks;
    line_text(s, "- The ROM is not whole: the file ends at ");
    line_hex(s, static_cast<uint32_t>(report.rom_size), kOffsetDigits);
    line_text(s, ", before the game's last text bank ends at ");
    line_hex(s, kWholeRomSize, kOffsetDigits);
    line_text(
        s,
        ". It is not the game's ROM (another file, a cut download or a bad dump), so the scripts "
        "do not hold the game's text.\n");
  }
  const bool no_dump_table = report.table_missing[kMainJob];
  const bool no_intro_table = report.table_missing[kIntroJob];
  if (no_dump_table && no_intro_table) {
    ++checks;
    line_text(s, "- Neither table was found (");
    line_text(s, names.dump_table);
    line_text(s, ", ");
    line_text(s, names.intro_table);
    line_text(s,
              "), so both scripts show every byte as a code such as <$41> instead of letters.\n");
  } else if (no_dump_table) {
    ++checks;
    line_text(s, "- ");
    line_text(s, names.dump_table);
    line_text(s, " was not found, so ");
    line_text(s, names.main_script);
    line_text(s, " shows every byte as a code such as <$41> instead of letters.\n");
  } else if (no_intro_table) {
    ++checks;
    line_text(s, "- ");
    line_text(s, names.intro_table);
    line_text(s, " was not found, so the intro was written with ");
    line_text(s, names.dump_table);
    line_text(s, ".\n");
  }
  if (report.faults > 0) {
    ++checks;
    line_text(s, "- ");
    line_unsigned(s, report.faults);
    line_text(s, report.faults == 1 ? " bank or intro block stops" : " banks or intro blocks stop");
    line_text(
        s,
        " early at a byte that cannot stand in the game's text (the [LAYER2] lines above), so "
        "part of the text is missing: check that the ROM is this game's.\n");
  }
  return checks;
}

}  // namespace

bool write_run_summary(const RunReport& report, const SummaryNames& names, ByteSink& out) {
  // Static: the summary is put together whole before it goes out.
  static Summary s;
  s.length = 0;
  if (report.fatal != Fatal::kNone) {
    put_stopped(s, report, names);
  } else {
    // The checks are written after the first line, which depends on whether there are any.
    static Summary checks;
    checks.length = 0;
    const bool clean = put_checks(checks, report, names) == 0;
    line_text(s, clean ? "Done: both scripts are written, " : "Both scripts are written, ");
    line_text(s, names.main_script);
    line_text(s, " and ");
    line_text(s, names.intro_script);
    line_text(s, clean ? ".\n" : ", but check them:\n");
    line_bytes(s, checks.bytes, checks.length);
  }
  for (size_t i = 0; i < kJobCount; ++i) {
    if (report.kept[i].path[0] == '\0') continue;
    line_text(s, "Your earlier ");
    line_text(s, i == kMainJob ? names.main_script : names.intro_script);
    line_text(s, " had other text: it is kept as ");
    put_kept(s, names, report.kept[i]);
    line_text(s, ".\n");
  }
  return send_line(out, s);
}

}  // namespace quorin
