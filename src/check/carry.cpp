#include "check/carry.h"

#include <cstring>

#include "io/numbers.h"
#include "rom/script_format.h"

namespace quorin {

namespace {

// The words that start an item of the review list; every other line of an item is indented.
constexpr const char* kItemWords[] = {"REVIEW ", "NOT PLACED ", "NOTE "};
// Texts in an item stand indented so, so that no line of a text can start an item.
constexpr char kTextIndent[] = "      ";
// The label of a text in an item.
constexpr char kLabelIndent[] = "    ";
// The most bytes of one text an item shows: a string longer than this (a ROM whose strings run on
// for thousands of codes) is cut there, so that the list stays readable and bounded.
constexpr uint64_t kShownTextMax = 2000;

// Where the merge stands in one source's units and notes.
struct Cursor {
  const CarrySource* source;
  uint32_t next_unit;
  uint32_t next_note;
};

struct Carry {
  CarryScratch& scratch;
  ScriptKind kind;
  TextFile& dump;
  const CarryNames& names;
  ScriptWriter& out;
  ScriptWriter& review;
  CarryCounts& counts;
  uint64_t line_breaks;  // written to out so far
  bool failed;
};

const char* unit_word(ScriptKind kind, bool many) {
  if (kind == ScriptKind::kMain) return many ? "strings" : "string";
  return many ? "lines" : "line";
}

void put_number(ScriptWriter& w, uint64_t value) {
  uint8_t digits[kMaxDecimalDigits];
  write_bytes(w, digits, static_cast<size_t>(put_decimal(digits, value) - digits));
}

void put_name(ScriptWriter& w, ScriptKind kind, const UnitKey& key) {
  uint8_t name[kStructureLineMax + 16];
  write_bytes(w, name, put_unit_name(name, kind, key));
}

// The LF bytes among n bytes at p (a plain count, which the compiler does many at a time).
uint64_t line_feeds(const uint8_t* p, size_t n) {
  uint64_t count = 0;
  for (size_t i = 0; i < n; ++i)
    count += p[i] == '\n' ? 1 : 0;
  return count;
}

// Writes the bytes [from, to) of the dump to out, counting its line breaks; to = UINT64_MAX: up to
// the dump's end.
void copy_dump(Carry& c, uint64_t from, uint64_t to) {
  uint64_t at = from;
  while (at < to) {
    const uint64_t left = to - at;
    const size_t want = left < kReadBlockSize ? static_cast<size_t>(left) : kReadBlockSize;
    const long got = c.dump.read_at(at, c.scratch.block, want);
    if (got < 0) {
      c.failed = true;
      return;
    }
    if (got == 0) {
      if (to != UINT64_MAX) c.failed = true;
      return;
    }
    const auto n = static_cast<size_t>(got);
    c.line_breaks += line_feeds(c.scratch.block, n);
    write_bytes(c.out, c.scratch.block, n);
    at += n;
  }
}

// Writes a translator's text to out, decoded, counting its line breaks.
void copy_text(Carry& c, const TextSpan& span) {
  SpanReader& reader = c.scratch.spans[0];
  span_begin(reader, span);
  for (;;) {
    uint8_t* room = token_room(c.out);
    const size_t made = span_read(reader, room, kTokenRoom);
    c.line_breaks += line_feeds(room, made);
    c.out.used += made;
    if (made == 0) break;
  }
  if (reader.failed) c.failed = true;
}

// Writes a text into an item: its label, then each of its lines indented.
void item_text(Carry& c, const char* label, const TextSpan& span) {
  ScriptWriter& w = c.review;
  write_text(w, kLabelIndent);
  write_text(w, label);
  write_line_break(w);
  if (span.start == span.end) {
    write_text(w, kTextIndent);
    write_text(w, "(nothing)\n");
    return;
  }
  SpanReader& reader = c.scratch.spans[2];
  span_begin(reader, span);
  write_text(w, kTextIndent);
  uint8_t bytes[kTokenRoom];
  uint64_t shown = 0;
  bool cut = false;
  while (!cut) {
    size_t made = span_read(reader, bytes, sizeof bytes);
    if (made == 0) break;
    if (shown + made > kShownTextMax) {
      // Cut before the character that crosses the limit, and before a line end's CR.
      made = static_cast<size_t>(kShownTextMax - shown);
      while (made > 0 && ((bytes[made] & 0xC0) == 0x80 || bytes[made - 1] == '\r'))
        --made;
      cut = true;
    }
    shown += made;
    size_t from = 0;
    for (size_t i = 0; i < made; ++i) {
      if (bytes[i] != '\n') continue;
      write_bytes(w, bytes + from, i + 1 - from);
      write_text(w, kTextIndent);
      from = i + 1;
    }
    write_bytes(w, bytes + from, made - from);
  }
  if (reader.failed) c.failed = true;
  write_line_break(w);
  if (cut) {
    write_text(w, kTextIndent);
    write_text(w, "[the text goes on: only its first ");
    put_number(w, kShownTextMax);
    write_text(w, " bytes are shown here]\n");
  }
}

// "NAME, line N of FILE: " at the start of an item.
void item_head(Carry& c, const char* word, const UnitKey& key, uint32_t after, uint64_t line,
               const char* file) {
  ScriptWriter& w = c.review;
  write_text(w, word);
  put_name(w, c.kind, key);
  if (after > 0) {
    write_text(w, " and the ");
    put_number(w, after);
    write_text(w, " ");
    write_text(w, unit_word(c.kind, after > 1));
    write_text(w, " after it");
  }
  write_text(w, ", line ");
  put_number(w, line);
  write_text(w, " of ");
  write_text(w, file);
  write_text(w, ": ");
}

TextSpan script_span(const CarrySource& source, const AlignedUnit& unit) {
  return TextSpan{source.script, source.alignment->encoding, unit.start, unit.end};
}

TextSpan base_span(const CarrySource& source, const AlignedUnit& unit) {
  return TextSpan{source.base, TextEncoding::kUtf8, unit.base.start, unit.base.end};
}

// The number of units after u that stand in its damaged region.
uint32_t region_size(const Alignment& a, uint32_t u) {
  uint32_t n = 0;
  while (u + 1 + n < a.count && a.units[u + 1 + n].state == UnitState::kInRegion)
    ++n;
  return n;
}

enum class NotPlaced : uint8_t { kNotInDump, kStructure, kCurrentWins };

void not_placed_item(Carry& c, const CarrySource& source, uint32_t u, NotPlaced why) {
  const Alignment& a = *source.alignment;
  const AlignedUnit& unit = a.units[u];
  const uint32_t after = why == NotPlaced::kStructure ? region_size(a, u) : 0;
  const char* word = unit_word(c.kind, after > 0);
  item_head(c, "NOT PLACED ", unit.base.key, after, unit.line, source.script_name);
  ScriptWriter& w = c.review;
  switch (why) {
    case NotPlaced::kNotInDump:
      write_text(w, "this ");
      write_text(w, word);
      write_text(w, " is not in the new dump, so your translation of it was not carried");
      break;
    case NotPlaced::kStructure:
      write_text(w, after > 0 ? "the lines of these " : "a line of this ");
      write_text(w, word);
      write_text(w,
                 " in your script (a head, #WRITE or block line) is not as the dump wrote it, so "
                 "your translation could not be placed by its key");
      break;
    case NotPlaced::kCurrentWins:
      write_text(w, "this ");
      write_text(w, word);
      write_text(w, " is translated in ");
      write_text(w, c.names.script);
      write_text(w, " too, whose translation was carried, not this one");
      break;
  }
  write_text(w, "; put what you need of it in by hand, then delete this item\n");
  item_text(c, "your translation:", script_span(source, unit));
  write_line_break(w);
  ++c.counts.not_placed;
}

void review_item(Carry& c, const CarrySource& source, const AlignedUnit& unit, const Unit& fresh,
                 uint64_t line) {
  item_head(c, "REVIEW ", fresh.key, 0, line, c.names.script);
  ScriptWriter& w = c.review;
  write_text(w, "the dump's text of this ");
  write_text(w, unit_word(c.kind, false));
  write_text(w,
             " changed under your translation (your tables read its bytes otherwise now); check "
             "that the translation still says what the new text says, then delete this item\n");
  item_text(c, "the text your translation was made from:", base_span(source, unit));
  item_text(c, "the text now:", TextSpan{&c.dump, TextEncoding::kUtf8, fresh.start, fresh.end});
  item_text(c, "your translation, now in the script:", script_span(source, unit));
  write_line_break(w);
  ++c.counts.review;
}

// Lists the notes of a source that stand before its unit `before` (all of them for count).
void note_items(Carry& c, Cursor& cursor, uint32_t before) {
  const Alignment& a = *cursor.source->alignment;
  while (cursor.next_note < a.note_count && a.notes[cursor.next_note].before_unit <= before) {
    const Note& note = a.notes[cursor.next_note++];
    ScriptWriter& w = c.review;
    write_text(w, "NOTE line ");
    put_number(w, note.line);
    write_text(w, " of ");
    write_text(w, cursor.source->script_name);
    write_text(w, ": these lines stood outside every ");
    write_text(w, unit_word(c.kind, false));
    write_text(w,
               " of your script, and the new script does not have them; keep what you need, "
               "then delete this item\n");
    item_text(c, "the lines:", TextSpan{cursor.source->script, a.encoding, note.start, note.end});
    write_line_break(w);
    ++c.counts.notes;
  }
}

// Counts a translated unit of a source, and lists it when it was not carried: in_dump, its key is
// in the new dump; carried_here, its text went into the new script; other_carried, the other
// source's text went in for it.
void settle(Carry& c, Cursor& cursor, uint32_t u, bool in_dump, bool carried_here,
            bool other_translated) {
  const AlignedUnit& unit = cursor.source->alignment->units[u];
  if (!unit.translated) return;
  ++c.counts.translated;
  if (carried_here) return;
  if (unit.state == UnitState::kDamaged) {
    not_placed_item(c, *cursor.source, u, NotPlaced::kStructure);
  } else if (!in_dump) {
    not_placed_item(c, *cursor.source, u, NotPlaced::kNotInDump);
  } else if (other_translated) {
    not_placed_item(c, *cursor.source, u, NotPlaced::kCurrentWins);
  }
}

// Passes the units of a source whose keys come before key (all of them for nullptr): they are not
// in the new dump.
void pass_before(Carry& c, Cursor& cursor, const UnitKey* key) {
  if (cursor.source == nullptr) return;
  const Alignment& a = *cursor.source->alignment;
  while (cursor.next_unit < a.count &&
         (key == nullptr || key_before(c.kind, a.units[cursor.next_unit].base.key, *key))) {
    note_items(c, cursor, cursor.next_unit);
    settle(c, cursor, cursor.next_unit, false, false, false);
    ++cursor.next_unit;
  }
  if (key == nullptr) note_items(c, cursor, a.count);
}

// The unit of a source with this key, when it is the next one; nullptr otherwise.
const AlignedUnit* matching(Carry& c, Cursor& cursor, const UnitKey& key) {
  if (cursor.source == nullptr) return nullptr;
  const Alignment& a = *cursor.source->alignment;
  if (cursor.next_unit >= a.count || !same_key(a.units[cursor.next_unit].base.key, key))
    return nullptr;
  note_items(c, cursor, cursor.next_unit);
  return &a.units[cursor.next_unit];
}

bool carried_unit(const AlignedUnit* unit) {
  return unit != nullptr && unit->state == UnitState::kTranslated;
}

bool same_text(Carry& c, const TextSpan& a, const TextSpan& b) {
  bool failed = false;
  const bool same = same_span_text(c.scratch.spans[1], a, c.scratch.spans[2], b, &failed);
  if (failed) c.failed = true;
  return same;
}

}  // namespace

size_t put_unit_name(uint8_t* out, ScriptKind kind, const UnitKey& key) {
  if (kind == ScriptKind::kMain) return put_group_head(out, key.offset, key.index);
  size_t n = put_block_head(out, key.offset);
  static constexpr char kLine[] = " line ";
  std::memcpy(out + n, kLine, sizeof kLine - 1);
  n += sizeof kLine - 1;
  return static_cast<size_t>(put_decimal(out + n, uint64_t{key.index} + 1) - out);
}

bool carry_translation(CarryScratch& scratch, ScriptKind kind, TextFile& dump,
                       const CarrySource& current, const CarrySource* earlier,
                       const CarryNames& names, ScriptWriter& out, ScriptWriter& review,
                       CarryCounts& counts, Alignment* written) {
  counts = CarryCounts{};
  Carry c{scratch, kind, dump, names, out, review, counts, 0, false};
  Cursor now{&current, 0, 0};
  Cursor before{earlier, 0, 0};
  units_begin(scratch.dump, dump, kind);
  uint64_t copied = 0;
  Unit fresh{};
  while (!c.failed && next_unit(scratch.dump, fresh)) {
    pass_before(c, now, &fresh.key);
    pass_before(c, before, &fresh.key);
    copy_dump(c, copied, fresh.start);
    const uint64_t line = c.line_breaks + 1;
    const AlignedUnit* mine = matching(c, now, fresh.key);
    const AlignedUnit* kept = matching(c, before, fresh.key);
    const TextSpan fresh_span{&dump, TextEncoding::kUtf8, fresh.start, fresh.end};
    const bool mine_translated = mine != nullptr && mine->translated;
    const CarrySource* carried_from = nullptr;
    const AlignedUnit* carried = nullptr;
    if (carried_unit(mine)) {
      carried_from = &current;
      carried = mine;
    } else if (!mine_translated && carried_unit(kept)) {
      // The current script wins wherever it holds a translation, placed or not.
      carried_from = earlier;
      carried = kept;
    }
    const uint64_t text_start = script_position(out);
    bool differs = false;
    if (carried != nullptr) {
      copy_text(c, script_span(*carried_from, *carried));
      ++counts.carried;
      const bool source_changed = !same_text(c, fresh_span, base_span(*carried_from, *carried));
      if (source_changed) review_item(c, *carried_from, *carried, fresh, line);
      // A translation that reads as the new dump's text is no translation of it any more. One
      // differs from its base's text, so from an unchanged source too.
      differs =
          written != nullptr &&
          (!source_changed || !same_text(c, fresh_span, script_span(*carried_from, *carried)));
    } else {
      copy_dump(c, fresh.start, fresh.end);
    }
    if (written != nullptr && written->count < written->capacity) {
      AlignedUnit& unit = written->units[written->count++];
      unit = AlignedUnit{};
      unit.base = fresh;
      unit.line = static_cast<uint32_t>(line);
      const uint64_t text_end = script_position(out);
      // A string without text holds no line; an intro line is a line even when empty (a block
      // cut at its first byte, with its #JMP on that line).
      if (text_end == text_start && kind == ScriptKind::kMain) {
        unit.end_line = unit.line - 1;
      } else {
        unit.start = text_start;
        unit.end = text_end;
        unit.end_line = static_cast<uint32_t>(c.line_breaks + 1);
      }
      unit.state = differs ? UnitState::kTranslated : UnitState::kSame;
      unit.translated = differs;
    }
    if (mine != nullptr) {
      settle(c, now, now.next_unit, true, carried == mine, false);
      ++now.next_unit;
    }
    if (kept != nullptr) {
      settle(c, before, before.next_unit, true, carried == kept, mine_translated);
      ++before.next_unit;
    }
    copied = fresh.end;
  }
  if (scratch.dump.bad || scratch.dump.reader.failed) c.failed = true;
  if (!c.failed) copy_dump(c, copied, UINT64_MAX);
  if (written != nullptr) {
    // The new script is the tool's own UTF-8, with the new dump's structure and no line of its
    // own outside the units.
    written->encoding = TextEncoding::kUtf8;
    written->base_utf8 = scratch.dump.utf8;
    written->trailer_count = scratch.dump.trailer_count;
    for (size_t t = 0; t < scratch.dump.trailer_count; ++t)
      written->trailers[t] = scratch.dump.trailers[t];
  }
  pass_before(c, now, nullptr);
  pass_before(c, before, nullptr);
  return !c.failed;
}

void write_review_heading(ScriptWriter& w, const CarryNames& names, bool at_start) {
  if (!at_start) write_line_break(w);
  write_text(w, "=== UPDATE_TEXT ");
  write_text(w, names.date);
  write_text(w, ": ");
  write_text(w, names.script);
  write_text(w, " ===\n\n");
}

uint32_t review_items(TextFile& list, bool* failed) {
  LineReader reader{};
  lines_begin(reader, list);
  ScriptLine line{};
  uint32_t items = 0;
  while (next_line(reader, line)) {
    for (const char* word : kItemWords) {
      const size_t n = std::strlen(word);
      if (line.head_size >= n && std::memcmp(line.head, word, n) == 0) {
        ++items;
        break;
      }
    }
  }
  if (failed != nullptr) *failed = reader.failed;
  return items;
}

}  // namespace quorin
