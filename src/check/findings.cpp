#include "check/findings.h"

#include <algorithm>
#include <cstring>

#include "check/messages.h"

namespace quorin {

namespace {

// The order findings are written in: the errors first, then by line, then as they were found.
// (A finding recorded as one kind and written as another keeps its severity: messages.h.)
bool earlier(const FindingRecord& a, const FindingRecord& b) {
  const bool a_error = finding_row(a.what).severity == Severity::kError;
  const bool b_error = finding_row(b.what).severity == Severity::kError;
  if (a_error != b_error) return a_error;
  return a.editor_line != b.editor_line ? a.editor_line < b.editor_line : a.order < b.order;
}

// A finding that will not be written: only counted.
void leave_out(FindingHeap& heap, const FindingRecord& r) {
  if (finding_row(r.what).severity == Severity::kError) {
    ++heap.left_errors;
  } else {
    ++heap.left_warnings;
  }
}

}  // namespace

void findings_begin(FindingHeap& heap) {
  heap.count = 0;
  heap.next_order = 0;
  heap.left_errors = 0;
  heap.left_warnings = 0;
}

void set_quote(FindingRecord& r, const uint8_t* quote, size_t n) {
  r.quote_size = static_cast<uint8_t>(std::min(n, kQuoteMax));
  if (r.quote_size != 0) std::memcpy(r.quote, quote, r.quote_size);
}

void findings_add(FindingHeap& heap, FindingRecord r) {
  r.order = heap.next_order++;
  FindingRecord* records = heap.records;
  if (heap.count < kFindingsShownMax) {
    records[heap.count++] = r;
    std::push_heap(records, records + heap.count, earlier);
  } else if (earlier(r, records[0])) {
    std::pop_heap(records, records + heap.count, earlier);
    leave_out(heap, records[heap.count - 1]);
    records[heap.count - 1] = r;
    std::push_heap(records, records + heap.count, earlier);
  } else {
    leave_out(heap, r);
  }
}

void findings_in_written_order(FindingHeap& heap) {
  std::sort_heap(heap.records, heap.records + heap.count, earlier);
}

}  // namespace quorin
