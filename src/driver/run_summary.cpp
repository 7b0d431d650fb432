/*
 * Turns a RunReport into a plain-words summary of the run, built whole in a static Text buffer and
 * sent to one ByteSink with a single send_line. write_run_summary is the entry point. A run that
 * stopped on a fatal error gets only put_stopped's explanation. A completed run first gathers
 * carries, checks, table and script errors and the front end's own check lines into a second
 * static buffer, so that the opening line can say "Done" only when none turned up. The put_
 * helpers append to whichever buffer they are handed, and the counting ones return how many check
 * lines they added. Every path ends with the kept-script lines, and the command advice appears
 * only when SummaryExtras is given.
 */
#include "driver/run_summary.h"

#include <cstdint>
#include <cstring>

#include "io/text_line.h"
#include "rom/pointer_dump.h"

namespace quorin {

namespace {

// Indexes into the report's per-job arrays, in the order of kJobScripts: the pointer-table script
// first, then the intro.
constexpr size_t kMainJob = 0;
constexpr size_t kIntroJob = 1;
// Six hex digits, as warn_short_rom uses, so this summary shows offsets the same way as the
// console warning.
constexpr int kOffsetDigits = 6;

using Summary = Text<kSummarySize>;

// The file name a script was kept under (after the last '/' of its path), in the script folder.
void put_kept(Summary& s, const SummaryNames& names, const KeptScript& kept) {
  // strrchr finds the last '/', so "text//script.1.txt" gives "script.1.txt"; a path with no slash
  // is used whole. The folder in front comes from names.script_folder, not from the kept path.
  const char* slash = std::strrchr(kept.path, '/');
  line_text(s, names.script_folder);
  line_text(s, slash != nullptr ? slash + 1 : kept.path);
}

const char* script_of(const SummaryNames& names, size_t job) {
  // Any job other than kMainJob is taken as the intro.
  return job == kMainJob ? names.main_script : names.intro_script;
}

const char* table_of(const SummaryNames& names, size_t job) {
  return job == kMainJob ? names.dump_table : names.intro_table;
}

// A count and its noun, for one and for many: "1 error", "3 errors".
void put_count(Summary& s, uint64_t n, const char* one, const char* many) {
  line_unsigned(s, n);
  // Only exactly 1 takes the singular, so 0 reads "0 errors". The nouns carry their own leading
  // space.
  line_text(s, n == 1 ? one : many);
}

// A count of a script's units: strings of the main script, lines of the intro.
void put_units(Summary& s, uint64_t n, size_t job, const char* before) {
  line_unsigned(s, n);
  line_text(s, before);
  // The noun follows `before` directly, so `before` supplies the spaces: 3 with " translated "
  // gives "3 translated strings".
  if (job == kMainJob) {
    line_text(s, n == 1 ? "string" : "strings");
  } else {
    line_text(s, n == 1 ? "line" : "lines");
  }
}

// The review list of a script: "text\script.review.txt" for "text\script.txt".
void put_review_list(Summary& s, const char* script) {
  constexpr char kScriptEnd[] = ".txt";
  constexpr size_t kScriptEndSize = sizeof kScriptEnd - 1;
  const size_t n = std::strlen(script);
  // Drops the last four bytes by length alone, without checking that they are ".txt":
  // "text\script.txt" becomes "text\script" plus ".review.txt". A name shorter than four bytes is
  // kept whole.
  line_bytes(s, script, n >= kScriptEndSize ? n - kScriptEndSize : n);
  line_text(s, ".review.txt");
}

// The first line of a run that stopped on a fatal error.
void put_stopped(Summary& s, const RunReport& report, const SummaryNames& names,
                 const SummaryExtras* extras) {
  // kRefused is handled on its own: nothing was written, and the line points to the ERROR line
  // already shown instead of naming a failed script.
  if (report.fatal == Fatal::kRefused) {
    // UPDATE_TEXT refused before it wrote anything.
    line_text(s, "Nothing was written: ");
    line_text(s, names.script_folder);
    line_text(s,
              " holds your translation, which is carried into every new dump, and this time it "
              "could not be: the ERROR line above says why and what to do.");
    // Without extras there is no run_again advice, so that sentence is left out.
    if (extras != nullptr) {
      line_text(s, " Then ");
      line_text(s, extras->run_again);
      line_text(s, ".");
    }
    line_text(s, " Your scripts are as they were.\n");
    return;
  }
  // run_dump_text runs the main job first and returns at the first fatal error, so a written main
  // script means the intro failed; otherwise the main script failed.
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
  // kNoTextDir comes from create_new failing, so the advice is about the folder and the script's
  // attributes. Any other fatal error reaching this point is worded as a write or placement
  // failure.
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

// What the words of a carry's review list mean.
constexpr char kReviewWords[] =
    "To review: a translation whose original text is not the same in the new dump. Not placed: a "
    "translation the new dump has no place for, to put in by hand.\n";

// What a run carried into each script: the counts of the console's UPDATE lines, in words.
// Returns whether a translation could not be placed; *listed says whether a review list got any.
bool put_carries(Summary& s, const RunReport& report, const SummaryNames& names, bool* listed) {
  // Gathered across both jobs. Only a nonzero not_placed sets it; items to review alone do not.
  bool not_placed = false;
  for (size_t i = 0; i < kJobCount; ++i) {
    const CarryCounts& c = report.carry[i];
    line_text(s, "- ");
    line_text(s, script_of(names, i));
    // review is not tested here because the wording counts it as part of carried ("N of them to
    // review").
    if (c.carried == 0 && c.not_placed == 0 && c.notes == 0) {
      line_text(s, ": nothing translated to carry.\n");
      continue;
    }
    line_text(s, ": ");
    put_units(s, c.carried, i, " translated ");
    line_text(s, " carried, ");
    line_unsigned(s, c.review);
    line_text(s, " of them to review, ");
    line_unsigned(s, c.not_placed);
    line_text(s, " not placed");
    if (c.notes > 0) {
      line_text(s, ", ");
      put_count(s, c.notes, " note", " notes");
      line_text(s, " (your lines between the ");
      line_text(s, i == kMainJob ? "strings" : "lines");
      line_text(s, ")");
    }
    // Only then is there a review list to name. *listed lets the caller add kReviewWords once for
    // all scripts.
    if (c.review + c.not_placed + c.notes > 0) {
      line_text(s, "; all listed in ");
      put_review_list(s, script_of(names, i));
      *listed = true;
    }
    line_text(s, ".\n");
    not_placed = not_placed || c.not_placed > 0;
  }
  return not_placed;
}

// A line for each table that the checker finds errors in, with its first errors; returns how
// many.
int put_table_errors(Summary& s, const SummaryNames& names, const SummaryExtras& extras) {
  int checks = 0;
  for (size_t i = 0; i < kJobCount; ++i) {
    const TableFindings* t = extras.tables[i];
    // Tables that were not checked, or that have only warnings, are skipped here;
    // put_table_warnings covers the warnings-only case.
    if (t == nullptr || !t->checked || t->errors == 0) continue;
    ++checks;
    line_text(s, "- ");
    line_text(s, table_of(names, i));
    line_text(s, " has ");
    put_count(s, t->errors, " error", " errors");
    line_text(s,
              ", entries the dump loses or damages, so the script shows their codes wrong or as "
              "codes such as <$41>:\n");
    // The checker's own lines, "- line 4: error: ...", one step in.
    const char* line = t->errors_text;
    const char* end = t->errors_text + t->errors_size;
    // Splits errors_text at each '\n' and indents each piece two spaces. A last piece without '\n'
    // is copied as it is, and no newline is added after it.
    while (line < end) {
      const char* next = static_cast<const char*>(std::memchr(line, '\n', end - line));
      const char* after = next != nullptr ? next + 1 : end;
      line_text(s, "  ");
      line_bytes(s, line, static_cast<size_t>(after - line));
      line = after;
    }
    // Errors beyond errors_shown are not in the text and are summed up instead: 7 errors with 5
    // shown adds "  - and 2 more errors".
    if (t->errors > t->errors_shown) {
      line_text(s, "  - and ");
      put_count(s, t->errors - t->errors_shown, " more error", " more errors");
      line_text(s, "\n");
    }
    line_text(s, "  ");
    if (t->warnings > 0) {
      line_text(s, "It has ");
      put_count(s, t->warnings, " warning", " warnings");
      line_text(s, " too. ");
    }
    line_text(s, extras.check_table);
    line_text(s, "\n");
  }
  return checks;
}

// A line for each new script that UPDATE_TEXT's check finds errors in, with its first errors in
// the check's words; returns how many.
int put_script_errors(Summary& s, const RunReport& report, const SummaryNames& names,
                      const SummaryExtras& extras) {
  int checks = 0;
  for (size_t i = 0; i < kJobCount; ++i) {
    const ScriptCheckCounts& counts = report.checked.counts[i];
    if (counts.errors == 0) continue;
    ++checks;
    line_text(s, "- ");
    line_text(s, script_of(names, i));
    line_text(s, " has ");
    put_count(s, counts.errors, " error", " errors");
    line_text(s, " that the insertion would stumble on (the check of CHECK_TEXT):\n");
    // extras.checked is dereferenced without a test; write_run_summary calls this only when
    // scripts_checked holds.
    const uint32_t shown = extras.checked->errors_shown[i];
    for (uint32_t k = 0; k < shown; ++k) {
      line_text(s, "  ");
      line_text(s, extras.checked->errors[i][k]);
      line_text(s, "\n");
    }
    if (counts.errors > shown) {
      line_text(s, "  - and ");
      put_count(s, counts.errors - shown, " more error", " more errors");
      line_text(s, "\n");
    }
    line_text(s, "  For the whole list, ");
    line_text(s, extras.command_prompt);
    line_text(s, " CHECK_TEXT game.gb (your ROM's name or full path in place of game.gb).\n");
  }
  return checks;
}

// The check's line of progress of each new script, and its warnings when it finds no error.
void put_script_progress(Summary& s, const RunReport& report, const SummaryNames& names,
                         const SummaryExtras& extras) {
  for (size_t i = 0; i < kJobCount; ++i) {
    const ScriptCheckCounts& counts = report.checked.counts[i];
    // Every job's progress line is written, with errors or without. The warnings note is added
    // only when there are no errors, since put_script_errors has already listed a script that has
    // them.
    line_text(s, extras.checked->progress[i]);
    line_text(s, "\n");
    if (counts.errors == 0 && counts.warnings > 0) {
      line_text(s, "  ");
      line_text(s, script_of(names, i));
      line_text(s, " has ");
      put_count(s, counts.warnings, " warning", " warnings");
      line_text(s, ": text the insertion writes, but probably not as you meant it. To see them, ");
      line_text(s, extras.command_prompt);
      line_text(s, " CHECK_TEXT game.gb.\n");
    }
  }
}

// A line for each table with warnings and no error: kept entries, probably not as meant.
void put_table_warnings(Summary& s, const SummaryNames& names, const SummaryExtras& extras) {
  for (size_t i = 0; i < kJobCount; ++i) {
    const TableFindings* t = extras.tables[i];
    // The complement of put_table_errors: a table with any error is reported there, so only a
    // warnings-only table gets a line here.
    if (t == nullptr || !t->checked || t->errors != 0 || t->warnings == 0) continue;
    line_text(s, table_of(names, i));
    line_text(s, " has ");
    put_count(s, t->warnings, " warning", " warnings");
    line_text(s, ": entries the dump keeps, but probably not as you meant them. ");
    line_text(s, extras.check_table);
    line_text(s, "\n");
  }
}

// Where each earlier script was kept and, with extras, how to carry what it holds back.
void put_kept_scripts(Summary& s, const RunReport& report, const SummaryNames& names,
                      const SummaryExtras* extras) {
  uint32_t with_base = 0;
  uint32_t without_base = 0;
  // Takes the set of the last script kept with its base. Each run keeps files under a single
  // KeptSet number, so any of them gives the same value for the UPDATE_TEXT command.
  uint32_t set = 0;
  for (size_t i = 0; i < kJobCount; ++i) {
    const KeptScript& kept = report.kept[i];
    if (kept.path[0] == '\0') continue;
    // Three wordings. After a carry, the kept file is simply the old script. Without a carry, a
    // kept base means the differences are the translator's; no base means the script only may hold
    // a translation.
    if (report.carried) {
      line_text(s, "Your ");
      line_text(s, script_of(names, i));
      line_text(s, " as it was is kept as ");
      put_kept(s, names, kept);
      line_text(s, kept.with_base ? ", with its base.\n" : ".\n");
    } else if (kept.with_base) {
      line_text(s, "Your translation in ");
      line_text(s, script_of(names, i));
      line_text(s, " is kept as ");
      put_kept(s, names, kept);
      line_text(s, ", with its base; the new script does not hold it.\n");
    } else {
      line_text(s, script_of(names, i));
      line_text(s, " had no base beside it to tell your changes by, so it is kept as ");
      put_kept(s, names, kept);
      line_text(s, ": it may hold your translation, which the new script does not.\n");
    }
    if (kept.with_base) {
      ++with_base;
      set = kept.set;
    } else {
      ++without_base;
    }
  }
  // Without extras only the kept lines above are written, with no commands.
  if (extras == nullptr) return;
  // The UPDATE_TEXT command needs the set number, so only scripts kept with their base are offered
  // an automatic carry.
  if (with_base > 0) {
    const char* them = with_base == 1 ? "it" : "them";
    line_text(s, "To carry ");
    if (report.carried) {
      line_text(s, "from ");
      line_text(s, them);
      line_text(s, " again: ");
    } else {
      line_text(s, them);
      line_text(s, " into the new scripts: ");
    }
    line_text(s, extras->command_prompt);
    line_text(s, " UPDATE_TEXT game.gb ");
    line_unsigned(s, set);
    line_text(s, " (your ROM's name or full path in place of game.gb).\n");
  }
  // A script kept without a base can only be carried by putting it back and running again, and
  // only while the ROM and tables are unchanged; otherwise the guide is named.
  if (without_base > 0) {
    const bool one = without_base == 1;
    line_text(s, "If the ROM and the tables are still those ");
    line_text(s, one ? "it was" : "they were");
    line_text(s, " dumped with, put ");
    line_text(s, one ? "it" : "them");
    line_text(s, " back in place of the new script");
    line_text(s, one ? "" : "s");
    line_text(s, " and ");
    line_text(s, extras->run_again);
    line_text(s, ": the translation is then carried into a new dump. If not, see ");
    line_text(s, extras->upgrade_guide);
    line_text(s, ".\n");
  }
}

// One line for each thing of a completed run to check; returns how many.
int put_checks(Summary& s, const RunReport& report, const SummaryNames& names) {
  int checks = 0;
  // The same comparison warn_short_rom makes, so this line appears exactly when the console showed
  // that warning.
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
  // Both tables missing gets one combined line, so the two single-table branches below never both
  // apply.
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

// The front end's own lines of things to check, byte for byte; returns how many.
int put_front_end_checks(Summary& s, const SummaryExtras& extras) {
  int checks = 0;
  // Counts the '\n' bytes as lines, so a last line without '\n' is not counted. Text with no
  // newline at all is not written.
  for (const char* c = extras.front_end_checks; c != nullptr && *c != '\0'; ++c) {
    if (*c == '\n') ++checks;
  }
  if (checks > 0) line_bytes(s, extras.front_end_checks, std::strlen(extras.front_end_checks));
  return checks;
}

}  // namespace

bool write_run_summary(const RunReport& report, const SummaryNames& names, ByteSink& out,
                       const SummaryExtras* extras) {
  // Static: the summary is put together whole before it goes out.
  static Summary s;
  // Both buffers are static and reset on entry, so each call replaces the previous summary.
  s.length = 0;
  if (report.fatal != Fatal::kNone) {
    put_stopped(s, report, names, extras);
  } else {
    // The carries and checks are written after the first line, which depends on whether there
    // are any to check.
    static Summary checks;
    checks.length = 0;
    bool listed = false;
    // put_carries runs only after a carry, so listed and not_placed stay false otherwise.
    const bool not_placed = report.carried && put_carries(checks, report, names, &listed);
    int to_check = put_checks(checks, report, names);
    // Script errors are shown only when the front end passed the check's texts and UPDATE_TEXT
    // actually checked its new scripts.
    const bool scripts_checked =
        extras != nullptr && extras->checked != nullptr && report.update_checked;
    if (extras != nullptr) to_check += put_table_errors(checks, names, *extras);
    if (scripts_checked) to_check += put_script_errors(checks, report, names, *extras);
    if (extras != nullptr) to_check += put_front_end_checks(checks, *extras);
    if (listed) line_text(checks, kReviewWords);
    // Clean when no check line was counted and every translation was placed. Items to review alone
    // do not stop the "Done" wording.
    const bool clean = to_check == 0 && !not_placed;
    if (report.carried) {
      line_text(s, clean ? "Done: your translation is carried into new scripts, "
                         : "Your translation is carried into new scripts, ");
    } else {
      line_text(s, clean ? "Done: both scripts are " : "Both scripts are ");
      line_text(s, names.scripts_are);
      line_text(s, ", ");
    }
    line_text(s, names.main_script);
    line_text(s, " and ");
    line_text(s, names.intro_script);
    line_text(s, clean ? ".\n" : ", but check them:\n");
    // The gathered checks follow the opening line. Table warnings and script progress come after
    // them and do not count against clean.
    line_bytes(s, checks.bytes, checks.length);
    if (extras != nullptr) put_table_warnings(s, names, *extras);
    if (scripts_checked) put_script_progress(s, report, names, *extras);
  }
  // Kept scripts are reported on every path, a stopped run included: the main job may have kept an
  // earlier script before the intro job failed.
  put_kept_scripts(s, report, names, extras);
  // send_line's result is returned, so false means the summary could not be written.
  return send_line(out, s);
}

}  // namespace quorin
