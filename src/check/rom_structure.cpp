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

// Where the observer's reports go: the units of the script being dumped.
struct Collect {
  RomUnit* units;
  uint32_t capacity;
  uint32_t* count;
  Trailer* trailers;
  size_t* trailer_count;
};

void on_group(void* context, uint32_t bank, uint32_t offset, uint32_t index, uint32_t writes,
              int32_t start) {
  auto& c = *static_cast<Collect*>(context);
  if (*c.count == c.capacity) return;
  c.units[(*c.count)++] =
      RomUnit{UnitKey{offset, index}, bank, start, 0, static_cast<uint16_t>(writes), false};
}

void on_string_end(void* context, bool cut) {
  auto& c = *static_cast<Collect*>(context);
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

void read_rom_structure(DumpContext& dump, RomStrings& strings, RomIntro& intro) {
  Discard nothing;
  table_clear(dump.table);
  strings.count = 0;
  strings.trailer_count = 0;
  intro.count = 0;
  intro.trailer_count = 0;
  Collect main{strings.units, static_cast<uint32_t>(kMaxStrings), &strings.count, strings.trailers,
               &strings.trailer_count};
  Collect lines{intro.units, static_cast<uint32_t>(kMaxIntroLines), &intro.count, intro.trailers,
                &intro.trailer_count};
  const DumpObserver main_observer{&main, on_group, on_string_end, on_section_end, on_intro_line};
  const DumpObserver intro_observer{&lines, on_group, on_string_end, on_section_end, on_intro_line};
  // The console lines of this dump are the ones a dump shows anyway: not shown again.
  ByteSink* console = dump.console;
  dump.console = &nothing;
  const uint32_t faults = dump.faults;
  dump.observer = &main_observer;
  script_begin(dump.script, nothing);
  dump_pointer_banks(dump);
  dump.observer = &intro_observer;
  dump_fixed_blocks(dump);
  (void)script_flush(dump.script);
  dump.observer = nullptr;
  dump.console = console;
  dump.faults = faults;
}

}  // namespace quorin
