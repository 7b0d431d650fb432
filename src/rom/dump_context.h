// What the two dumps work on: the character table, the bank window, the script, the strings kept
// for replaying, the ROM they read and the console they report to. The driver owns one in static
// storage for the whole run.
#pragma once

#include <cstdint>

#include "io/byte_io.h"
#include "io/script_writer.h"
#include "rom/bank_window.h"
#include "rom/string_cache.h"
#include "table/character_table.h"

namespace quorin {

// Told where the dumps find the units of the scripts, for a reader that needs the ROM's structure
// without a script. The tool's own dumps pass none.
struct DumpObserver {
  void* context;
  // A group's head and #WRITE lines were written: `writes` pointers, the first numbered `index`,
  // to the string at window index `start` of the bank at `bank` (ROM offset `offset`).
  void (*group)(void* context, uint32_t bank, uint32_t offset, uint32_t index, uint32_t writes,
                int32_t start);
  // The group's string ended: cut when a byte that cannot stand in a string stopped it.
  void (*string_end)(void* context, bool cut);
  // A bank or block ended without fault: its trailer "//[FILE] start-end".
  void (*section_end)(void* context, uint32_t start, uint32_t end);
  // Line `line` (from 0) of the intro block at `address` was written: `bytes` bytes from ROM
  // offset `rom_offset`, fewer than the block's width when a byte that cannot stand in the text
  // cut it short.
  void (*intro_line)(void* context, uint32_t address, uint32_t line, uint32_t rom_offset,
                     uint32_t bytes, bool cut);
};

struct DumpContext {
  CharacterTable table;
  BankWindow window;
  ScriptWriter script;
  StringCache strings;
  RomSource* rom;
  ByteSink* console;             // progress lines and dump faults
  uint32_t faults;               // banks and blocks that ended on a fault since the run began
  const DumpObserver* observer;  // told what the dumps write; nullptr for none
};

}  // namespace quorin
