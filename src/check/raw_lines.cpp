#include "check/raw_lines.h"

#include "check/bytes.h"

namespace quorin {

namespace {

// Starts an empty editor line with the given numbers.
void start_view(LineView& view, uint32_t line, uint32_t editor_line) {
  view.line = line;
  view.editor_line = editor_line;
  view.lead = 0;
  view.lead_first = 0;
  view.in_lead = true;
  view.kept_size = 0;
  view.size = 0;
  view.used_end = 0;
}

// Ends the current editor line: the first of a loader's line becomes its head, a later one goes
// to the hook. The next starts with the next editor number.
void end_editor_line(RawScan& r) {
  if (r.part == 0) {
    r.head = r.current;
  } else {
    r.later_line(r.context, r.current);
  }
  ++r.part;
  start_view(r.current, r.current.line, r.current.editor_line + 1);
}

// An LF ended the loader's line: the next editor line starts the next one.
void end_loader_line(RawScan& r) {
  r.part = 0;
  ++r.current.line;
}

// A CR not followed by LF ended the current editor line; counts it by what came before it.
void end_lone_cr(RawScan& r) {
  ++(r.cr_after_lf ? r.lf_crs : r.lone_crs);
  end_editor_line(r);
}

// Adds a byte that is no line end to an editor line.
void add_byte(LineView& view, uint8_t b) {
  if (view.in_lead && is_space_or_tab(b)) {
    if (view.lead == 0) view.lead_first = b;
    ++view.lead;
    return;
  }
  view.in_lead = false;
  if (view.kept_size < kLineKeep) view.kept[view.kept_size++] = b;
  ++view.size;
  if (b != 0) view.used_end = view.size;
}

}  // namespace

void raw_lines_begin(RawScan& r, LaterLineHook later_line, void* context) {
  r = RawScan{};
  r.later_line = later_line;
  r.context = context;
  start_view(r.current, 1, 1);
}

void scan_lines(RawScan& r, const uint8_t* data, size_t n) {
  for (size_t i = 0; i < n && !r.stopped; ++i) {
    const uint8_t b = data[i];
    bool done = false;
    if (r.pending_cr) {
      r.pending_cr = false;
      if (b == '\n') {
        if (r.last[1] == '\r') ++r.cr_cr_lfs;
        ++r.lf_ends;
        end_editor_line(r);
        end_loader_line(r);
        done = true;
      } else {
        end_lone_cr(r);
      }
    }
    if (!done) {
      if (b == kEndOfText) {
        r.mark_editor_line = r.current.editor_line;
        end_editor_line(r);
        r.stopped = true;
      } else if (b == '\r') {
        r.pending_cr = true;
        r.cr_after_lf = r.last[0] == '\n';
      } else if (b == '\n') {
        ++r.lf_ends;
        end_editor_line(r);
        end_loader_line(r);
      } else {
        add_byte(r.current, b);
      }
    }
    r.last[1] = r.last[0];
    r.last[0] = b;
  }
}

void finish_lines(RawScan& r) {
  if (r.stopped) return;
  if (r.pending_cr) {
    r.pending_cr = false;
    end_lone_cr(r);
  }
  if (r.current.lead + r.current.size > 0) end_editor_line(r);
  r.stopped = true;
}

LineEnds line_ends_of(const RawScan& r) {
  if (r.lone_crs > r.lf_ends) return LineEnds::kCr;
  if (r.lf_crs > 0 && 2 * r.lf_crs > r.lf_ends) return LineEnds::kLfCr;
  return LineEnds::kLf;
}

}  // namespace quorin
