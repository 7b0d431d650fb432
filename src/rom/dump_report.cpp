#include "rom/dump_report.h"

#include "io/text_line.h"
#include "rom/dump_context.h"
#include "rom/script_format.h"

namespace quorin {

void report_invalid_byte(DumpContext& dump, uint8_t code, uint32_t base) {
  // The cursor stands just past the offending byte.
  const uint32_t offset = static_cast<uint32_t>(dump.window.cursor) + base - 2;
  ++dump.faults;
  TextLine line{};
  line_text(line, "\n[LAYER2] CRASH ");
  line_hex(line, code, 4);
  line_text(line, " @ ");
  line_hex(line, offset, 0);
  // The console is not the product: a line it fails to show does not stop the dump.
  (void)send_line(*dump.console, line);
}

void write_file_trailer(ScriptWriter& w, uint32_t start, uint32_t end) {
  uint8_t trailer[kStructureLineMax];
  write_line_break(w);
  write_bytes(w, trailer, put_trailer(trailer, start, end));
  write_line_break(w);
  write_text(w, kSlashes);
  write_text(w, "\n\n\n");
}

void report_section_end(DumpContext& dump, uint32_t start, uint32_t end) {
  if (dump.observer != nullptr) dump.observer->section_end(dump.observer->context, start, end);
  write_file_trailer(dump.script, start, end);
  TextLine line{};
  line_text(line, "\n[FILE] ");
  line_range(line, start, end);
  (void)send_line(*dump.console, line);
}

}  // namespace quorin
