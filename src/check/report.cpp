#include "check/report.h"

#include <cstring>

#include "check/bytes.h"
#include "check/messages.h"
#include "io/numbers.h"
#include "rom/game.h"

namespace quorin {

namespace {

// Keys up to FF are written with two digits, the others with four.
constexpr int kByteKeyDigits = 2;
constexpr int kPairKeyDigits = 4;

void put_text(TableCheck& c, const char* text) {
  write_text(*c.out, text);
}

void put_decimal(TableCheck& c, uint32_t value) {
  uint8_t digits[kMaxDecimalDigits];
  const uint8_t* end = quorin::put_decimal(digits, value);
  write_bytes(*c.out, digits, static_cast<size_t>(end - digits));
}

// Writes value in hexadecimal with at least `width` digits.
void put_hex_digits(TableCheck& c, uint32_t value, int width) {
  uint8_t digits[kMaxHexDigits];
  const uint8_t* end = put_hex(digits, value, width);
  write_bytes(*c.out, digits, static_cast<size_t>(end - digits));
}

// Writes a code as the table writes its key: two digits up to FF, four above.
void put_key(TableCheck& c, uint32_t key) {
  put_hex_digits(c, key, key <= kLastByteKey ? kByteKeyDigits : kPairKeyDigits);
}

// Writes bytes unchanged; a byte that is not printable ASCII shows as '?'.
void put_shown(TableCheck& c, const uint8_t* bytes, size_t n) {
  constexpr uint8_t kFirstPrintable = 0x20;
  constexpr uint8_t kLastPrintable = 0x7E;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t shown =
        bytes[i] >= kFirstPrintable && bytes[i] <= kLastPrintable ? bytes[i] : '?';
    write_bytes(*c.out, &shown, 1);
  }
}

// Writes bytes in double quotes, as put_shown does.
void put_quoted(TableCheck& c, const uint8_t* bytes, size_t n) {
  put_text(c, "\"");
  put_shown(c, bytes, n);
  put_text(c, "\"");
}

// Writes the file's name, as every line of the report starts.
void put_name(TableCheck& c) {
  write_bytes(*c.out, c.name, std::strlen(c.name));
}

// Writes count and its noun, for one or for many.
void put_count(TableCheck& c, uint32_t count, const char* one, const char* many) {
  put_decimal(c, count);
  put_text(c, count == 1 ? one : many);
}

// Whether the file's findings name lines as an editor numbers them.
bool editor_numbers(const TableCheck& c) {
  return c.line_ends != LineEnds::kLf;
}

// The number a finding gives a line: the loader's, or the editor's where the file says so.
uint32_t shown_line(const TableCheck& c, uint32_t line, uint32_t editor_line) {
  return editor_numbers(c) ? editor_line : line;
}

// The encoding a cut text is read in: UTF-8 for a text in UTF-8 beyond ASCII; any other as the
// file's texts seem to be.
Coding cut_coding(const TableCheck& c, uint32_t flags) {
  if ((flags & kCutTextIsUtf8) != 0) return Coding::kUtf8;
  if ((flags & kCutTextIsOther) != 0 || c.coding != Coding::kUtf8) return c.coding;
  return Coding::kUtf8;
}

// Whether the cut splits a character in the encoding the text is read in.
bool cut_splits(const TableCheck& c, uint32_t flags) {
  const Coding coding = cut_coding(c, flags);
  return (coding == Coding::kUtf8 && (flags & kCutSplitsUtf8) != 0) ||
         (coding == Coding::kShiftJis && (flags & kCutSplitsShiftJis) != 0);
}

// Writes what follows a key instead of '='.
void put_separator(TableCheck& c, uint32_t separator) {
  for (const SeparatorName& name : kSeparatorNames) {
    if (name.byte == separator) {
      put_text(c, name.name);
      return;
    }
  }
  const auto byte = static_cast<uint8_t>(separator);
  put_text(c, kSeparatorQuote);
  put_shown(c, &byte, 1);
  put_text(c, kSeparatorQuote);
}

// Writes what a slot of r's message stands for.
void put_slot(TableCheck& c, const FindingRecord& r, Slot slot) {
  switch (slot) {
    case Slot::kKey:
      return put_key(c, r.key);
    case Slot::kKeyFirst:
      return put_key(c, r.key >> kByteBits);
    case Slot::kKeySecond:
      return put_key(c, r.key & kByteMask);
    case Slot::kOtherKey:
      return put_key(c, r.other_key);
    case Slot::kOtherLine:
      return put_decimal(c, shown_line(c, r.other_line, r.other_editor_line));
    case Slot::kQuote:
      return put_quoted(c, r.quote, r.quote_size);
    case Slot::kShown:
      return put_shown(c, r.quote, r.quote_size);
    case Slot::kNotationKey:
      return put_shown(c, r.quote + notation_key_at(r.number), notation_key_digits(r.number));
    case Slot::kByte:
      return put_hex_digits(c, r.quote[0], kByteKeyDigits);
    case Slot::kNumber:
      return put_decimal(c, r.number);
    case Slot::kCharacters:
      return put_text(c, r.number == 1 ? kCharactersNoun.one : kCharactersNoun.many);
    case Slot::kEntries:
      return put_text(c, r.number == 1 ? kEntriesNoun.one : kEntriesNoun.many);
    case Slot::kTheFirstIs:
      if (r.number > 1) put_text(c, kTheFirstIs);
      return;
    case Slot::kJunk:
      return put_text(c, kJunkNames[r.number]);
    case Slot::kSeparator:
      return put_separator(c, r.number);
    case Slot::kEdge:
      return put_text(c, kEdgeWords[edge_space_at_end(r.number) ? 1 : 0]);
    case Slot::kSpace:
      return put_text(c, kSpaceNames[static_cast<size_t>(edge_space_kind(r.number))]);
    case Slot::kInvisible:
      return put_text(c, kInvisibleNames[r.number]);
    case Slot::kCutSplits:
      if (cut_splits(c, r.number)) put_text(c, kCutSplitsWords);
      return;
    case Slot::kCutAdvice:
      return put_text(c, kCutAdvice[static_cast<size_t>(cut_coding(c, r.number))]);
    case Slot::kCoding:
      return put_text(c, kCodingNames[static_cast<size_t>(c.coding)]);
    case Slot::kWideText:
      return put_text(c, kWideTextNames[static_cast<size_t>(c.wide)]);
    case Slot::kCrReading:
      return put_text(c, kCrReadings[r.number == 0 ? 0 : 1]);
    case Slot::kFileKind:
    case Slot::kFileAdvice: {
      // Written only for the kinds that have words.
      const NotATableWords* words = not_a_table_words(static_cast<FileKind>(r.number));
      if (words != nullptr) put_text(c, slot == Slot::kFileKind ? words->what : words->advice);
      return;
    }
  }
}

// Writes one finding, "NAME:LINE: error: TEXT" (no ":LINE" for kNoLine), or in a person's form
// "- line LINE: error: TEXT" ("- error: TEXT"), and a line break, from the row of its kind.
void write_finding(TableCheck& c, const FindingRecord& r) {
  const FindingRow& row = finding_row(r.what);
  const bool lines = c.form == ReportForm::kLines;
  if (lines) {
    put_name(c);
    if (r.line != kNoLine) put_text(c, ":");
  } else {
    put_text(c, "- ");
    if (r.line != kNoLine) put_text(c, "line ");
  }
  if (r.line != kNoLine) put_decimal(c, shown_line(c, r.line, r.editor_line));
  if (lines || r.line != kNoLine) put_text(c, ": ");
  put_text(c, row.severity == Severity::kError ? "error: " : "warning: ");
  const char* text = row.message;
  for (const char* open = std::strchr(text, kSlotOpen); open != nullptr;
       open = std::strchr(text, kSlotOpen)) {
    write_bytes(*c.out, text, static_cast<size_t>(open - text));
    const char* close = std::strchr(open, kSlotClose);
    // Every message's slots are known and closed (rows_are_complete).
    const SlotName* slot = find_slot(open + 1, static_cast<size_t>(close - open - 1));
    if (slot != nullptr) put_slot(c, r, slot->slot);
    text = close + 1;
  }
  put_text(c, text);
  write_line_break(*c.out);
}

// A finding about the whole file.
FindingRecord file_finding(What what) {
  return finding_at(kNoLine, kNoLine, what);
}

// A finding about a line as the whole file shows it: a line after a CR alone is named as an
// editor's line where the file is numbered so; a text not in UTF-8 names the first in UTF-8.
FindingRecord as_written(const TableCheck& c, FindingRecord r) {
  if (r.what == What::kSwallowed && editor_numbers(c)) r.what = What::kSwallowedLine;
  if (r.what == What::kNotUtf8 && c.text_scan.utf8_texts > 0) {
    r.what = What::kNotUtf8AmongUtf8;
    r.other_line = c.text_scan.first_utf8_line;
    r.other_editor_line = c.text_scan.first_utf8_editor_line;
  }
  return r;
}

// The findings about the whole file: at most one about its line ends and one when nothing is
// loaded; or the one finding of a file that is no table, or whose encoding or format the dump
// cannot read, which then stands alone.
struct FileFindings {
  static constexpr size_t kMax = 3;
  FindingRecord records[kMax];
  size_t count;
  bool alone;  // records[0] is all that is said of the file
};

void add_file_finding(FileFindings& findings, const FindingRecord& r) {
  if (findings.count < FileFindings::kMax) findings.records[findings.count++] = r;
}

// The one finding about a file that is no table, a file in UTF-16 or UTF-32, or one saved as rich
// text, with what the dump loads of its bytes: `none` when nothing is loaded, `some` (with the
// count and the first entry) when something is.
FindingRecord unreadable_file(const TableCheck& c, What none, What some) {
  if (c.counts.entries == 0) return file_finding(none);
  FindingRecord r = file_finding(some);
  r.number = c.counts.entries;
  r.key = static_cast<uint16_t>(c.first_entry_key);
  // The loader's number however the file's bytes end lines: an editor shows the file as wide or
  // rich text, whose lines are none of the ones counted.
  r.other_line = c.first_entry_line;
  r.other_editor_line = c.first_entry_line;
  return r;
}

// The finding about a file that is no table: a ROM, an archive, a picture or a script.
FindingRecord not_a_table(const TableCheck& c) {
  FindingRecord r = file_finding(What::kNotATable);
  r.number = static_cast<uint32_t>(c.kind);
  return r;
}

// Whether the file is no table by the bytes it starts with (an archive, a picture, a script),
// which say so more surely than anything read from its text.
bool is_marked_no_table(FileKind kind) {
  return kind == FileKind::kArchive || kind == FileKind::kPicture || kind == FileKind::kScript;
}

// Findings about how the file's lines end. Returns whether one of them says why nothing is
// loaded.
bool line_end_findings(const TableCheck& c, FileFindings& findings) {
  bool explained = false;
  if (c.line_ends == LineEnds::kCr && c.swallowed > 0) {
    FindingRecord r = file_finding(What::kCrLineEnds);
    r.number = c.raw.lf_ends;
    add_file_finding(findings, r);
    explained = true;
  } else if (c.line_ends == LineEnds::kLfCr && c.swallowed > 0) {
    add_file_finding(findings, file_finding(What::kLfCrLineEnds));
    explained = true;
  }
  if (c.line_ends == LineEnds::kLf && c.raw.cr_cr_lfs > 0)
    add_file_finding(findings, file_finding(What::kCrCrLfLineEnds));
  return explained;
}

// Decides the findings about the whole file.
FileFindings file_findings(const TableCheck& c) {
  FileFindings file{};
  file.alone = true;
  if (is_marked_no_table(c.kind)) {
    add_file_finding(file, not_a_table(c));
  } else if (c.wide != WideText::kNone) {
    add_file_finding(file, unreadable_file(c, What::kWideFile, What::kWideFileLoads));
  } else if (c.kind == FileKind::kRichText) {
    add_file_finding(file, unreadable_file(c, What::kRichText, What::kRichTextLoads));
  } else if (not_a_table_words(c.kind) != nullptr) {
    add_file_finding(file, not_a_table(c));
  } else {
    file.alone = false;
    const bool explained = line_end_findings(c, file);
    if (c.counts.entries == 0 && !explained)
      add_file_finding(
          file, file_finding(c.wide_scan.bytes == 0 ? What::kEmptyFile : What::kNothingLoaded));
  }
  return file;
}

// Adds a finding of kind `what` to the counts.
void count_finding(CheckCounts& counts, What what) {
  if (finding_row(what).severity == Severity::kError)
    ++counts.errors;
  else
    ++counts.warnings;
}

// The line that counts the findings about lines that did not fit.
void write_left_out(TableCheck& c, uint32_t left) {
  if (c.form == ReportForm::kLines) {
    put_name(c);
    put_text(c, ": ");
  } else {
    put_text(c, "- ");
  }
  put_count(c, left, " more finding", " more findings");
  put_text(c, left == 1 ? " is" : " are");
  put_text(c, " not shown (at most ");
  put_decimal(c, static_cast<uint32_t>(kFindingsShownMax));
  put_text(c, " are); correct the ones above and check the file again");
  write_line_break(*c.out);
}

// Writes the summary line "NAME: E entries, F errors, W warnings" ("E entries, ..." in a
// window's form, nothing when only the findings are asked for).
void write_summary(TableCheck& c) {
  if (c.form == ReportForm::kFindingsOnly) return;
  if (c.form == ReportForm::kLines) {
    put_name(c);
    put_text(c, ": ");
  }
  put_count(c, c.counts.entries, " entry, ", " entries, ");
  put_count(c, c.counts.errors, " error, ", " errors, ");
  put_count(c, c.counts.warnings, " warning", " warnings");
  write_line_break(*c.out);
}

}  // namespace

