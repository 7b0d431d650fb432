// Fuzz target: arbitrary bytes as a translator's script, read against its base.
//
// The first byte chooses the script (main or intro) and whether the new dump is the base's own or a
// ROM's whose second bank lost its string. The rest is the translator's script. It is laid against
// the base (the dump of a small ROM with a cut string and cut intro blocks, made once), carried
// into the new dump, and checked as CHECK_TEXT checks it. Nothing may read or write out of bounds
// (the sanitizers tell), and on every input:
// - carried + not placed = translated, and the carry's own count of translated units is the
//   alignment's;
// - a script that is exactly the base carries nothing and writes the new dump byte for byte;
// - the check ends with its line of progress, and every line it writes is a finding or that line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "check/carry.h"
#include "check/rom_structure.h"
#include "check/script_align.h"
#include "check/script_check.h"
#include "rom/dump_context.h"
#include "support/dump_scripts.h"
#include "support/memory_sinks.h"

namespace {

using namespace quorin;

void require(bool condition) {
  if (!condition) std::abort();
}

const std::string kTable = "01=a\r\n02=b\r\n41=A\r\nF0=[LINE]\r\nFF=[END]\r\nFA=[ITEM]\r\n";

struct Fixtures {
  std::vector<uint8_t> rom = test::small_text_rom_cut_intro();
  std::vector<uint8_t> other_rom = [] {
    std::vector<uint8_t> rom = test::small_text_rom_cut_intro();
    rom[0x3C000] = 0x00;
    rom[0x3C001] = 0x00;
    return rom;
  }();
  std::string bases[2] = {test::main_script_of(rom, kTable), test::intro_script_of(rom, kTable)};
  std::string other_dumps[2] = {test::main_script_of(other_rom, kTable),
                                test::intro_script_of(other_rom, kTable)};
};

// Megabytes of state, made once.
struct State {
  StringsAlignment store;
  Alignment alignment;
  AlignScratch align;
  CarryScratch carry;
  ScriptWriter out;
  ScriptWriter review;
  ScriptCheck check;
  RomStrings strings;
  RomIntro intro;
  InsertionTable table;
  DumpContext dump;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Fixtures fixtures;
  static const auto state = std::make_unique<State>();
  static bool structure_read = false;
  State& s = *state;
  if (!structure_read) {
    // The ROM's structure and the insertion table do not depend on the input.
    MemoryRom rom(fixtures.rom.data(), fixtures.rom.size());
    test::StringSink console;
    s.dump.rom = &rom;
    s.dump.console = &console;
    read_rom_structure(s.dump, s.strings, s.intro);
    s.dump.rom = nullptr;
    insertion_begin(s.table);
    insertion_feed(s.table, reinterpret_cast<const uint8_t*>(kTable.data()), kTable.size());
    insertion_end(s.table);
    structure_read = true;
  }
  if (size == 0) return 0;
  const size_t job = data[0] & 1;
  const bool other = (data[0] & 2) != 0;
  const ScriptKind kind = job == 0 ? ScriptKind::kMain : ScriptKind::kIntro;
  const std::string& base = fixtures.bases[job];
  const std::string& fresh = other ? fixtures.other_dumps[job] : base;
  MemoryText base_file(reinterpret_cast<const uint8_t*>(base.data()), base.size());
  MemoryText script_file(data + 1, size - 1);
  MemoryText dump_file(reinterpret_cast<const uint8_t*>(fresh.data()), fresh.size());

  Alignment& a = s.alignment;
  align_begin(a, s.store, kind);
  if (align_script(a, s.align, base_file, &script_file)) {
    test::StringSink out;
    test::StringSink review;
    script_begin(s.out, out);
    script_begin(s.review, review);
    const CarrySource current{&a, &script_file, &base_file, "script"};
    const CarryNames names{"new", "review", "date"};
    CarryCounts counts{};
    require(carry_translation(s.carry, kind, dump_file, current, nullptr, names, s.out, s.review,
                              counts));
    (void)script_flush(s.out);
    (void)script_flush(s.review);
    require(counts.carried + counts.not_placed == counts.translated);
    require(counts.translated == translated_units(a));
    const bool unedited =
        size - 1 == base.size() && std::memcmp(data + 1, base.data(), base.size()) == 0;
    if (unedited) require(counts.translated == 0 && out.bytes == fresh && review.bytes.empty());
  }

  // The check, against the ROM's structure, with and without the base.
  MemoryRom rom(fixtures.rom.data(), fixtures.rom.size());
  for (const bool with_base : {true, false}) {
    test::StringSink findings;
    script_begin(s.out, findings);
    ScriptCheckInput input{};
    input.kind = kind;
    input.name = "script";
    input.base_name = "base";
    input.script = &script_file;
    input.base = with_base ? &base_file : nullptr;
    input.rom = job == 0 ? view_of(s.strings) : view_of(s.intro);
    input.rom_source = &rom;
    input.table = &s.table;
    input.table_name = "table";
    input.dump_table = &s.table.table;
    ScriptCheckCounts counts{};
    require(check_script(s.check, input, s.out, counts));
    (void)script_flush(s.out);
    // Every line is a finding about the script, or its line of progress, last.
    const std::string& text = findings.bytes;
    require(text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0);
    const size_t last = text.rfind("\r\n", text.size() - 3);
    const size_t progress = last == std::string::npos ? 0 : last + 2;
    require(text.compare(progress, 8, "script: ") == 0);
    for (size_t at = 0; at < progress;) {
      require(text.compare(at, 6, "script") == 0 || text.compare(at, 5, "table") == 0);
      at = text.find("\r\n", at) + 2;
    }
  }
  return 0;
}
