// A zeroed context of the run for one test, wired to in-memory stand-ins (memory_files.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "driver/run_context.h"
#include "io/script_writer.h"
#include "support/memory_files.h"

namespace quorin::test {

// A zeroed context on the heap (it is megabytes), wired to a console sink and a ROM.
struct TestContext {
  TestContext();
  std::unique_ptr<RunContext> ctx;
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

}  // namespace quorin::test
