/*
 * Runs a ROM dump into a sink that discards every byte and records, through observer callbacks,
 * each unit and trailer the dump reports. read_rom_structure points the dump's observer at the
 * main collector for the pointer banks, then at the lines collector for the fixed blocks.
 * Afterwards it restores the console and fault count and clears the observer. Each callback casts
 * its context back to its collector.
 */
#include "check/rom_structure.h"

#include "rom/intro_dump.h"
#include "rom/pointer_dump.h"
#include "table/character_table.h"

namespace quorin {

namespace {

// Takes every byte and keeps none.
class Discard final : public ByteSink {
 public:
  bool write(const uint8_t* /*data*/, size_t /*n*/) override { return true; }
};

using Collect = StructureCollector;

void on_group(void* context, uint32_t bank, uint32_t offset, uint32_t index, uint32_t writes,
              int32_t start) {
  auto& c = *static_cast<Collect*>(context);
  // Once the collector is full, further groups are dropped silently.
  if (*c.count == c.capacity) return;
  c.units[(*c.count)++] =
      RomUnit{UnitKey{offset, index}, bank, start, 0, static_cast<uint16_t>(writes), false};
}

void on_string_end(void* context, bool cut) {
  auto& c = *static_cast<Collect*>(context);
  // Marks the unit added last; before any unit, this is ignored.
  if (*c.count > 0) c.units[*c.count - 1].cut = cut;
}

void on_section_end(void* context, uint32_t start, uint32_t end) {
  auto& c = *static_cast<Collect*>(context);
  if (*c.trailer_count < kMaxTrailers)
    c.trailers[(*c.trailer_count)++] = Trailer{start, end, *c.count};
}

void on_intro_line(void* context, uint32_t address, uint32_t line, uint32_t rom_offset,
                   uint32_t bytes, bool cut) {
  auto& c = *static_cast<Collect*>(context);
  if (*c.count == c.capacity) return;
  c.units[(*c.count)++] =
      RomUnit{UnitKey{address, line}, address, static_cast<int32_t>(rom_offset), bytes, 0, cut};
}

}  // namespace

void observe_structure(StructureCollector& collector) {
  collector.observer =
      DumpObserver{&collector, on_group, on_string_end, on_section_end, on_intro_line};
}

void read_rom_structure(DumpContext& dump, RomStrings& strings, RomIntro& intro) {
  Discard nothing;
  table_clear(dump.table);
  StructureCollector main{};
  StructureCollector lines{};
  collect_structure(main, strings);
  collect_structure(lines, intro);
  // The console lines of this dump are the ones a dump shows anyway: not shown again.
  ByteSink* console = dump.console;
  dump.console = &nothing;
  // Saved so this structure-only pass leaves the dump's fault count unchanged.
  const uint32_t faults = dump.faults;
  dump.observer = &main.observer;
  script_begin(dump.script, nothing);
  dump_pointer_banks(dump);
  dump.observer = &lines.observer;
  dump_fixed_blocks(dump);
  (void)script_flush(dump.script);
  dump.observer = nullptr;
  dump.console = console;
  dump.faults = faults;
}

}  // namespace quorin
