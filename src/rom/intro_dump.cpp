#include "rom/intro_dump.h"

#include "io/text_line.h"
#include "rom/dump_context.h"
#include "rom/dump_report.h"
#include "rom/script_format.h"
#include "table/render.h"

namespace quorin {

void dump_fixed_block(DumpContext& dump, uint32_t address, int characters_per_line, int lines) {
  BankWindow& window = dump.window;
  const uint32_t base = address - static_cast<uint32_t>(kWindowBankStart);
  load_bank_window(window, *dump.rom, address);

  uint8_t line[kStructureLineMax];
  write_bytes(dump.script, line, put_jump(line, address));
  write_text(dump.script, "\n\n\n");
  write_bytes(dump.script, line, put_block_head(line, address));
  write_text(dump.script, "\n\n");

  for (int line = 0; line < lines; ++line) {
    for (int i = 0; i < characters_per_line; ++i) {
      // No control handling here: every byte but the invalid ones is one plain code.
      const uint8_t c = read_byte(window);
      if (is_invalid_byte(c)) {
        report_invalid_byte(dump, c, base);
        return;
      }
      render_char(dump.table, dump.script, c);
    }
    write_line_break(dump.script);
  }

  const uint32_t end = static_cast<uint32_t>(window.cursor) + base;
  write_line_break(dump.script);
  write_bytes(dump.script, line, put_warn(line, end));
  write_text(dump.script, "\n\n");
  report_section_end(dump, address, end);
}

void dump_fixed_blocks(DumpContext& dump) {
  for (const IntroBlock& block : kIntroBlocks) {
    if (dump.script.failed) return;
    dump_fixed_block(dump, block.address, block.characters_per_line, block.lines);
  }
}

}  // namespace quorin
