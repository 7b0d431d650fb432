// CHECK_TEXT's check of one edited script before it goes into the game: the script against the
// structure a dump of the ROM writes (heads, commands, trailers, rule lines, the #WRITE lines of
// each group) and, where there is one, against its base; every unit's text written back through
// the insertion table and checked by the game's rules; the file's encoding and line ends; and, for
// the units nobody translated, whether the insertion table writes them back to the bytes the ROM
// holds. Each finding is one line "SCRIPT:LINE: error: ..." or "...: warning: ...", in the words of
// the game, with the fix; the check ends with a line of progress.
#pragma once

#include <cstddef>
#include <cstdint>

#include "check/insertion_table.h"
#include "check/rom_structure.h"
#include "check/script_align.h"
#include "check/unit_text.h"
#include "io/script_writer.h"
#include "rom/bank_window.h"
#include "table/character_table.h"

namespace quorin {

struct ScriptCheckInput {
  ScriptKind kind;
  const char* name;                  // the script as findings name it, "text//script.txt"
  const char* base_name;             // its base, "text//script.dump.txt"
  TextFile* script;                  // nullptr: there is none
  TextFile* base;                    // nullptr: there is none
  RomStructure rom;                  // its units as a dump of the ROM writes them
  RomSource* rom_source;             // the ROM, for the bytes of the units nobody translated
  const InsertionTable* table;       // what writes the text back
  const char* table_name;            // its file, as findings name it
  bool table_is_dump;                // the dump's own table read the other way: no insertion table
  const CharacterTable* dump_table;  // the dump's table, to name what clashes
  uint32_t review_left;              // the items left in the script's review list
  const Alignment* laid;  // the script already laid against its base (by the carry that wrote
                          // it); nullptr: the check lays it
};

struct ScriptCheckCounts {
  uint32_t errors;
  uint32_t warnings;
  uint32_t units;
  uint32_t translated;
  bool progress_known;  // there was a base to tell translated units by
};

// Pairs of entries that write untranslated units otherwise than the ROM holds, told apart.
inline constexpr size_t kMaxClashes = 64;

struct Clash {
  uint32_t key;    // the entry the insertion table used (kNoEntry: none wrote the text)
  uint8_t code;    // the code the ROM holds there
  uint32_t units;  // units it touches
  uint32_t first_line;
  uint8_t text[kSlotTextMax];  // what the dump wrote for the code, when no entry wrote it
  size_t text_size;
};

// Megabytes: static storage. Must start all zero.
struct ScriptCheck {
  StringsAlignment strings;
  Alignment alignment;
  AlignScratch align;
  SpanReader spans[2];
  WrittenText written;
  BankWindow window;
  uint32_t window_bank;  // the bank the window holds, 0 for none
  uint8_t rom_bytes[kMaxStringBytes];
  Clash clashes[kMaxClashes];
  size_t clash_count;
  uint32_t more_clashes;
  LineReader lines;
};

// Checks one script and writes its findings and its summary line to out; counts says what it
// found. False when a file could not be read (what was written counts all the same).
bool check_script(ScriptCheck& check, const ScriptCheckInput& input, ScriptWriter& out,
                  ScriptCheckCounts& counts);

// Writes "NAME:LINE: error: " ("warning" when !error; no ":LINE" for line 0).
void begin_script_finding(ScriptWriter& out, const char* name, uint32_t line, bool error);

}  // namespace quorin
