// The structure of both scripts as a dump of the ROM writes them, told by the dump itself while it
// writes nothing: each unit with its key and where its bytes lie, the trailers. The heads, commands
// and line structure of a script do not depend on the tables, so this is what every script of this
// ROM must keep, whatever its text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "check/script_units.h"
#include "io/byte_io.h"
#include "rom/dump_context.h"

namespace quorin {

struct RomUnit {
  UnitKey key;
  uint32_t bank;    // main: the address of its bank; intro: its block's address
  int32_t start;    // main: the window index of its string; intro: ROM offset of its line
  uint32_t bytes;   // intro: the bytes of its line (the block's width, fewer when cut)
  uint16_t writes;  // main: the pointers of its group
  bool cut;         // a byte that cannot stand in the text cut it short
};

// The units of one script, in order. Megabytes for the main script: static storage.
template <size_t Units>
struct RomUnits {
  RomUnit units[Units];
  uint32_t count;
  Trailer trailers[kMaxTrailers];
  size_t trailer_count;
};

using RomStrings = RomUnits<kMaxStrings>;
using RomIntro = RomUnits<kMaxIntroLines>;

// A view of either.
struct RomStructure {
  const RomUnit* units;
  uint32_t count;
  const Trailer* trailers;
  size_t trailer_count;
};

template <size_t Units>
RomStructure view_of(const RomUnits<Units>& u) {
  return RomStructure{u.units, u.count, u.trailers, u.trailer_count};
}

// Dumps the ROM of dump (dump.rom set; its table, window and kept strings are used up) into a sink
// that keeps nothing, and fills strings and intro with what it tells.
void read_rom_structure(DumpContext& dump, RomStrings& strings, RomIntro& intro);

// Where a dump that writes a script anyway tells its structure: the dump's observer while it runs.
struct StructureCollector {
  RomUnit* units;
  uint32_t capacity;
  uint32_t* count;
  Trailer* trailers;
  size_t* trailer_count;
  DumpObserver observer;
};

// Sets the collector's observer to report into it.
void observe_structure(StructureCollector& collector);

// Empties units and points the collector at them; set dump.observer to &collector.observer for the
// dump of their script (through any table: the structure does not depend on it), then back to
// nullptr. The collector must stay where it is while the dump runs.
template <size_t Units>
void collect_structure(StructureCollector& collector, RomUnits<Units>& units) {
  units.count = 0;
  units.trailer_count = 0;
  collector = StructureCollector{units.units,    static_cast<uint32_t>(Units), &units.count,
                                 units.trailers, &units.trailer_count,         DumpObserver{}};
  observe_structure(collector);
}

}  // namespace quorin
