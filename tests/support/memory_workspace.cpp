#include "support/memory_workspace.h"

#include "table/table_loader.h"

namespace quorin::test {

// make_unique value-initialises: every buffer starts zero, as the tool's static one does.
TestContext::TestContext() : ctx(std::make_unique<RunContext>()) {
  ctx->console = &console;
  set_rom({});
  begin_script();
}

void TestContext::set_rom(std::vector<uint8_t> bytes) {
  rom_bytes = std::move(bytes);
  rom = std::make_unique<MemoryRom>(rom_bytes.data(), rom_bytes.size());
  ctx->rom = rom.get();
}

void TestContext::set_table(const std::string& text) {
  load_table_text(ctx->loader, ctx->table, reinterpret_cast<const uint8_t*>(text.data()),
                  text.size());
}

void TestContext::begin_script() {
  script.bytes.clear();
  script_begin(ctx->script, script);
}

const std::string& TestContext::script_bytes() {
  script_flush(ctx->script);
  return script.bytes;
}

}  // namespace quorin::test
