// What the table tests work on: a character table, its loader and a script to render into, in
// memory. Includes no header above table.
#pragma once

#include <memory>
#include <string>

#include "support/memory_sinks.h"
#include "table/character_table.h"
#include "table/table_loader.h"

namespace quorin::test {

// Replaces table with the table text `text`, read through loader.
inline void load_table(TableLoader& loader, CharacterTable& table, const std::string& text) {
  load_table_text(loader, table, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// An empty table (megabytes: on the heap, zeroed as the tool's static one), a loader and a script.
struct TableFixture {
  std::unique_ptr<CharacterTable> table = std::make_unique<CharacterTable>();
  TableLoader loader{};
  ScriptCapture script;

  // Loads table text into the table.
  void set_table(const std::string& text) { load_table(loader, *table, text); }
};

}  // namespace quorin::test
