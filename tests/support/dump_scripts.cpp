/*
 * Builds whole scripts in memory as the tool writes them, plus the small ROMs that the
 * script-reader tests feed through them. script_of loads the table text into a fresh context and
 * wires a MemoryRom over the caller's bytes, with string sinks for the console and the script. It
 * writes the header lines, runs one dump and flushes, returning only the script text.
 */
#include "support/dump_scripts.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "rom/dump_context.h"
#include "rom/game.h"
#include "rom/intro_dump.h"
#include "rom/pointer_dump.h"
#include "rom/script_format.h"
#include "support/memory_files.h"
#include "table/table_loader.h"

namespace quorin::test {

namespace {

template <size_t N>
std::string script_of(const std::vector<uint8_t>& rom, const std::string& table,
                      const char* const (&header)[N], void (*dump)(DumpContext&)) {
  // Megabytes, zeroed as the tool's static context starts.
  const auto ctx = std::make_unique<DumpContext>();
  const auto loader = std::make_unique<TableLoader>();
  load_table_text(*loader, ctx->table, reinterpret_cast<const uint8_t*>(table.data()),
                  table.size());
  MemoryRom image(rom.data(), rom.size());
  StringSink console;
  StringSink script;
  ctx->rom = &image;
  ctx->console = &console;
  script_begin(ctx->script, script);
  for (const char* line : header) {
    write_text(ctx->script, line);
    write_line_break(ctx->script);
  }
  dump(*ctx);
  (void)script_flush(ctx->script);
  return script.bytes;
}

}  // namespace

std::string main_script_of(const std::vector<uint8_t>& rom, const std::string& table) {
  return script_of(rom, table, kMainHeaderLines, dump_pointer_banks);
}

std::string intro_script_of(const std::vector<uint8_t>& rom, const std::string& table) {
  return script_of(rom, table, kIntroHeaderLines, dump_fixed_blocks);
}

std::vector<uint8_t> small_text_rom() {
  std::vector<uint8_t> rom(kWholeRomSize, 0x00);
  // Four little-endian pointers: entries 0 and 1 share the string at 4008, so its group gets two
  // #WRITE lines.
  put_bytes(rom, 0x38000, {0x08, 0x40, 0x08, 0x40, 0x0B, 0x40, 0x10, 0x40});
  put_bytes(rom, 0x38008, {0x41, 0xF0, 0xFF});
  put_bytes(rom, 0x3800B, {0xF1, 0x0A, 0x0B, 0x0C, 0x0D});
  put_bytes(rom, 0x38010, {0xFA, 0x07, 0xF4, 0x99, 0xFE, 0x42, 0xFF});
  // One pointer to 4002 in each of the other two banks; C5 and E0 stop those strings.
  put_bytes(rom, 0x3C000, {0x02, 0x40, 0x41, 0xC5});
  put_bytes(rom, 0x4C000, {0x02, 0x40, 0xE0});
  const IntroBlock& last = kIntroBlocks[std::size(kIntroBlocks) - 1];
  // Fills with 01 from the first block's start to the last block's end.
  std::fill(rom.begin() + kIntroBlocks[0].address, rom.begin() + block_end(last), 0x01);
  return rom;
}

std::vector<uint8_t> small_text_rom_cut_intro() {
  std::vector<uint8_t> rom = small_text_rom();
  rom[kIntroBlocks[0].address + 3 * 15 + 5] = 0xC5;
  rom[kIntroBlocks[2].address] = 0xD0;
  rom[kIntroBlocks[4].address + 4] = 0xEF;
  return rom;
}

}  // namespace quorin::test
