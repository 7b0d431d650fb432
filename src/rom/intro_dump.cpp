/*
 * Writes each intro block into the script as a #JMP line, a block head, its lines of rendered
 * characters, then a #WARN line and the trailer, reading through the bank window loaded at the
 * block's address. A byte in the invalid range reports a fault and abandons the block; the
 * observer, when set, hears of every line, whole or cut.
 */
#include "rom/intro_dump.h"

#include "io/text_line.h"
#include "rom/dump_context.h"
#include "rom/dump_report.h"
#include "rom/script_format.h"
#include "table/render.h"

namespace quorin {

void dump_fixed_block(DumpContext& dump, uint32_t address, int characters_per_line, int lines) {
  BankWindow& window = dump.window;
  // Window index plus base gives the ROM offset, so line starts and the block's end are reported
  // as ROM offsets.
  const uint32_t base = address - static_cast<uint32_t>(kWindowBankStart);
  load_bank_window(window, *dump.rom, address);

  const DumpObserver* observer = dump.observer;
  uint8_t structure[kStructureLineMax];
  write_bytes(dump.script, structure, put_jump(structure, address));
  write_text(dump.script, "\n\n\n");
  write_bytes(dump.script, structure, put_block_head(structure, address));
  write_text(dump.script, "\n\n");

  for (int line = 0; line < lines; ++line) {
    const uint32_t line_start = static_cast<uint32_t>(window.cursor) + base;
    for (int i = 0; i < characters_per_line; ++i) {
      // No control handling here: every byte but the invalid ones is one plain code.
      const uint8_t c = read_byte(window);
      // The line is reported cut with i bytes kept; returning here leaves the block without its
      // #WARN line and trailer.
      if (is_invalid_byte(c)) {
        report_invalid_byte(dump, c, base);
        if (observer != nullptr)
          observer->intro_line(observer->context, address, static_cast<uint32_t>(line), line_start,
                               static_cast<uint32_t>(i), true);
        return;
      }
      render_char(dump.table, dump.script, c);
    }
    write_line_break(dump.script);
    if (observer != nullptr)
      observer->intro_line(observer->context, address, static_cast<uint32_t>(line), line_start,
                           static_cast<uint32_t>(characters_per_line), false);
  }

  // For the first block, 16 lines of 15 bytes from 0x10AF5 end at 0x10BE5, where the next block
  // starts.
  const uint32_t end = static_cast<uint32_t>(window.cursor) + base;
  write_line_break(dump.script);
  write_bytes(dump.script, structure, put_warn(structure, end));
  write_text(dump.script, "\n\n");
  report_section_end(dump, address, end);
}

void dump_fixed_blocks(DumpContext& dump) {
  for (const IntroBlock& block : kIntroBlocks) {
    // A faulted block only returns early, so the loop stops just once the script writer itself has
    // failed.
    if (dump.script.failed) return;
    dump_fixed_block(dump, block.address, block.characters_per_line, block.lines);
  }
}

}  // namespace quorin
