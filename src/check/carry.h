// Carries a translation into a new dump: the new script is the new dump's bytes, but for the text
// of every unit the translator translated, which goes in its place byte for byte (as the tool
// writes text: UTF-8, CR LF line ends). Units are found by their keys, in order, never by the
// likeness of their texts. What cannot be placed, what changed under a translation, and the lines
// outside every unit are listed in a section of the review list.
#pragma once

#include <cstddef>
#include <cstdint>

#include "check/script_align.h"
#include "check/script_lines.h"
#include "check/script_units.h"
#include "io/script_writer.h"

namespace quorin {

// One source of translations: a translator's script laid against its base.
struct CarrySource {
  const Alignment* alignment;
  TextFile* script;         // the translator's script
  TextFile* base;           // its base
  const char* script_name;  // the name its lines are told by in the review list
};

// How the names of the carry read in the review list and on the console.
struct CarryNames {
  const char* script;  // the new script, such as "text//script.txt"
  const char* review;  // its review list, such as "text//script.review.txt"
  const char* date;    // when the update ran, such as "2026-12-13 10:42"
};

struct CarryCounts {
  uint32_t translated;  // units whose text differs from their base's (both sources)
  uint32_t carried;     // placed in the new script
  uint32_t review;      // of those, the ones whose source changed
  uint32_t not_placed;  // translated, but not placed
  uint32_t notes;       // runs of lines outside every unit
};

// Scratch of the carry: the new dump's units, and readers of the texts it copies and compares.
struct CarryScratch {
  UnitReader dump;
  SpanReader spans[3];
  uint8_t block[kReadBlockSize];
};

// Writes the new script to out: the new dump in `dump` with the units translated in `current`
// (and, where `current` leaves them untranslated, in `earlier`, a set kept before; may be nullptr)
// carried into it. Writes the items of the review list's new section (without its heading) to
// review. When `written` is not nullptr (align_begin'd for `kind`), fills it with the new script
// laid against the new dump, its base, as align_script would lay them: what a check of the new
// script reads, without reading it again. Returns false when a file could not be read (then
// nothing written counts).
bool carry_translation(CarryScratch& scratch, ScriptKind kind, TextFile& dump,
                       const CarrySource& current, const CarrySource* earlier,
                       const CarryNames& names, ScriptWriter& out, ScriptWriter& review,
                       CarryCounts& counts, Alignment* written = nullptr);

// Writes the heading of a new section of the review list: a line break before it unless the list
// is empty (at_start), the line "=== UPDATE_TEXT DATE: SCRIPT ===" and a blank line.
void write_review_heading(ScriptWriter& w, const CarryNames& names, bool at_start);

// Counts the items a review list holds: its lines that start one ("REVIEW ", "NOT PLACED ",
// "NOTE "). Every other line of an item is indented.
uint32_t review_items(TextFile& list, bool* failed);

// What a unit is called in the review list and on the console: "//[038008 = 0000]" for a
// string, "//[010AF5] line 3" for an intro line (its line counted from 1). Returns the size
// written at out (room for kStructureLineMax + 16 bytes).
size_t put_unit_name(uint8_t* out, ScriptKind kind, const UnitKey& key);

}  // namespace quorin
