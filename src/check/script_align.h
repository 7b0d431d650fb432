// A translator's script laid against its base, the dump it started from: which units the
// translator changed (translated), which kept the base's text, which cannot be told apart any more
// because a line of their structure was changed, and which lines stand outside every unit (notes).
//
// The script is read against its base's structure, never by its syntax alone (a table text may look
// like a command or a token): the base's group heads and trailers (the intro's block heads and
// commands) are looked for in the script, in the base's order, exactly as the base has them; what
// lies between two of them is laid against what the base has there. Lines that are exactly a
// #WRITE line or the trailers' slashes count as structure wherever they stand, so that a group
// whose head was changed or deleted is still told apart from the one before it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "check/script_lines.h"
#include "check/script_units.h"

namespace quorin {

// What the translator's script holds of a unit of its base.
enum class UnitState : uint8_t {
  kAbsent,      // nothing: its group was deleted, head and text
  kSame,        // its text, exactly the base's: not translated
  kTranslated,  // its text, other than the base's, in a group whose structure is intact
  kDamaged,     // its text, but a line of its group's structure was changed or deleted: its key
                // cannot be trusted, so it is not placed
  kInRegion,    // its text is somewhere in the text of the kDamaged unit before it, which could not
                // be cut into units
  kFound,       // its text, in a group whose structure is intact; with no base to compare with,
                // whether it is translated is not known
};

// A unit of the base and what the script holds of it.
struct AlignedUnit {
  Unit base;       // the unit in the base
  uint64_t start;  // its text in the script (not for kAbsent and kInRegion)
  uint64_t end;
  uint32_t line;      // the script's line its text starts on
  uint32_t end_line;  // the script's last line of its text; line - 1 when it has none
  UnitState state;
  bool translated;  // kTranslated, or kDamaged with a text other than the base's
};

// Lines of the script outside every unit that the base does not have: a note between groups, an
// edited header line, a head changed beyond recognition. One run of lines each.
struct Note {
  uint64_t start;        // the run's first line
  uint64_t end;          // the end of its last line's text
  uint32_t line;         // its first line's number
  uint32_t before_unit;  // the base unit it stands before (count: after the last one)
};

// How the script stands against its base, when it cannot be read against it at all.
enum class AlignTrouble : uint8_t {
  kNone,
  kBaseUnreadable,  // the base cannot be read
  kBaseNotADump,    // the base is not a script the tool wrote (line: the first that shows it)
  kScriptUnreadable,
  kOtherStructure,  // the script does not follow its base: another ROM's dump, or another file
  kEncoding,        // the script is not in its base's encoding (line: the first that shows it)
};

// The alignment of one script. Holds a record per unit of the base: megabytes for the main
// script; the caller owns it in static storage.
struct Alignment {
  ScriptKind kind;
  AlignedUnit* units;  // capacity `capacity`, `count` used, in the base's order
  uint32_t capacity;
  uint32_t count;
  Trailer trailers[kMaxTrailers];  // the base's
  size_t trailer_count;
  Note* notes;
  uint32_t note_capacity;
  uint32_t note_count;
  TextEncoding encoding;  // the script's
  bool base_utf8;         // every line of the base is UTF-8
  AlignTrouble trouble;
  uint32_t trouble_line;
  uint32_t anchors_found;    // base heads and trailers found in the script
  uint32_t foreign_anchors;  // lines that read as heads or trailers the base does not have there
};

// Room for an alignment of `Units` units and `Notes` notes.
template <size_t Units, size_t Notes>
struct AlignmentStore {
  AlignedUnit units[Units];
  Note notes[Notes];
};

inline constexpr size_t kMaxNotes = 4096;
using StringsAlignment = AlignmentStore<kMaxStrings, kMaxNotes>;
using IntroAlignment = AlignmentStore<kMaxIntroLines, kMaxNotes>;

// Scratch of the alignment: the readers of both files and room to compare texts.
struct AlignScratch {
  UnitReader base;
  LineReader script;
  SpanReader compare[2];
};

// Points the alignment at its store, for a script of `kind`.
template <size_t Units, size_t Notes>
void align_begin(Alignment& a, AlignmentStore<Units, Notes>& store, ScriptKind kind) {
  a = Alignment{};
  a.kind = kind;
  a.units = store.units;
  a.capacity = static_cast<uint32_t>(Units);
  a.notes = store.notes;
  a.note_capacity = static_cast<uint32_t>(Notes);
}

// Reads the base (a script the tool wrote) and lays the translator's script against it, filling
// the alignment. Returns false when it cannot (a.trouble says why). script may be nullptr for a
// script that is not there: every unit is then kAbsent.
bool align_script(Alignment& a, AlignScratch& scratch, TextFile& base, TextFile* script);
// Lays the script against the units already in the alignment (a.units[0..count) with their keys,
// #WRITE lines and cuts, and a.trailers), which have no base text: units whose structure is intact
// are kFound. Returns false when the script cannot be read.
bool align_to_units(Alignment& a, AlignScratch& scratch, TextFile& script);

// Units of the script whose text differs from the base's: translated ones and changed regions.
uint32_t translated_units(const Alignment& a);

}  // namespace quorin
