/*
 * Checks a translator's script against the ROM it will be inserted into, and writes each problem
 * as a "name:line: error:" or "warning:" line, counting them in the caller's ScriptCheckCounts.
 * check_script picks an alignment of the script's units: one already laid, one made from the base
 * dump, or one made from the ROM's units alone. It then checks the file's encoding and line ends.
 * Next it walks the units in order, and for each it compares the structure lines in the gap before
 * it with what a dump writes there (longest common subsequence), then writes the unit's text back
 * through the table. A single held line passes between gap_lines, skip_lines and skip_unit, so the
 * script's lines are read once, front to back. Untranslated units whose bytes differ from the ROM
 * are grouped into clashes and reported as warnings before the summary line.
 */
#include "check/script_check.h"

#include <cstring>

#include "io/numbers.h"
#include "rom/game.h"
#include "rom/script_format.h"
#include "rom/string_codes.h"

namespace quorin {

namespace {

// --- Writing findings ---

struct Report {
  // Every finding goes through this bundle, so that finding() can count errors and warnings as it
  // starts each one.
  ScriptWriter& out;
  const ScriptCheckInput& in;
  ScriptCheckCounts& counts;
};

void put(Report& r, const char* text) {
  write_text(r.out, text);
}

// put_decimal returns the end of the digits it wrote, so the difference from the buffer start is
// their count.
void put_number(Report& r, uint64_t value) {
  uint8_t digits[kMaxDecimalDigits];
  write_bytes(r.out, digits, static_cast<size_t>(put_decimal(digits, value) - digits));
}

// Always two digits: 0x0A is written "0A".
void put_hex_byte(Report& r, uint8_t value) {
  uint8_t digits[kMaxHexDigits];
  write_bytes(r.out, digits, static_cast<size_t>(put_hex(digits, value, 2) - digits));
}

// The size of the UTF-8 character at text[0..n), 0 when none starts there.
size_t utf8_character(const uint8_t* text, size_t n) {
  // Only the lead byte's range and the continuation bytes' top bits are checked; C0, C1 and F5 and
  // up start no character. For example, C3 A9 gives 2.
  const uint8_t c = text[0];
  const size_t size = c < 0x80                   ? 1
                      : (c >= 0xC2 && c <= 0xDF) ? 2
                      : (c >= 0xE0 && c <= 0xEF) ? 3
                      : (c >= 0xF0 && c <= 0xF4) ? 4
                                                 : 0;
  // A character cut off by the end of the buffer counts as none, so its lead byte is shown as a
  // token.
  if (size == 0 || size > n) return 0;
  for (size_t i = 1; i < size; ++i) {
    if ((text[i] & 0xC0) != 0x80) return 0;
  }
  return size;
}

// Bytes of the script as they are; a control byte, or a byte that starts no UTF-8 character, as
// "<$XX>", so that a finding is always a line of UTF-8.
void put_shown(Report& r, const uint8_t* bytes, size_t n) {
  size_t i = 0;
  while (i < n) {
    // Bytes below space are shown as tokens even though they are valid UTF-8: a tab is written
    // "<$09>".
    const size_t size = bytes[i] < ' ' ? 0 : utf8_character(bytes + i, n - i);
    if (size == 0) {
      put(r, "<$");
      put_hex_byte(r, bytes[i]);
      put(r, ">");
      ++i;
      continue;
    }
    write_bytes(r.out, bytes + i, size);
    i += size;
  }
}

// Starts a finding line and counts it; each caller ends the line with end() after its words.
void finding(Report& r, uint32_t line, bool error) {
  begin_script_finding(r.out, r.in.name, line, error);
  if (error) {
    ++r.counts.errors;
  } else {
    ++r.counts.warnings;
  }
}

void end(Report& r) {
  write_line_break(r.out);
}

// "the string of //[038008 = 0000]" or "line 3 of intro block //[010AF5]".
void put_unit(Report& r, const UnitKey& key) {
  uint8_t text[kStructureLineMax];
  if (r.in.kind == ScriptKind::kMain) {
    put(r, "the string of ");
    write_bytes(r.out, text, put_group_head(text, key.offset, key.index));
    return;
  }
  put(r, "line ");
  put_number(r, uint64_t{key.index} + 1);
  put(r, " of intro block ");
  write_bytes(r.out, text, put_block_head(text, key.offset));
}

// --- The file as a whole: its encoding and its line ends ---

void check_file(ScriptCheck& c, Report& r, bool expect_utf8) {
  LineReader& lines = c.lines;
  lines_begin(lines, *r.in.script);
  switch (lines.encoding) {
    case TextEncoding::kUtf8:
      break;
    case TextEncoding::kUtf8Mark:
      finding(r, 1, true);
      put(r,
          "the file starts with a byte-order mark (bytes EF BB BF), which the insertion reads as "
          "text before the first command; save it as UTF-8 without it (\"UTF-8\", not \"UTF-8 "
          "with BOM\")");
      end(r);
      break;
    case TextEncoding::kUtf16Le:
    case TextEncoding::kUtf16Be:
      finding(r, 1, true);
      put(r,
          "the file is saved as UTF-16 (\"Unicode\"), which the insertion cannot read; save it as "
          "UTF-8 in your editor");
      end(r);
      break;
  }
  ScriptLine line{};
  bool ends_noted = false;
  bool coding_noted = false;
  while (next_line(lines, line)) {
    if (!ends_noted && (line.ending == LineEnd::kLf || line.ending == LineEnd::kCr)) {
      ends_noted = true;
      finding(r, line.number, true);
      put(r, line.ending == LineEnd::kLf ? "this line ends in LF alone"
                                         : "this line ends in CR alone");
      put(r,
          ", where the insertion reads CR LF (Windows line ends); save the file with CR LF line "
          "ends in your editor");
      end(r);
    }
    // expect_utf8 is false when the base itself has lines that are not UTF-8, so the script is not
    // held to more than its base.
    if (!coding_noted && expect_utf8 && !line.utf8) {
      coding_noted = true;
      finding(r, line.number, true);
      put(r,
          "this line is not UTF-8, as the rest of the script and its tables are: the file was "
          "saved in another encoding (such as Windows-1252, \"ANSI\" or \"Western\"); save it as "
          "UTF-8 in your editor");
      end(r);
    }
  }
}

// --- The structure between the units ---

// A structure line a dump writes, or a run of equal #WRITE lines.
struct Item {
  // Only up to kStructureLineMax bytes are kept. A longer line gets size kStructureLineMax + 1, so
  // it can equal no structure line.
  uint8_t text[kStructureLineMax];
  size_t size;
  uint32_t count;  // lines it stands for: the #WRITE lines of a group, else 1
  uint32_t line;   // in the script: its (first) line
  uint32_t unit;   // expected: the unit it belongs to, or UINT32_MAX
  uint8_t what;    // expected: kHeaderItem, kHeadItem, ...
  bool matched;
};

enum ItemKind : uint8_t {
  kHeaderItem,
  kHeadItem,
  kWriteItem,
  kTrailerItem,
  kSlashItem,
  kJumpItem,
  kBlockHeadItem,
  kWarnItem,
};

// Both bounds keep every LCS length at 40 or less, which fits the uint8_t table.
constexpr size_t kMaxExpected = 40;
constexpr size_t kMaxFound = 96;

struct Gap {
  Item expected[kMaxExpected];
  size_t expected_count;
  Item found[kMaxFound];
  size_t found_count;
  uint32_t more_found;  // lines past kMaxFound
  uint32_t next_line;   // the first line after the gap
  // lcs[i][j] is the longest common subsequence of the first i expected and first j found items.
  uint8_t lcs[kMaxExpected + 1][kMaxFound + 1];
};

// Items past kMaxExpected are dropped silently. An item's script line is set only when check_gap
// matches it.
void expect(Gap& g, uint8_t what, uint32_t unit, const uint8_t* text, size_t size,
            uint32_t count = 1) {
  if (g.expected_count == kMaxExpected) return;
  Item& item = g.expected[g.expected_count++];
  std::memcpy(item.text, text, size);
  item.size = size;
  item.count = count;
  item.unit = unit;
  item.what = what;
  item.matched = false;
}

void expect_literal(Gap& g, uint8_t what, uint32_t unit, const char* text) {
  expect(g, what, unit, reinterpret_cast<const uint8_t*>(text), std::strlen(text));
}

// Compares text only, not count or kind: a run of three #WRITE lines matches an expected run of
// two, and check_gap compares the counts afterwards.
bool same_item(const Item& a, const Item& b) {
  return a.size == b.size && std::memcmp(a.text, b.text, a.size) == 0;
}

bool is_write(const Item& item) {
  return item.size == sizeof kWriteCommand - 1 &&
         std::memcmp(item.text, kWriteCommand, item.size) == 0;
}

// A line the script holds in a gap; a #WRITE line right after another joins it.
void found_line(Gap& g, const ScriptLine& line) {
  // Blank lines in a gap are neither structure nor added text.
  if (line.size == 0) return;
  // Consecutive #WRITE lines fold into one item whose count grows, even after kMaxFound is
  // reached.
  if (g.found_count > 0 && line_is(line, kWriteCommand) && is_write(g.found[g.found_count - 1])) {
    ++g.found[g.found_count - 1].count;
    return;
  }
  if (g.found_count == kMaxFound) {
    ++g.more_found;
    return;
  }
  Item& item = g.found[g.found_count++];
  // Copies at most the bytes the reader kept in line.head.
  item.size = line.size <= kStructureLineMax ? line.size : kStructureLineMax;
  std::memcpy(item.text, line.head, item.size < line.head_size ? item.size : line.head_size);
  if (line.size > kStructureLineMax) item.size = kStructureLineMax + 1;  // no structure line
  item.count = 1;
  item.line = line.number;
  item.matched = false;
}

// The structure a dump writes between unit `after` (UINT32_MAX: before the first) and unit
// `before` (count: after the last).
void expected_main(Gap& g, const ScriptCheckInput& in, uint32_t after, uint32_t before) {
  uint8_t text[kStructureLineMax];
  if (after == UINT32_MAX) {
    for (const char* line : kMainHeaderLines) {
      if (*line != '\0') expect_literal(g, kHeaderItem, UINT32_MAX, line);
    }
  }
  // A trailer with units_before == k stands after unit k - 1 and before unit k. With after = 4 and
  // before = 5, only trailers whose units_before is 5 are expected; before the first unit,
  // trailers with 0 are.
  const uint32_t from = after == UINT32_MAX ? 0 : after + 1;
  for (size_t t = 0; t < in.rom.trailer_count; ++t) {
    const Trailer& trailer = in.rom.trailers[t];
    if (trailer.units_before < from || trailer.units_before > before) continue;
    expect(g, kTrailerItem, static_cast<uint32_t>(t), text,
           put_trailer(text, trailer.start, trailer.end));
    expect_literal(g, kSlashItem, static_cast<uint32_t>(t), kSlashes);
  }
  // After the last unit, only trailers follow.
  if (before >= in.rom.count) return;
  const RomUnit& unit = in.rom.units[before];
  expect(g, kHeadItem, before, text, put_group_head(text, unit.key.offset, unit.key.index));
  expect_literal(g, kWriteItem, before, kWriteCommand);
  // The run must hold one #WRITE line per pointer of the unit.
  g.expected[g.expected_count - 1].count = unit.writes;
}

// An offset that matches no intro block gives block 0.
size_t block_of(uint32_t address) {
  for (size_t b = 0; b < std::size(kIntroBlocks); ++b) {
    if (kIntroBlocks[b].address == address) return b;
  }
  return 0;
}

// Between two lines of one block a dump writes nothing. After a block's last line, an uncut block
// gets its warn line, trailer and slashes, while a cut block gets nothing, because the next #JMP
// sits on the cut line. Before a block's first line come its jump, if it is the next block, and
// its head.
void expected_intro(Gap& g, const ScriptCheckInput& in, uint32_t after, uint32_t before) {
  uint8_t text[kStructureLineMax];
  size_t next_block = 0;
  bool jump_written = false;
  if (after == UINT32_MAX) {
    for (const char* line : kIntroHeaderLines) {
      if (*line != '\0') expect_literal(g, kHeaderItem, UINT32_MAX, line);
    }
  } else {
    const RomUnit& unit = in.rom.units[after];
    const size_t block = block_of(unit.key.offset);
    const bool last_of_block =
        after + 1 >= in.rom.count || in.rom.units[after + 1].key.offset != unit.key.offset;
    // Returning here also skips the head of `before`, which belongs to the same block.
    if (!last_of_block) return;
    if (!unit.cut) {
      const uint32_t end_offset = block_end(kIntroBlocks[block]);
      expect(g, kWarnItem, after, text, put_warn(text, end_offset));
      expect(g, kTrailerItem, after, text,
             put_trailer(text, kIntroBlocks[block].address, end_offset));
      expect_literal(g, kSlashItem, after, kSlashes);
    } else {
      // The next block's #JMP line stands on the cut line, after its bytes.
      jump_written = true;
    }
    next_block = block + 1;
  }
  if (before >= in.rom.count) return;
  const uint32_t address = in.rom.units[before].key.offset;
  // next_block is 0 after the header, so the first block's jump is expected only when `before`
  // starts it.
  if (next_block < std::size(kIntroBlocks) && kIntroBlocks[next_block].address == address &&
      !jump_written)
    expect(g, kJumpItem, before, text, put_jump(text, address));
  expect(g, kBlockHeadItem, before, text, put_block_head(text, address));
}

// "the head of the string of //[...]", "header line 5", ...
void put_item(Report& r, const Item& item) {
  switch (item.what) {
    case kHeaderItem:
      put(r, "the header line \"");
      put_shown(r, item.text, item.size);
      put(r, "\"");
      return;
    case kHeadItem:
      put(r, "the head \"");
      put_shown(r, item.text, item.size);
      put(r, "\"");
      return;
    case kWriteItem:
      put(r, "the #WRITE lines of ");
      // For #WRITE items `unit` indexes the ROM's units; trailer items hold a trailer index that
      // is not used here.
      put_unit(r, r.in.rom.units[item.unit].key);
      return;
    case kTrailerItem:
    case kSlashItem:
      put(r, item.what == kTrailerItem ? "the trailer \"" : "the slashes of the trailer after \"");
      put_shown(r, item.text, item.size);
      put(r, "\"");
      return;
    default:
      put(r, "the line \"");
      put_shown(r, item.text, item.size);
      put(r, "\"");
      return;
  }
}

// A line of the script between units that the dump does not write there.
void added_line(Report& r, const Item& item) {
  // A comment of the translator's is read by nobody.
  if (item.size >= 2 && item.text[0] == '/' && item.text[1] == '/') {
    UnitKey key{};
    uint32_t start = 0;
    uint32_t end_offset = 0;
    ScriptLine line{};
    std::memcpy(line.head, item.text, item.size <= kLineHead ? item.size : kLineHead);
    line.head_size = item.size <= kLineHead ? item.size : kLineHead;
    line.size = item.size;
    if (!read_group_head(line, key) && !read_trailer(line, start, end_offset) &&
        !line_is(line, kSlashes))
      return;
  }
  finding(r, item.line, true);
  // A '#' line would be carried out by the insertion, so it is reported as a command.
  if (item.text[0] == '#') {
    put(r,
        "this command is not one the dump wrote here, and the insertion would carry it out: "
        "delete it");
  } else if (item.text[0] == '/' && item.text[1] == '/') {
    put(r,
        "this line is a head or trailer the dump did not write here: delete it, or put it "
        "back where the dump wrote it");
  } else {
    put(r, "this text stands outside every ");
    put(r, r.in.kind == ScriptKind::kMain ? "string" : "intro block");
    put(r, ", where the insertion does not expect text: move it into the ");
    put(r, r.in.kind == ScriptKind::kMain ? "string" : "line");
    put(r, " it belongs to, or make it a comment by starting it with //");
  }
  end(r);
}

// Lays the lines found in a gap against the structure expected there and reports what differs.
void check_gap(Report& r, Gap& g) {
  const size_t ne = g.expected_count;
  const size_t nf = g.found_count;
  // The longest common run of items, by a table of prefixes.
  for (size_t i = 0; i <= ne; ++i) {
    for (size_t j = 0; j <= nf; ++j) {
      if (i == 0 || j == 0) {
        g.lcs[i][j] = 0;
      } else if (same_item(g.expected[i - 1], g.found[j - 1])) {
        g.lcs[i][j] = static_cast<uint8_t>(g.lcs[i - 1][j - 1] + 1);
      } else {
        g.lcs[i][j] = g.lcs[i - 1][j] > g.lcs[i][j - 1] ? g.lcs[i - 1][j] : g.lcs[i][j - 1];
      }
    }
  }
  size_t i = ne;
  size_t j = nf;
  // Walks back from the table's corner and marks each matched pair, dropping an expected item on
  // ties. A matched expected item takes its found line's number, so later steps know where it
  // stands in the script.
  while (i > 0 && j > 0) {
    if (same_item(g.expected[i - 1], g.found[j - 1])) {
      g.expected[i - 1].matched = true;
      g.found[j - 1].matched = true;
      g.expected[i - 1].line = g.found[j - 1].line;
      --i;
      --j;
    } else if (g.lcs[i - 1][j] >= g.lcs[i][j - 1]) {
      --i;
    } else {
      --j;
    }
  }
  // In order: each unmatched expected item pairs with the unmatched found item at its place.
  size_t f = 0;
  for (size_t e = 0; e < ne; ++e) {
    const Item& want = g.expected[e];
    if (want.matched) {
      // The found run matched by text, so its count is checked here. An expected run of 2 found as
      // 3 gives "are 3, but it has 2 pointers".
      if (want.what == kWriteItem) {
        // Matched as a run: its count must be the group's.
        const Item* got = nullptr;
        for (size_t k = 0; k < nf; ++k) {
          if (g.found[k].matched && g.found[k].line == want.line) got = &g.found[k];
        }
        if (got != nullptr && got->count != want.count) {
          finding(r, got->line, true);
          put(r, "the #WRITE lines of ");
          put_unit(r, r.in.rom.units[want.unit].key);
          put(r, " are ");
          put_number(r, got->count);
          put(r, ", but it has ");
          put_number(r, want.count);
          put(r, want.count == 1 ? " pointer" : " pointers");
          put(r, ": keep one #WRITE(PtrTable) line for each, as the dump wrote them");
          end(r);
        }
      }
      // Found lines before this matched item that nothing took are added lines.
      while (f < nf && (g.found[f].matched || g.found[f].line < want.line)) {
        if (!g.found[f].matched) added_line(r, g.found[f]);
        ++f;
      }
      continue;
    }
    // The next found line that no expected one took stands in its place: a changed line.
    size_t k = f;
    while (k < nf && g.found[k].matched)
      ++k;
    // If the next matched expected item stands before line k, then k lies past where `want`
    // belongs, so `want` is missing, not changed.
    const bool next_matched_before = [&] {
      for (size_t m = e + 1; m < ne; ++m) {
        if (g.expected[m].matched) return k < nf && g.found[k].line > g.expected[m].line;
      }
      return false;
    }();
    if (k < nf && !next_matched_before) {
      Item& got = g.found[k];
      got.matched = true;
      finding(r, got.line, true);
      put(r, "this line should be ");
      put_item(r, want);
      if (want.what != kWriteItem) {
        put(r, "; it reads \"");
        put_shown(r, got.text, got.size);
        put(r, "\": write it back exactly as the dump wrote it");
      } else {
        put(r, ": put back the #WRITE(PtrTable) lines");
      }
      end(r);
      continue;
    }
    // A missing item is reported at the line of the next matched expected item, or else at the
    // first line after the gap.
    uint32_t at = g.next_line;
    for (size_t m = e + 1; m < ne; ++m) {
      if (g.expected[m].matched) {
        at = g.expected[m].line;
        break;
      }
    }
    finding(r, at, true);
    put_item(r, want);
    put(r, want.what == kWriteItem
               ? " are missing: put them back before this line, as the dump wrote them"
               : " is missing: put it back before this line, as the dump wrote it");
    end(r);
  }
  // Found lines after the last matched expected item.
  for (; f < nf; ++f) {
    if (!g.found[f].matched) added_line(r, g.found[f]);
  }
  // Lines past kMaxFound were only counted, so they share one finding.
  if (g.more_found > 0) {
    finding(r, g.next_line, true);
    put(r, "and ");
    put_number(r, g.more_found);
    put(r, " more lines before this one stand outside every unit: look at them all");
    end(r);
  }
}

// --- The units ---

// The bytes the ROM holds for unit u; their count.
size_t rom_bytes(ScriptCheck& c, const ScriptCheckInput& in, uint32_t u) {
  // Intro units are a fixed byte count at their start, and a short read is filled with zeros. Main
  // strings run to their end code within a bank window, which is reloaded only when the bank
  // changes.
  const RomUnit& unit = in.rom.units[u];
  if (in.kind == ScriptKind::kIntro) {
    const size_t got =
        in.rom_source->read_at(static_cast<uint32_t>(unit.start), c.rom_bytes, unit.bytes);
    if (got < unit.bytes) std::memset(c.rom_bytes + got, 0, unit.bytes - got);
    return unit.bytes;
  }
  if (c.window_bank != unit.bank) {
    load_bank_window(c.window, *in.rom_source, unit.bank);
    c.window_bank = unit.bank;
  }
  bool cut = false;
  return string_bytes(c.window, unit.start, c.rom_bytes, &cut);
}

// Finds the first byte where the written text leaves the ROM's. It groups units by the pair of
// table entry that wrote that byte and ROM code found there, so one bad entry is reported once
// with its unit count and first line. A ROM shorter than the text gives kEndOfString as the code.
// A text whose writing stopped gives kNoEntry as the key.
void note_clash(ScriptCheck& c, const ScriptCheckInput& in, size_t rom_size, uint32_t line) {
  const WrittenText& w = c.written;
  size_t j = 0;
  const size_t n = w.size < kMaxStringBytes ? w.size : kMaxStringBytes;
  while (j < n && j < rom_size && w.bytes[j] == c.rom_bytes[j])
    ++j;
  if (j == n && j == rom_size && !w.stopped) return;
  const uint32_t key = j < n && !w.stopped ? w.key_of[j] : kNoEntry;
  const uint8_t code = j < rom_size ? c.rom_bytes[j] : kEndOfString;
  for (size_t k = 0; k < c.clash_count; ++k) {
    Clash& clash = c.clashes[k];
    if (clash.key == key && clash.code == code) {
      ++clash.units;
      return;
    }
  }
  if (c.clash_count == kMaxClashes) {
    ++c.more_clashes;
    return;
  }
  Clash& clash = c.clashes[c.clash_count++];
  clash = Clash{};
  clash.key = key;
  clash.code = code;
  clash.units = 1;
  clash.first_line = line;
  // The dump's own text for the ROM's code, to show what the table should have matched.
  const size_t size = in.dump_table->length[code];
  std::memcpy(clash.text, in.dump_table->text[code], size);
  clash.text_size = size;
}

void put_entry(Report& r, uint32_t key) {
  const CharacterTable& t = r.in.table->table;
  put(r, "\"");
  put_shown(r, reinterpret_cast<const uint8_t*>(t.text[key]), t.length[key]);
  put(r, "\" (code ");
  uint8_t digits[kMaxHexDigits];
  // Byte keys print as two hex digits, longer keys as four.
  write_bytes(r.out, digits,
              static_cast<size_t>(put_hex(digits, key, key <= kLastByteKey ? 2 : 4) - digits));
  // A line of 0 means the entry's line is not known, and it is left out.
  if (r.in.table->line_of[key] != 0) {
    put(r, ", line ");
    put_number(r, r.in.table->line_of[key]);
  }
  put(r, ")");
}

// Clashes are warnings: untranslated units still insert, but as other bytes. When the table's
// entry has the dump's text, two entries share it. When the entry's text is longer and starts with
// the dump's, the longer entry swallows it.
void report_clashes(ScriptCheck& c, Report& r) {
  const char* units = r.in.kind == ScriptKind::kMain ? "strings" : "intro lines";
  const char* unit = r.in.kind == ScriptKind::kMain ? "string" : "intro line";
  for (size_t k = 0; k < c.clash_count; ++k) {
    const Clash& clash = c.clashes[k];
    finding(r, clash.first_line, false);
    put_number(r, clash.units);
    put(r, " ");
    put(r, clash.units == 1 ? unit : units);
    put(r,
        " you did not translate would be written to other bytes than the ROM holds, this "
        "line's first: where the ROM holds the code ");
    put_hex_byte(r, clash.code);
    if (clash.text_size > 0) {
      put(r, " (\"");
      put_shown(r, clash.text, clash.text_size);
      put(r, "\" in the dump)");
    }
    put(r, ", ");
    put(r, r.in.table_name);
    if (clash.key == kNoEntry) {
      put(r, " has no entry that writes the dump's text; give it one for that code");
    } else {
      put(r, " writes ");
      put_entry(r, clash.key);
      const CharacterTable& t = r.in.table->table;
      const size_t size = t.length[clash.key];
      if (size == clash.text_size && std::memcmp(t.text[clash.key], clash.text, size) == 0) {
        put(r,
            ": two entries have that text, and the earlier line's is used; give one of them "
            "another text");
      } else if (size > clash.text_size && clash.text_size > 0 &&
                 std::memcmp(t.text[clash.key], clash.text, clash.text_size) == 0) {
        put(r,
            ", a longer text that swallows the dump's text of this code and what follows it; "
            "give the longer entry a text no two others make");
      } else {
        put(r, "; make its entries give each code the text the dump gives it");
      }
    }
    end(r);
  }
  if (c.more_clashes > 0) {
    finding(r, 0, false);
    put(r, "and ");
    put_number(r, c.more_clashes);
    put(r, " more codes clash the same way");
    end(r);
  }
}

void report_text_finding(Report& r, const UnitKey& key, const TextFinding& f, uint32_t width) {
  // A line break without a code and an unknown bracket are warnings; everything else stops a
  // correct insertion.
  const bool error = f.kind != TextProblem::kLineBreak && f.kind != TextProblem::kBracket;
  finding(r, f.line, error);
  put(r, "in ");
  put_unit(r, key);
  put(r, ", ");
  switch (f.kind) {
    case TextProblem::kUnwritable:
      put(r, "no entry of ");
      put(r, r.in.table_name);
      put(r, " writes \"");
      put_shown(r, f.shown, f.shown_size);
      put(r,
          "\", so the insertion cannot write this text; give the table an entry for it, or "
          "write the text with the table's letters");
      break;
    case TextProblem::kBadToken:
      put(r, "\"");
      put_shown(r, f.shown, f.shown_size);
      put(r,
          "\" is no token: a byte is written <$XX>, with two hexadecimal digits (0-9, A-F) "
          "between <$ and >");
      break;
    case TextProblem::kNoSuchCode:
      put(r, "\"");
      put_shown(r, f.shown, f.shown_size);
      put(r,
          "\" names no control code (<CODE XX> is for F0 to FF but FA and FD, <XX> for FA and "
          "FD); write <$");
      put_hex_byte(r, f.code);
      put(r, "> for the byte, or put back what the dump wrote");
      break;
    case TextProblem::kInvalidByte:
      put(r, "the byte ");
      put_hex_byte(r, f.code);
      put(r, " cannot stand in a string (C3 to EF stop the game's reading); take it out");
      break;
    case TextProblem::kMissingArgument:
      put(r,
          "a control code's argument is missing or is not a <$XX> token; keep the <$XX> tokens "
          "after each control code as the dump wrote them");
      break;
    case TextProblem::kNoEndCode:
      put(r,
          "the string has no end code (FF, F1 or F2, as the dump wrote it): the game would read "
          "on into what follows; put it back at the string's end");
      break;
    case TextProblem::kAfterEnd:
      put(r, "something follows the string's end code (");
      put_hex_byte(r, f.code);
      put(r,
          "), which the game never shows; move the end code to the end of the string, and keep "
          "one");
      break;
    case TextProblem::kWidth:
      put(r, "the line needs ");
      // width is the unit's byte count. With width 16 and 19 bytes this reads "cut 3 bytes"; with
      // 15 bytes, "add 1 byte (spaces, for one)".
      put_number(r, width);
      put(r, width == 1 ? " byte, has " : " bytes, has ");
      put_number(r, f.count);
      if (f.count > width) {
        put(r, ": cut ");
        put_number(r, f.count - width);
      } else {
        put(r, ": add ");
        put_number(r, width - f.count);
      }
      put(r, (f.count > width ? f.count - width : width - f.count) == 1 ? " byte" : " bytes");
      put(r, f.count > width ? "" : " (spaces, for one)");
      break;
    case TextProblem::kLineBreak:
      put(r,
          "a line break follows no line-break code: the game does not break the line there, "
          "and the insertion writes no byte for it; join the lines, or put the line-break code "
          "before it");
      break;
    case TextProblem::kBracket:
      put(r, "\"");
      put_shown(r, f.shown, f.shown_size);
      put(r, "\" is the text of no entry of ");
      put(r, r.in.table_name);
      put(r, ": if it stands for a control code, spell it as the table does");
      break;
  }
  end(r);
}

// Writes the unit's text back and reports what it finds, or, for a unit nobody translated, notes
// how it clashes with the ROM. False when a read failed.
bool check_unit(ScriptCheck& c, Report& r, uint32_t u) {
  // Every unit is written back, since its bytes decide both its findings and its clashes.
  const AlignedUnit& unit = c.alignment.units[u];
  const ScriptCheckInput& in = r.in;
  const RomUnit& rom_unit = in.rom.units[u];
  const UnitRules rules{in.kind, rom_unit.cut, rom_unit.bytes};
  const TextSpan span{in.script, c.alignment.encoding, unit.start, unit.end};
  if (!write_unit_text(c.written, c.spans[0], span, unit.line, *in.table, rules)) return false;
  const size_t size = rom_bytes(c, in, u);
  const bool same_bytes = !c.written.stopped && c.written.size == size &&
                          std::memcmp(c.written.bytes, c.rom_bytes, size) == 0;
  // Without a base, a kFound unit counts as untranslated only when its bytes equal the ROM's. It
  // then has no clash, so clashes are noted only for units a base shows untranslated.
  const bool untranslated = (unit.state == UnitState::kSame) ||
                            (unit.state == UnitState::kDamaged && !unit.translated) ||
                            (unit.state == UnitState::kFound && same_bytes);
  if (untranslated) {
    if (unit.state != UnitState::kFound) note_clash(c, in, size, unit.line);
    return true;
  }
  // Text findings are reported only for translated units: an untranslated unit's problems come
  // from the table, and report_clashes covers them.
  for (size_t k = 0; k < c.written.finding_count; ++k)
    report_text_finding(r, unit.base.key, c.written.findings[k], rom_unit.bytes);
  return true;
}

// The lines of the script up to (not with) line `until` go into the gap; false at its end.
void gap_lines(ScriptCheck& c, Gap& g, uint32_t until, ScriptLine& held, bool& has_held) {
  // `held` is a line already read and not yet used. It stays held when it reaches `until`, so the
  // unit's own first line is not taken into the gap.
  for (;;) {
    if (!has_held) {
      if (!next_line(c.lines, held)) {
        // At the end of the file the gap ends after the last line, where missing items are
        // reported.
        g.next_line = c.lines.lines + 1;
        return;
      }
      has_held = true;
    }
    if (held.number >= until) {
      g.next_line = held.number;
      return;
    }
    found_line(g, held);
    has_held = false;
  }
}

// Skips the lines of the script up to and with line `last`.
void skip_lines(ScriptCheck& c, uint32_t last, ScriptLine& held, bool& has_held) {
  for (;;) {
    if (!has_held) {
      if (!next_line(c.lines, held)) return;
      has_held = true;
    }
    // The first line past `last` stays held for the next gap.
    if (held.number > last) return;
    has_held = false;
  }
}

// Checks the structure a dump writes between unit `after` (UINT32_MAX: before the first) and unit
// `before` (count: after the last) against the script's lines up to (not with) line `until`.
void check_structure(ScriptCheck& c, Report& r, uint32_t after, uint32_t before, uint32_t until,
                     ScriptLine& held, bool& has_held) {
  // Static because the Gap's LCS table and items are large; only its counts are reset on each
  // call.
  static Gap gap;
  gap.expected_count = 0;
  gap.found_count = 0;
  gap.more_found = 0;
  if (r.in.kind == ScriptKind::kMain) {
    expected_main(gap, r.in, after, before);
  } else {
    expected_intro(gap, r.in, after, before);
  }
  gap_lines(c, gap, until, held, has_held);
  check_gap(r, gap);
}

// Skips the lines of unit u's text: from the place its text ends on, as far as the rest of its last
// line, without reading the lines before.
void skip_unit(ScriptCheck& c, const AlignedUnit& unit, ScriptLine& held, bool& has_held) {
  // The fast path needs the held line to be the unit's first and its text to end at or past where
  // that line starts. Otherwise, and when the unit has no text (end_line < line), whole lines are
  // skipped through end_line.
  if (!has_held || held.number != unit.line || unit.end_line < unit.line || unit.end < held.start) {
    skip_lines(c, unit.end_line, held, has_held);
    return;
  }
  lines_skip_to(c.lines, unit.end, unit.end_line);
  has_held = false;
  ScriptLine rest{};
  // A text that ends the file: its last line is read all the same.
  if (!next_line(c.lines, rest)) c.lines.lines = unit.end_line;
}

// Sets the alignment's units from the ROM's: what the script is laid against without a base.
void units_from_rom(Alignment& a, const RomStructure& rom) {
  // Units get the ROM's keys, write counts and cuts with no base text, so align_to_units can only
  // mark them kFound.
  a.count = rom.count;
  for (uint32_t u = 0; u < rom.count; ++u) {
    AlignedUnit& unit = a.units[u];
    unit = AlignedUnit{};
    unit.base.key = rom.units[u].key;
    unit.base.writes = rom.units[u].writes;
    unit.base.cut = rom.units[u].cut;
  }
  a.trailer_count = rom.trailer_count;
  for (size_t t = 0; t < rom.trailer_count; ++t)
    a.trailers[t] = rom.trailers[t];
}

// Whether the base holds the units the ROM's dump writes, key for key.
bool base_fits_rom(const Alignment& a, const RomStructure& rom) {
  // Counts, keys and cuts must all agree. Otherwise the per-unit rom lookups by index would
  // describe other units.
  if (a.count != rom.count) return false;
  for (uint32_t u = 0; u < a.count; ++u) {
    if (!same_key(a.units[u].base.key, rom.units[u].key) || a.units[u].base.cut != rom.units[u].cut)
      return false;
  }
  return true;
}

void put_percent(Report& r, uint32_t part, uint32_t whole) {
  // One decimal, rounded: 40 of 2,400 is 1.7%.
  const uint64_t tenths = whole == 0 ? 0 : (uint64_t{part} * 1000 + whole / 2) / whole;
  put_number(r, tenths / 10);
  put(r, ".");
  put_number(r, tenths % 10);
  put(r, "%");
}

// A count with a comma between each three digits, as "2,400".
void put_count(Report& r, uint64_t value) {
  uint8_t digits[kMaxGroupedDigits];
  write_bytes(r.out, digits, static_cast<size_t>(put_grouped_decimal(digits, value) - digits));
}

void summary(Report& r) {
  const ScriptCheckCounts& k = r.counts;
  const bool main = r.in.kind == ScriptKind::kMain;
  put(r, r.in.name);
  put(r, ": ");
  if (k.progress_known) {
    put_count(r, k.translated);
    put(r, " of ");
    put_count(r, k.units);
    put(r, main ? (k.units == 1 ? " string" : " strings") : (k.units == 1 ? " line" : " lines"));
    put(r, " translated (");
    put_percent(r, k.translated, k.units);
    put(r, ")");
  } else {
    put(r, "progress needs ");
    put(r, r.in.base_name);
    put(r, " (any dump makes it, or BASE_TEXT with the tables your translation started from)");
  }
  put(r, ", ");
  put_count(r, r.in.review_left);
  put(r, " to review, ");
  put_count(r, k.errors);
  put(r, k.errors == 1 ? " error, " : " errors, ");
  put_count(r, k.warnings);
  put(r, k.warnings == 1 ? " warning" : " warnings");
  if (r.in.table_is_dump) {
    put(r, "; written back through ");
    put(r, r.in.table_name);
    put(r, " read the other way, as there is no insertion table");
  }
  end(r);
}

}  // namespace

// Writes "name:line: error: ", dropping ":line" when line is 0.
void begin_script_finding(ScriptWriter& out, const char* name, uint32_t line, bool error) {
  write_text(out, name);
  if (line != 0) {
    write_text(out, ":");
    uint8_t digits[kMaxDecimalDigits];
    write_bytes(out, digits, static_cast<size_t>(put_decimal(digits, line) - digits));
  }
  write_text(out, error ? ": error: " : ": warning: ");
}

// Resets counts and the clash and bank caches for this run, then aligns, checks, and writes the
// summary. It returns false only when a read failed; problems in the script are findings, not
// failure.
bool check_script(ScriptCheck& c, const ScriptCheckInput& in, ScriptWriter& out,
                  ScriptCheckCounts& counts) {
  counts = ScriptCheckCounts{};
  counts.units = in.rom.count;
  Report r{out, in, counts};
  c.window_bank = 0;
  c.clash_count = 0;
  c.more_clashes = 0;
  // A missing script is one error and a summary, and still counts as checked.
  if (in.script == nullptr) {
    finding(r, 0, true);
    put(r, "there is no such file: dump the ROM with DUMP_TEXT to make it");
    end(r);
    summary(r);
    return true;
  }
  Alignment& a = c.alignment;
  align_begin(a, c.strings, in.kind);
  bool aligned = false;
  bool with_base = false;
  bool aligned_from_laid = false;
  // A ready alignment is copied, so `a` then points at the laid alignment's unit and note arrays
  // rather than c.strings.
  if (in.laid != nullptr && base_fits_rom(*in.laid, in.rom)) {
    a = *in.laid;
    aligned = true;
    with_base = true;
    aligned_from_laid = true;
  } else if (in.base != nullptr) {
    const bool read = align_script(a, c.align, *in.base, in.script);
    // An encoding trouble still leaves a full alignment, and check_file reports the encoding
    // itself.
    const bool usable = (read || a.trouble == AlignTrouble::kEncoding) && base_fits_rom(a, in.rom);
    if (usable) {
      aligned = true;
      with_base = true;
    } else {
      finding(r, 1, false);
      put(r, in.base_name);
      put(r,
          " does not fit this script or this ROM (another ROM's dump, or another file), so "
          "progress and the untranslated units are not told; make it anew with BASE_TEXT and "
          "the tables your translation started from");
      end(r);
    }
  }
  if (!aligned) {
    // Re-points at the store, because a failed base alignment may have filled it.
    align_begin(a, c.strings, in.kind);
    units_from_rom(a, in.rom);
    if (!align_to_units(a, c.align, *in.script)) return false;
  }
  // A script the carry wrote has the new dump's lines outside its units, byte for byte, CR LF line
  // ends and no mark, and is UTF-8 where its base is (it refuses a translation that is not): only
  // its units are left to check.
  const bool read_lines = !aligned_from_laid;
  if (read_lines) {
    // check_file uses up the reader, so the lines are started again for the walk below.
    check_file(c, r, with_base ? a.base_utf8 : true);
    lines_begin(c.lines, *in.script);
  }
  // The units in order, each with the structure before it.
  ScriptLine held{};
  bool has_held = false;
  // UINT32_MAX makes the first gap expect the file's header lines.
  uint32_t previous = UINT32_MAX;
  for (uint32_t u = 0; u < a.count; ++u) {
    const AlignedUnit& unit = a.units[u];
    // kInRegion units lie inside the previous damaged unit's text and have no lines of their own.
    // previous stays at that damaged unit, so the next gap expects the structure between it and
    // the next placed unit.
    if (unit.state == UnitState::kInRegion) continue;
    // An absent unit has no line, and it consumes no script lines.
    if (unit.state == UnitState::kAbsent) {
      finding(r, 0, true);
      put_unit(r, unit.base.key);
      put(r, " is not in the script: put it back as the dump wrote it");
      end(r);
      continue;
    }
    // The gap runs from the previous unit's text up to this unit's first line.
    if (read_lines) check_structure(c, r, previous, u, unit.line, held, has_held);
    if (u + 1 < a.count && a.units[u + 1].state == UnitState::kInRegion) {
      finding(r, unit.line, true);
      put(r, "the lines of ");
      put_unit(r, unit.base.key);
      put(r,
          " and of what follows it cannot be told apart: a head, #WRITE or block line was "
          "deleted, added or changed there; compare with ");
      put(r, in.base_name);
      end(r);
    }
    if (read_lines) skip_unit(c, unit, held, has_held);
    if (!check_unit(c, r, u)) return false;
    previous = u;
  }
  // With before = count and no limit, the last gap takes every remaining line and expects only
  // trailers.
  if (read_lines) check_structure(c, r, previous, a.count, UINT32_MAX, held, has_held);
  report_clashes(c, r);
  counts.progress_known = with_base;
  if (with_base) counts.translated = translated_units(a);
  summary(r);
  // A failed line read makes the whole check fail, but only when lines were read here.
  return !(read_lines && c.lines.failed);
}

}  // namespace quorin
