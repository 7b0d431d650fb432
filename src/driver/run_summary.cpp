#include "driver/run_summary.h"

#include <cstdint>
#include <cstring>

#include "io/hex.h"
#include "rom/pointer_dump.h"

namespace quorin {

namespace {

constexpr size_t kMainJob = 0;
constexpr size_t kIntroJob = 1;
constexpr int kOffsetDigits = 6;

// The summary, put together before it is written whole.
struct Summary {
  char bytes[kSummarySize];
  size_t length;
};

// Appends text, each '\n' written as CR LF; what does not fit is dropped.
void put(Summary& s, const char* text) {
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '\n' && s.length < kSummarySize) s.bytes[s.length++] = '\r';
    if (s.length < kSummarySize) s.bytes[s.length++] = *p;
  }
}

void put_offset(Summary& s, uint32_t value) {
  uint8_t digits[kMaxHexDigits + 1];
  uint8_t* end = put_hex(digits, value, kOffsetDigits);
  *end = '\0';
  put(s, reinterpret_cast<const char*>(digits));
}

void put_decimal(Summary& s, uint32_t value) {
  constexpr size_t kMaxDigits = 10;
  char digits[kMaxDigits + 1];
  size_t at = kMaxDigits;
  digits[at] = '\0';
  do {
    digits[--at] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  put(s, digits + at);
}

// The file name a script was kept under (after the last '/' of its path), in the script folder.
void put_kept(Summary& s, const SummaryNames& names, const KeptScript& kept) {
  const char* slash = std::strrchr(kept.path, '/');
  put(s, names.script_folder);
  put(s, slash != nullptr ? slash + 1 : kept.path);
}

// The first line of a run that stopped on a fatal error.
void put_stopped(Summary& s, const RunReport& report, const SummaryNames& names) {
  const bool main_written = report.script_written[kMainJob];
  const char* failed = main_written ? names.intro_script : names.main_script;
  if (main_written) {
    put(s, "Only ");
    put(s, names.main_script);
    put(s, " was written: ");
  } else {
    put(s, "Nothing new was written: ");
  }
  put(s, failed);
  if (std::strcmp(report.fatal, kNoTextDirMessage) == 0) {
    put(s,
        " cannot be made. Check that the folder for the scripts is there and that you may write "
        "in it, and that the script in it is not read-only or a folder.\n");
    return;
  }
  put(s,
      " could not be written whole or put in place: is the disk full, or is the script open in "
      "another program? ");
  put(s, main_written ? "The intro script you had is as it was.\n"
                      : "The scripts you had are as they were.\n");
}

// One line for each thing of a completed run to check; returns how many.
int put_checks(Summary& s, const RunReport& report, const SummaryNames& names) {
  int checks = 0;
  if (report.rom_size < kWholeRomSize) {
    ++checks;
    put(s, "- The ROM is not whole: the file ends at ");
    put_offset(s, static_cast<uint32_t>(report.rom_size));
    put(s, ", before the game's last text bank ends at ");
    put_offset(s, kWholeRomSize);
    put(s,
        ". It is not the game's ROM (another file, a cut download or a bad dump), so the scripts "
        "do not hold the game's text.\n");
  }
  const bool no_dump_table = report.table_missing[kMainJob];
  const bool no_intro_table = report.table_missing[kIntroJob];
  if (no_dump_table && no_intro_table) {
    ++checks;
    put(s, "- Neither table was found (");
    put(s, names.dump_table);
    put(s, ", ");
    put(s, names.intro_table);
    put(s, "), so both scripts show every byte as a code such as <$41> instead of letters.\n");
  } else if (no_dump_table) {
    ++checks;
    put(s, "- ");
    put(s, names.dump_table);
    put(s, " was not found, so ");
    put(s, names.main_script);
    put(s, " shows every byte as a code such as <$41> instead of letters.\n");
  } else if (no_intro_table) {
    ++checks;
    put(s, "- ");
    put(s, names.intro_table);
    put(s, " was not found, so the intro was written with ");
    put(s, names.dump_table);
    put(s, ".\n");
  }
  if (report.faults > 0) {
    ++checks;
    put(s, "- ");
    put_decimal(s, report.faults);
    put(s, report.faults == 1 ? " bank or intro block stops" : " banks or intro blocks stop");
    put(s,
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
  if (report.fatal != nullptr) {
    put_stopped(s, report, names);
  } else {
    // The checks are written after the first line, which depends on whether there are any.
    static Summary checks;
    checks.length = 0;
    const bool clean = put_checks(checks, report, names) == 0;
    put(s, clean ? "Done: both scripts are written, " : "Both scripts are written, ");
    put(s, names.main_script);
    put(s, " and ");
    put(s, names.intro_script);
    put(s, clean ? ".\n" : ", but check them:\n");
    if (s.length + checks.length <= kSummarySize) {
      std::memcpy(s.bytes + s.length, checks.bytes, checks.length);
      s.length += checks.length;
    }
  }
  for (size_t i = 0; i < kJobCount; ++i) {
    if (report.kept[i].path[0] == '\0') continue;
    put(s, "Your earlier ");
    put(s, i == kMainJob ? names.main_script : names.intro_script);
    put(s, " had other text: it is kept as ");
    put_kept(s, names, report.kept[i]);
    put(s, ".\n");
  }
  return out.write(reinterpret_cast<const uint8_t*>(s.bytes), s.length);
}

}  // namespace quorin
