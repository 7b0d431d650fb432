#include "check/table_check.h"

#include <algorithm>
#include <cstring>

#include "check/entry_checks.h"
#include "check/line_diagnosis.h"
#include "check/report.h"

namespace quorin {

namespace {

// Bytes of the byte-order mark the loader skips at the start of the file.
constexpr size_t kMarkSize = 3;

// The loader read a line: note what it loaded, and look for what went wrong with the line.
void on_line(void* context, uint32_t number, bool mark_skipped, const TableLine& line) {
  TableCheck& c = *static_cast<TableCheck*>(context);
  bool had_text = false;
  if (line.kind == LineKind::kEntry) {
    had_text = c.described.length[line.key] != 0;
    table_set(c.described, static_cast<uint16_t>(line.key), line.value, line.stored);
  }
  // The first editor line of this line: the one the loader reads from its start.
  const LineView& head = c.raw.head;
  const size_t from = mark_skipped && head.lead == 0 ? kMarkSize : 0;
  switch (line.kind) {
    case LineKind::kIgnored:
      record_diagnosis(c.findings, number, head.editor_line, diagnose_comment(head, from));
      break;
    case LineKind::kNoKeyWidth:
    case LineKind::kKeyNotHex:
    case LineKind::kKeyTooLarge:
      record_diagnosis(c.findings, number, head.editor_line, diagnose_key(line));
      break;
    case LineKind::kEntry:
      check_entry(c, number, line, had_text, head, from);
      break;
  }
}

// The loader met an end-of-text mark on line `number`.
void on_end_of_text(void* context, uint32_t number) {
  static_cast<TableCheck*>(context)->end_mark_line = number;
}

// Bytes after the end-of-text mark: note whether more than line ends follow it.
void on_ignored(void* context, const uint8_t* data, size_t n) {
  TableCheck& c = *static_cast<TableCheck*>(context);
  for (size_t i = 0; i < n && !c.text_after_mark; ++i)
    c.text_after_mark = data[i] != '\r' && data[i] != '\n' && data[i] != kEndOfText;
}

// An editor line after a CR without LF, which the loader reads as part of the line before.
void on_later_line(void* context, const LineView& view) {
  TableCheck& c = *static_cast<TableCheck*>(context);
  const Diagnosis d = diagnose_swallowed(view);
  if (!d.found) return;
  ++c.swallowed;
  record_diagnosis(c.findings, view.line, view.editor_line, d);
}

// Hands the loader the bytes up to and including each LF, after the editor lines in them are
// cut: when the loader reports a line, its editor lines are known.
void feed_lines(TableCheck& c, const uint8_t* data, size_t n) {
  while (n > 0) {
    const void* lf = c.raw.stopped ? nullptr : std::memchr(data, '\n', n);
    const size_t part =
        lf == nullptr ? n : static_cast<size_t>(static_cast<const uint8_t*>(lf) - data) + 1;
    scan_lines(c.raw, data, part);
    table_load_feed(c.loader, data, part);
    data += part;
    n -= part;
  }
}

}  // namespace

int check_status(const CheckCounts& counts) {
  return counts.errors + counts.warnings > 0 ? kCheckFindings : kCheckClean;
}

void check_begin(TableCheck& check, const char* name, ScriptWriter& out, ReportForm form) {
  check.observer = TableObserver{&check, on_line, on_end_of_text, on_ignored};
  check.out = &out;
  check.name = name;
  check.form = form;
  check.head_size = 0;
  check.kind = FileKind::kEmpty;
  findings_begin(check.findings);
  raw_lines_begin(check.raw, on_later_line, &check);
  check.wide_scan = WideScan{};
  check.text_scan = TextScan{};
  check.wide = WideText::kNone;
  check.line_ends = LineEnds::kLf;
  check.coding = Coding::kUtf8;
  check.end_mark_line = kNoLine;
  check.text_after_mark = false;
  check.first_entry_key = 0;
  check.first_entry_line = kNoLine;
  check.first_entry_editor_line = kNoLine;
  check.swallowed = 0;
  check.counts = CheckCounts{};
  std::memset(check.line_of, 0, sizeof check.line_of);
  // editor_line_of is read only where line_of is set, so it keeps what it holds.
  table_clear(check.described);
  table_load_begin(check.loader, check.loaded, &check.observer);
}

void check_feed(TableCheck& check, const uint8_t* data, size_t n) {
  const size_t head = std::min(n, sizeof check.head - check.head_size);
  std::memcpy(check.head + check.head_size, data, head);
  check.head_size += head;
  scan_wide(check.wide_scan, data, n);
  feed_lines(check, data, n);
}

CheckCounts check_end(TableCheck& check) {
  finish_lines(check.raw);
  table_load_end(check.loader);
  check.wide = wide_text_of(check.wide_scan);
  check.line_ends = line_ends_of(check.raw);
  check.coding = coding_of(check.text_scan);
  check.kind = file_kind(check.head, check.head_size, check.wide_scan.bytes);
  if (check.wide == WideText::kNone) {
    if (check.end_mark_line != kNoLine && check.text_after_mark)
      findings_add(check.findings,
                   finding_at(check.end_mark_line, check.raw.mark_editor_line, What::kEndOfText));
    check_equal_texts(check);
  }
  for (uint32_t key = 0; key < kSlotCount; ++key) {
    if (check.described.length[key] != 0) ++check.counts.entries;
  }
  write_report(check);
  return check.counts;
}

CheckCounts check_table_text(TableCheck& check, const char* name, const uint8_t* data, size_t n,
                             ScriptWriter& out) {
  check_begin(check, name, out);
  check_feed(check, data, n);
  return check_end(check);
}

}  // namespace quorin
