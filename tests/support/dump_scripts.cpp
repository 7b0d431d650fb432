#include "support/dump_scripts.h"

#include <memory>

#include "rom/dump_context.h"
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

}  // namespace quorin::test
