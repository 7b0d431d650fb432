// A zeroed context of the dumps for one test, wired to a console sink, a script sink and a ROM in
// memory. The rom tests use it over what the dumps work on (DumpContext); memory_workspace.h over
// the whole run's context. Includes no header above rom.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "io/byte_io.h"
#include "rom/dump_context.h"
#include "support/memory_sinks.h"
#include "support/table_fixture.h"

namespace quorin::test {

// Context is DumpContext or a context built on it. It is megabytes: on the heap, and zeroed as the
// tool's static one is (make_unique value-initialises).
template <class Context>
struct ContextFixture {
  ContextFixture();
  ContextFixture(const ContextFixture&) = delete;  // the context points at the sinks
  ContextFixture& operator=(const ContextFixture&) = delete;

  std::unique_ptr<Context> ctx;
  StringSink console;
  StringSink script;
  std::unique_ptr<MemoryRom> rom;
  std::vector<uint8_t> rom_bytes;

  // Uses `bytes` as the ROM image.
  void set_rom(std::vector<uint8_t> bytes);
  // Loads table text into the character table.
  void set_table(const std::string& text);
  // Starts writing the script into `script`.
  void begin_script();
  // Flushes the script buffer and returns everything written so far.
  const std::string& script_bytes();
};

using DumpFixture = ContextFixture<DumpContext>;

template <class Context>
ContextFixture<Context>::ContextFixture() : ctx(std::make_unique<Context>()) {
  ctx->console = &console;
  set_rom({});
  begin_script();
}

template <class Context>
void ContextFixture<Context>::set_rom(std::vector<uint8_t> bytes) {
  rom_bytes = std::move(bytes);
  rom = std::make_unique<MemoryRom>(rom_bytes.data(), rom_bytes.size());
  ctx->rom = rom.get();
}

template <class Context>
void ContextFixture<Context>::set_table(const std::string& text) {
  TableLoader loader{};
  load_table(loader, ctx->table, text);
}

template <class Context>
void ContextFixture<Context>::begin_script() {
  script.bytes.clear();
  script_begin(ctx->script, script);
}

template <class Context>
const std::string& ContextFixture<Context>::script_bytes() {
  script_flush(ctx->script);
  return script.bytes;
}

}  // namespace quorin::test
