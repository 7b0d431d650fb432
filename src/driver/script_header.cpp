/*
 * Writes each script's fixed header lines, each followed by a line break.
 */
#include "driver/script_header.h"

#include "rom/script_format.h"

namespace quorin {

namespace {

// Taking the array by reference lets N count the table's lines.
template <size_t N>
void write_lines(ScriptWriter& w, const char* const (&lines)[N]) {
  for (const char* line : lines) {
    write_text(w, line);
    write_line_break(w);
  }
}

}  // namespace

void write_main_header(ScriptWriter& w) {
  write_lines(w, kMainHeaderLines);
}

void write_intro_header(ScriptWriter& w) {
  write_lines(w, kIntroHeaderLines);
}

}  // namespace quorin
