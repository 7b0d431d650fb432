#include "check/script_align.h"

#include <cstring>

#include "rom/script_format.h"

namespace quorin {

namespace {

bool is_blank(const ScriptLine& line) {
  return line.size == 0;
}

bool same_bytes(const ScriptLine& line, const uint8_t* text, size_t n) {
  return line.size == n && std::memcmp(line.head, text, n) == 0;
}

// Adds the run of note lines [start, end) beginning on line `line` before base unit before_unit;
// when the notes are full, the last one grows over it (so that nothing is left out).
void add_note(Alignment& a, uint64_t start, uint64_t end, uint32_t line, uint32_t before_unit) {
  if (a.note_count < a.note_capacity) {
    a.notes[a.note_count++] = Note{start, end, line, before_unit};
    return;
  }
  Note& last = a.notes[a.note_count - 1];
  last.end = end;
}

// A run of note lines being read.
struct NoteRun {
  bool open;
  uint64_t start;
  uint64_t end;
  uint32_t line;
};

void note_line(NoteRun& run, const ScriptLine& line) {
  if (!run.open) {
    run.open = true;
    run.start = line.start;
    run.line = line.number;
  }
  run.end = line.end;
}

void close_note(Alignment& a, NoteRun& run, uint32_t before_unit) {
  if (run.open) add_note(a, run.start, run.end, run.line, before_unit);
  run.open = false;
}

// The text of a unit as its lines are read: from the first line after its group's structure to
// its last line that is not blank.
struct TextRun {
  bool begun;
  uint64_t start;
  uint32_t line;
  uint64_t end;          // the end of its last line that is not blank (start while there is none)
  uint64_t before_end;   // the same before that line was read
  uint32_t last_line;    // that line's number, 0 for none
  uint32_t before_line;  // the number of the line before it that is not blank, 0 for none
  uint64_t last_start;
  bool last_was_text;  // the line read last is that line
  // Comment lines ("//") after a blank line at the end of the text are a note between groups, not
  // text: the text ends before them unless text follows them.
  bool after_blank;    // a blank line was read since the last line of text
  uint64_t solid_end;  // the end of the text without such comments
  uint32_t solid_line;
  bool comments;  // such comments were read since
  uint64_t comments_start;
  uint32_t comments_line;
};

void text_begin(TextRun& t, const ScriptLine& line) {
  t = TextRun{};
  t.begun = true;
  t.start = line.start;
  t.line = line.number;
  t.end = line.start;
  t.before_end = line.start;
}

bool is_comment(const ScriptLine& line) {
  return line.head_size >= 2 && line.head[0] == '/' && line.head[1] == '/';
}

void text_add(TextRun& t, const ScriptLine& line) {
  if (!t.begun) text_begin(t, line);
  if (is_blank(line)) {
    t.last_was_text = false;
    t.after_blank = true;
    return;
  }
  if (is_comment(line) && t.after_blank && t.solid_line != 0) {
    if (!t.comments) {
      t.comments = true;
      t.comments_start = line.start;
      t.comments_line = line.number;
    }
  } else {
    t.solid_end = line.end;
    t.solid_line = line.number;
    t.comments = false;
    t.after_blank = false;
  }
  t.before_end = t.end;
  t.before_line = t.last_line;
  t.end = line.end;
  t.last_line = line.number;
  t.last_start = line.start;
  t.last_was_text = true;
}

// Takes the line read last off the text (it turned out to be a changed structure line); returns
// it as a note run.
NoteRun text_pop_last(TextRun& t) {
  NoteRun note{true, t.last_start, t.end, t.last_line};
  t.end = t.before_end;
  t.last_was_text = false;
  t.last_line = t.before_line;
  if (t.solid_line == note.line) {
    t.solid_end = t.end;
    t.solid_line = t.last_line;
  }
  if (t.comments && t.comments_line == note.line) t.comments = false;
  return note;
}

// --- The main script ---

enum class SubKind : uint8_t { kGroup, kTrailer, kGap };

// A part of the stretch between two anchors found: the found group's own lines, a group whose
// head was not found (told by its #WRITE lines), a trailer whose line was not found (told by its
// slashes), or lines outside every unit.
struct Sub {
  SubKind kind;
  uint32_t writes;
  bool blank;    // a blank line followed the #WRITE lines
  bool changed;  // a line of its structure was changed or is missing
  bool in_text;  // its #WRITE lines and blank line are read: what follows is its text
  TextRun text;
  uint32_t last_line;  // the number of the last line read into it
};

constexpr size_t kMaxSubs = 64;

enum class RegionKind : uint8_t { kHeader, kGroup, kTrailer };

struct MainState {
  RegionKind region;
  uint32_t anchor_unit;     // kGroup: the base unit whose head was found
  uint32_t anchor_trailer;  // kTrailer: the base trailer found
  uint32_t next_unit;       // the first base unit whose head may still be found
  uint32_t next_trailer;
  Sub subs[kMaxSubs];
  size_t sub_count;
  bool too_many_subs;
  size_t header_next;  // the next header line expected
  bool slash_seen;     // kTrailer: its slashes were read
  NoteRun note;
  uint32_t region_first_line;
};

Sub& current_sub(MainState& s) {
  return s.subs[s.sub_count - 1];
}

void start_sub(MainState& s, SubKind kind) {
  if (s.sub_count == kMaxSubs) {
    s.too_many_subs = true;
    return;
  }
  s.subs[s.sub_count++] = Sub{kind, 0, false, false, false, TextRun{}, 0};
}

// The base unit whose head is `key`, among those that may still be found; count when none.
uint32_t find_unit(const Alignment& a, uint32_t from, const UnitKey& key) {
  uint32_t low = from;
  uint32_t high = a.count;
  while (low < high) {
    const uint32_t mid = low + (high - low) / 2;
    if (a.units[mid].base.key.index < key.index) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  if (low < a.count && same_key(a.units[low].base.key, key)) return low;
  return a.count;
}

uint32_t find_trailer(const Alignment& a, uint32_t from, uint32_t start, uint32_t end) {
  for (uint32_t t = from; t < a.trailer_count; ++t) {
    if (a.trailers[t].start == start && a.trailers[t].end == end) return t;
  }
  return static_cast<uint32_t>(a.trailer_count);
}

// Whether base trailer t stands before base unit u in the base.
bool trailer_before_unit(const Alignment& a, uint32_t t, uint32_t u) {
  return a.trailers[t].units_before <= u;
}

// A text that holds no line starts where the next line would: after line `last`.
TextRun text_or_empty(const TextRun& text, uint32_t last) {
  TextRun run = text;
  if (!run.begun) run.line = last + 1;
  return run;
}

// Sets what the script holds of base unit u from the text read for it; changed: a line of its
// structure was changed. A text that was not begun holds no line and starts at its line.
void settle_unit(Alignment& a, AlignScratch& scratch, TextFile* base_file, TextFile& script,
                 uint32_t u, const TextRun& read, bool changed) {
  TextRun text = read;
  if (text.comments) {
    // A comment between this group and the next: a note, not the text's.
    add_note(a, text.comments_start, text.end, text.comments_line, u + 1);
    text.end = text.solid_end;
    text.last_line = text.solid_line;
  }
  AlignedUnit& unit = a.units[u];
  unit.start = text.begun ? text.start : 0;
  unit.end = text.begun ? text.end : 0;
  unit.line = text.line;
  unit.end_line = text.last_line != 0 ? text.last_line : text.line - 1;
  if (base_file == nullptr) {
    // Without a base to compare with, whether it is translated is not known.
    unit.translated = false;
    unit.state = changed ? UnitState::kDamaged : UnitState::kFound;
    return;
  }
  const TextSpan mine{&script, a.encoding, unit.start, unit.end};
  const TextSpan theirs{base_file, TextEncoding::kUtf8, unit.base.start, unit.base.end};
  bool failed = false;
  const bool same = same_span_text(scratch.compare[0], mine, scratch.compare[1], theirs, &failed);
  if (failed) {
    a.trouble = AlignTrouble::kScriptUnreadable;
    return;
  }
  unit.translated = !same;
  unit.state = changed ? UnitState::kDamaged : (same ? UnitState::kSame : UnitState::kTranslated);
}

// Ends the stretch after the anchor found last: lays its parts on the base's units and trailers
// up to next_unit / next_trailer (the next anchor found, or the end).
void end_region(Alignment& a, AlignScratch& scratch, TextFile* base_file, TextFile& script,
                MainState& s, uint32_t next_unit, uint32_t next_trailer) {
  close_note(a, s.note, next_unit);
  // The base's anchors between the one found last and the next one found, in order: their kinds
  // must be those of the parts read after the first.
  uint32_t u = s.region == RegionKind::kGroup ? s.anchor_unit + 1 : s.next_unit;
  uint32_t t = s.region == RegionKind::kTrailer ? s.anchor_trailer + 1 : s.next_trailer;
  bool fits = !s.too_many_subs;
  size_t sub = 1;
  uint32_t missing_units = 0;
  for (;;) {
    const bool trailer_next = t < next_trailer && (u >= next_unit || trailer_before_unit(a, t, u));
    const bool unit_next = !trailer_next && u < next_unit;
    if (!trailer_next && !unit_next) break;
    // Lines outside every unit are no part of the base; skip them.
    while (sub < s.sub_count && s.subs[sub].kind == SubKind::kGap)
      ++sub;
    const SubKind want = trailer_next ? SubKind::kTrailer : SubKind::kGroup;
    if (sub >= s.sub_count || s.subs[sub].kind != want) fits = false;
    ++sub;
    if (trailer_next) {
      ++t;
    } else {
      ++u;
      ++missing_units;
    }
  }
  while (sub < s.sub_count && s.subs[sub].kind == SubKind::kGap)
    ++sub;
  if (sub != s.sub_count) fits = false;
  const uint32_t first_missing = s.region == RegionKind::kGroup ? s.anchor_unit + 1 : s.next_unit;
  if (fits) {
    if (s.region == RegionKind::kGroup) {
      const Sub& own = s.subs[0];
      const bool changed =
          own.changed || !own.blank || own.writes != a.units[s.anchor_unit].base.writes;
      settle_unit(a, scratch, base_file, script, s.anchor_unit,
                  text_or_empty(own.text, own.last_line), changed);
    }
    uint32_t unit = first_missing;
    for (size_t i = 1; i < s.sub_count; ++i) {
      if (s.subs[i].kind != SubKind::kGroup) continue;
      // Its head was not found: its key cannot be trusted.
      settle_unit(a, scratch, base_file, script, unit,
                  text_or_empty(s.subs[i].text, s.subs[i].last_line), true);
      ++unit;
    }
    return;
  }
  // The parts do not fit the base's: the units from the first one of the stretch on cannot be told
  // apart. The first one holds all their text; none of it is placed.
  const uint32_t first = s.region == RegionKind::kGroup ? s.anchor_unit : first_missing;
  const uint32_t last = first_missing + missing_units;  // one past
  if (first >= last) return;
  TextRun all{};
  for (size_t i = 0; i < s.sub_count; ++i) {
    const TextRun& text = s.subs[i].text;
    if (!text.begun) continue;
    if (!all.begun) {
      all = text;
    } else if (text.end > all.end) {
      all.end = text.end;
      all.last_line = text.last_line;
    }
  }
  settle_unit(a, scratch, base_file, script, first,
              text_or_empty(all, s.subs[s.sub_count - 1].last_line), true);
  for (uint32_t unit = first + 1; unit < last; ++unit)
    a.units[unit].state = UnitState::kInRegion;
}

void start_region(MainState& s, RegionKind kind, const ScriptLine& line) {
  s.region = kind;
  s.sub_count = 0;
  s.too_many_subs = false;
  s.slash_seen = false;
  s.region_first_line = line.number;
  start_sub(s, kind == RegionKind::kGroup ? SubKind::kGroup : SubKind::kGap);
  current_sub(s).last_line = line.number;
}

// A line of the stretch after the anchor found last.
void read_region_line(Alignment& a, MainState& s, const ScriptLine& line) {
  const bool write = line_is(line, kWriteCommand);
  const bool slash = line_is(line, kSlashes);
  Sub& sub = current_sub(s);
  if (write && (sub.kind != SubKind::kGroup || sub.in_text)) {
    // The #WRITE lines of a group whose head was not found. The line right before them, when it is
    // not blank, is that head as the translator left it.
    if (sub.kind == SubKind::kGroup && sub.text.last_was_text) {
      NoteRun head = text_pop_last(sub.text);
      close_note(a, s.note, s.next_unit);
      close_note(a, head, s.next_unit);
    }
    close_note(a, s.note, s.next_unit);
    start_sub(s, SubKind::kGroup);
    if (!s.too_many_subs) current_sub(s).writes = 1;
    return;
  }
  if (slash && !(s.region == RegionKind::kTrailer && !s.slash_seen && s.sub_count == 1)) {
    // The slashes of a trailer whose line was not found; that line, right before, is a note.
    if (sub.kind == SubKind::kGroup && sub.text.last_was_text) {
      NoteRun trailer = text_pop_last(sub.text);
      close_note(a, trailer, s.next_unit);
    }
    close_note(a, s.note, s.next_unit);
    start_sub(s, SubKind::kTrailer);
    return;
  }
  if (sub.kind == SubKind::kGroup) {
    if (!sub.in_text) {
      if (write) {
        ++sub.writes;
        return;
      }
      sub.in_text = true;
      if (is_blank(line) && !sub.blank) {
        sub.blank = true;
        return;
      }
      // Something other than the blank line after the #WRITE lines: part of the text, and the
      // group's structure is changed.
      sub.changed = true;
    }
    text_add(sub.text, line);
    return;
  }
  if (s.region == RegionKind::kTrailer && slash && !s.slash_seen) {
    s.slash_seen = true;
    return;
  }
  if (s.region == RegionKind::kHeader && s.sub_count == 1) {
    // The header: each of its lines in order; other lines are notes.
    if (s.header_next < std::size(kMainHeaderLines) &&
        line_is(line, kMainHeaderLines[s.header_next])) {
      ++s.header_next;
      close_note(a, s.note, s.next_unit);
      return;
    }
    for (size_t k = s.header_next; k < std::size(kMainHeaderLines); ++k) {
      if (!is_blank(line) && line_is(line, kMainHeaderLines[k])) {
        s.header_next = k + 1;
        close_note(a, s.note, s.next_unit);
        return;
      }
    }
  }
  if (is_blank(line)) {
    close_note(a, s.note, s.next_unit);
    return;
  }
  note_line(s.note, line);
}

// Reads every unit of the base into the alignment; false when the base is no script of the tool's.
bool read_base(Alignment& a, AlignScratch& scratch, TextFile& base) {
  units_begin(scratch.base, base, a.kind);
  Unit unit{};
  while (next_unit(scratch.base, unit)) {
    if (a.count == a.capacity) {
      a.trouble = AlignTrouble::kBaseNotADump;
      a.trouble_line = unit.line;
      return false;
    }
    AlignedUnit& aligned = a.units[a.count++];
    aligned = AlignedUnit{};
    aligned.base = unit;
  }
  if (scratch.base.reader.failed) {
    a.trouble = AlignTrouble::kBaseUnreadable;
    return false;
  }
  if (scratch.base.bad) {
    a.trouble = AlignTrouble::kBaseNotADump;
    a.trouble_line = scratch.base.bad_line;
    return false;
  }
  for (size_t t = 0; t < scratch.base.trailer_count; ++t)
    a.trailers[t] = scratch.base.trailers[t];
  a.trailer_count = scratch.base.trailer_count;
  a.base_utf8 = scratch.base.utf8;
  return true;
}

bool align_main(Alignment& a, AlignScratch& scratch, TextFile* base, TextFile& script) {
  MainState s{};
  ScriptLine line{};
  start_region(s, RegionKind::kHeader, line);
  LineReader& lines = scratch.script;
  while (next_line(lines, line)) {
    if (!line.utf8 && a.trouble == AlignTrouble::kNone && a.base_utf8) {
      a.trouble = AlignTrouble::kEncoding;
      a.trouble_line = line.number;
    }
    UnitKey key{};
    uint32_t start = 0;
    uint32_t end = 0;
    if (read_group_head(line, key)) {
      const uint32_t u = find_unit(a, s.next_unit, key);
      if (u < a.count) {
        uint32_t t = s.next_trailer;
        while (t < a.trailer_count && trailer_before_unit(a, t, u))
          ++t;
        end_region(a, scratch, base, script, s, u, t);
        ++a.anchors_found;
        start_region(s, RegionKind::kGroup, line);
        s.anchor_unit = u;
        s.next_unit = u + 1;
        s.next_trailer = t;
        continue;
      }
      ++a.foreign_anchors;
    } else if (read_trailer(line, start, end)) {
      const uint32_t t = find_trailer(a, s.next_trailer, start, end);
      if (t < a.trailer_count) {
        const uint32_t u = a.trailers[t].units_before;
        end_region(a, scratch, base, script, s, u > s.next_unit ? u : s.next_unit, t);
        ++a.anchors_found;
        start_region(s, RegionKind::kTrailer, line);
        s.anchor_trailer = t;
        s.next_unit = u > s.next_unit ? u : s.next_unit;
        s.next_trailer = t + 1;
        continue;
      }
      ++a.foreign_anchors;
    }
    read_region_line(a, s, line);
    current_sub(s).last_line = line.number;
  }
  if (lines.failed) {
    a.trouble = AlignTrouble::kScriptUnreadable;
    return false;
  }
  end_region(a, scratch, base, script, s, a.count, static_cast<uint32_t>(a.trailer_count));
  return true;
}

// --- The intro script ---

// Lines of one block as the script has them.
constexpr size_t kMaxBlockLines = 64;

struct BlockLines {
  uint64_t start[kMaxBlockLines];
  uint64_t end[kMaxBlockLines];
  uint32_t number[kMaxBlockLines];
  size_t count;
  bool too_many;
  uint32_t last_line;  // the number of the last line read for the block, its head's at first
};

// The first base unit of block b, and one past its last.
void block_units(const Alignment& a, size_t b, uint32_t& first, uint32_t& last) {
  first = 0;
  while (first < a.count && a.units[first].base.key.offset != kIntroBlocks[b].address)
    ++first;
  last = first;
  while (last < a.count && a.units[last].base.key.offset == kIntroBlocks[b].address)
    ++last;
}

// Lays the lines read for block b on its units: one line each when there are as many as the
// base's; else the first unit holds them all, not placed.
void settle_block(Alignment& a, AlignScratch& scratch, TextFile* base, TextFile& script, size_t b,
                  const BlockLines& lines) {
  uint32_t first = 0;
  uint32_t last = 0;
  block_units(a, b, first, last);
  if (first == last) return;
  // Trailing blank lines are the blank line before the block's #WARN line, not lines of it.
  size_t count = lines.count;
  while (count > 0 && lines.start[count - 1] == lines.end[count - 1] &&
         count > static_cast<size_t>(last - first))
    --count;
  if (!lines.too_many && count == last - first) {
    for (uint32_t u = first; u < last; ++u) {
      const size_t i = u - first;
      TextRun text{};
      text.begun = true;
      text.start = lines.start[i];
      text.line = lines.number[i];
      text.end = lines.end[i];
      text.last_line = lines.number[i];
      text.last_start = lines.start[i];
      settle_unit(a, scratch, base, script, u, text, false);
    }
    return;
  }
  TextRun all{};
  all.line = lines.last_line + 1;
  if (count > 0) {
    all.begun = true;
    all.start = lines.start[0];
    all.line = lines.number[0];
    all.end = lines.end[count - 1];
    all.last_line = lines.number[count - 1];
  }
  settle_unit(a, scratch, base, script, first, all, true);
  for (uint32_t u = first + 1; u < last; ++u)
    a.units[u].state = UnitState::kInRegion;
}

// Whether the base cut block b short (its last unit is cut).
bool block_cut(const Alignment& a, size_t b) {
  uint32_t first = 0;
  uint32_t last = 0;
  block_units(a, b, first, last);
  return last > first && a.units[last - 1].base.cut;
}

bool align_intro(Alignment& a, AlignScratch& scratch, TextFile* base, TextFile& script) {
  LineReader& reader = scratch.script;
  ScriptLine line{};
  NoteRun note{};
  // -1: before the first block head; else the block whose head was found last.
  int block = -1;
  bool in_lines = false;   // among the block's lines
  bool separator = false;  // the blank line after the block head was read
  BlockLines lines{};
  size_t header_next = 0;
  uint8_t text[kStructureLineMax];
  const auto unit_before = [&](int b) -> uint32_t {
    if (b + 1 >= static_cast<int>(std::size(kIntroBlocks))) return a.count;
    uint32_t first = 0;
    uint32_t last = 0;
    block_units(a, static_cast<size_t>(b + 1), first, last);
    return first;
  };
  const auto end_lines = [&]() {
    if (block >= 0 && in_lines)
      settle_block(a, scratch, base, script, static_cast<size_t>(block), lines);
    in_lines = false;
  };
  while (next_line(reader, line)) {
    if (!line.utf8 && a.trouble == AlignTrouble::kNone && a.base_utf8) {
      a.trouble = AlignTrouble::kEncoding;
      a.trouble_line = line.number;
    }
    // The next block's head, or a later one's.
    bool head = false;
    for (size_t b = static_cast<size_t>(block + 1); b < std::size(kIntroBlocks) && !head; ++b) {
      if (same_bytes(line, text, put_block_head(text, kIntroBlocks[b].address))) {
        end_lines();
        close_note(a, note, unit_before(static_cast<int>(b) - 1));
        // Blocks whose heads were not found: their lines are in the notes before.
        block = static_cast<int>(b);
        in_lines = true;
        separator = false;
        lines = BlockLines{};
        lines.last_line = line.number;
        head = true;
        ++a.anchors_found;
      }
    }
    if (head) continue;
    if (in_lines) {
      const auto b = static_cast<size_t>(block);
      lines.last_line = line.number;
      if (!separator && is_blank(line)) {
        separator = true;
        continue;
      }
      separator = true;
      const bool last_block = b + 1 == std::size(kIntroBlocks);
      if (block_cut(a, b)) {
        // The last line holds the next block's #JMP line after its bytes, or ends the script.
        size_t jump = 0;
        bool ends = false;
        if (!last_block) {
          jump = put_jump(text, kIntroBlocks[b + 1].address);
          ends = line_ends_with(reader, line, text, jump);
        } else {
          ends = line.ending == LineEnd::kNone;
        }
        if (lines.count < kMaxBlockLines) {
          const bool wide =
              a.encoding == TextEncoding::kUtf16Le || a.encoding == TextEncoding::kUtf16Be;
          lines.start[lines.count] = line.start;
          lines.end[lines.count] = ends ? line.end - (wide ? 2 * jump : jump) : line.end;
          lines.number[lines.count] = line.number;
          ++lines.count;
        } else {
          lines.too_many = true;
        }
        if (ends) end_lines();
        continue;
      }
      if (same_bytes(line, text, put_warn(text, block_end(kIntroBlocks[b])))) {
        end_lines();
        continue;
      }
      if (lines.count < kMaxBlockLines) {
        lines.start[lines.count] = line.start;
        lines.end[lines.count] = line.end;
        lines.number[lines.count] = line.number;
        ++lines.count;
      } else {
        lines.too_many = true;
      }
      continue;
    }
    // Structure between blocks: the header, the trailer, the next #JMP line, blank lines.
    if (block < 0 && header_next < std::size(kIntroHeaderLines) &&
        line_is(line, kIntroHeaderLines[header_next])) {
      ++header_next;
      close_note(a, note, 0);
      continue;
    }
    if (is_blank(line)) {
      close_note(a, note, unit_before(block));
      continue;
    }
    const size_t next = static_cast<size_t>(block + 1);
    const bool structure =
        (next < std::size(kIntroBlocks) &&
         same_bytes(line, text, put_jump(text, kIntroBlocks[next].address))) ||
        line_is(line, kSlashes) ||
        (block >= 0 &&
         same_bytes(line, text,
                    put_trailer(text, kIntroBlocks[static_cast<size_t>(block)].address,
                                block_end(kIntroBlocks[static_cast<size_t>(block)]))));
    if (structure) {
      close_note(a, note, unit_before(block));
      continue;
    }
    note_line(note, line);
  }
  if (reader.failed) {
    a.trouble = AlignTrouble::kScriptUnreadable;
    return false;
  }
  end_lines();
  close_note(a, note, unit_before(block));
  return true;
}

}  // namespace

bool align_script(Alignment& a, AlignScratch& scratch, TextFile& base, TextFile* script) {
  a.count = 0;
  a.note_count = 0;
  a.trouble = AlignTrouble::kNone;
  if (!read_base(a, scratch, base)) return false;
  if (script == nullptr) {
    for (uint32_t u = 0; u < a.count; ++u)
      a.units[u].state = UnitState::kAbsent;
    return true;
  }
  lines_begin(scratch.script, *script);
  a.encoding = scratch.script.encoding;
  if (!a.base_utf8 && a.encoding != TextEncoding::kUtf8) {
    // A base in a one-byte encoding cannot be compared with text saved as UTF-16 or marked UTF-8.
    a.trouble = AlignTrouble::kEncoding;
    a.trouble_line = 1;
    return false;
  }
  const bool read = a.kind == ScriptKind::kMain ? align_main(a, scratch, &base, *script)
                                                : align_intro(a, scratch, &base, *script);
  if (!read) return false;
  if (a.trouble != AlignTrouble::kNone) return false;
  const uint32_t anchors = a.kind == ScriptKind::kMain
                               ? a.count + static_cast<uint32_t>(a.trailer_count)
                               : static_cast<uint32_t>(std::size(kIntroBlocks));
  if (anchors > 0 && (a.anchors_found == 0 || a.foreign_anchors > a.anchors_found)) {
    a.trouble = AlignTrouble::kOtherStructure;
    return false;
  }
  return true;
}

bool align_to_units(Alignment& a, AlignScratch& scratch, TextFile& script) {
  a.note_count = 0;
  a.trouble = AlignTrouble::kNone;
  a.anchors_found = 0;
  a.foreign_anchors = 0;
  for (uint32_t u = 0; u < a.count; ++u) {
    a.units[u].state = UnitState::kAbsent;
    a.units[u].translated = false;
  }
  lines_begin(scratch.script, script);
  a.encoding = scratch.script.encoding;
  return a.kind == ScriptKind::kMain ? align_main(a, scratch, nullptr, script)
                                     : align_intro(a, scratch, nullptr, script);
}

uint32_t translated_units(const Alignment& a) {
  uint32_t n = 0;
  for (uint32_t u = 0; u < a.count; ++u) {
    if (a.units[u].translated) ++n;
  }
  return n;
}

}  // namespace quorin