void write_report(TableCheck& c) {
  const FileFindings file = file_findings(c);
  FindingHeap& heap = c.findings;
  // A file said to be unreadable as a whole gets nothing about its lines.
  const size_t line_findings = file.alone ? 0 : heap.count;
  if (!file.alone) findings_in_written_order(heap);
  // Counted before anything is written: the summary comes first.
  for (size_t i = 0; i < file.count; ++i)
    count_finding(c.counts, file.records[i].what);
  for (size_t i = 0; i < line_findings; ++i)
    count_finding(c.counts, heap.records[i].what);
  const uint32_t left = file.alone ? 0 : heap.left_errors + heap.left_warnings;
  if (!file.alone) {
    c.counts.errors += heap.left_errors;
    c.counts.warnings += heap.left_warnings;
  }
  if (c.form == ReportForm::kWindow) {
    put_name(c);
    write_line_break(*c.out);
  }
  write_summary(c);
  // The errors first, then the warnings: what loses an entry before what may not be meant.
  for (const Severity severity : {Severity::kError, Severity::kWarning}) {
    for (size_t i = 0; i < file.count; ++i) {
      if (finding_row(file.records[i].what).severity == severity) write_finding(c, file.records[i]);
    }
    for (size_t i = 0; i < line_findings; ++i) {
      const FindingRecord r = as_written(c, heap.records[i]);
      if (finding_row(r.what).severity == severity) write_finding(c, r);
    }
  }
  if (left != 0) write_left_out(c, left);
}

}  // namespace quorin
