// The raw bytes of a table cut into the lines an editor shows, beside the loader: every CR LF, LF
// and lone CR ends an editor line, while the loader ends its lines at an LF alone. Of each editor
// line the first kLineKeep bytes after its leading spaces and tabs are kept, so that an entry
// after a lone CR, or behind 62 spaces, is seen. The bytes must be cut here before the loader
// reads them (up to each LF), so that when the loader reports a line its editor lines are known.
#pragma once

#include <cstddef>
#include <cstdint>

#include "table/table_loader.h"

namespace quorin {

// An editor's line as the raw bytes give it: after its spaces and tabs, its first bytes.
struct LineView {
  uint32_t line;            // the loader's line it belongs to
  uint32_t editor_line;     // its number in an editor
  uint32_t lead;            // spaces and tabs before its first other byte
  uint8_t lead_first;       // the first of them
  bool in_lead;             // no other byte seen yet
  uint8_t kept[kLineKeep];  // the first bytes after the lead
  size_t kept_size;
  uint64_t size;      // all bytes after the lead
  uint64_t used_end;  // bytes after the lead up to the last one that is not zero (NUL)
};

// Told of each editor line that ends after the first of its loader's line, that is, one that
// follows a CR without LF: the loader reads it as part of the line before.
using LaterLineHook = void (*)(void* context, const LineView& view);

// How the lines of a file end, as far as line numbers go.
enum class LineEnds : uint8_t {
  kLf,    // LF or CR LF: numbers count LF
  kCr,    // most lines end in a CR alone: numbers as an editor shows them
  kLfCr,  // most line ends are LF CR: numbers as an editor shows them
};

// The raw bytes cut into an editor's lines, and how they ended.
struct RawScan {
  LaterLineHook later_line;
  void* context;
  LineView current;  // the editor line being read
  LineView head;     // the first editor line of the loader's current line
  uint32_t part;     // editor lines of the loader's current line ended so far
  bool pending_cr;   // a CR was read; the next byte says whether it ends a CR LF
  bool cr_after_lf;  // that CR followed an LF
  uint8_t last[2];   // the last two bytes read, the latest first
  bool stopped;      // an end-of-text mark was read
  uint32_t mark_editor_line;
  uint32_t lf_ends;    // LF bytes
  uint32_t lone_crs;   // CR bytes not followed by LF and not right after an LF
  uint32_t lf_crs;     // LF followed by a CR that does not end a CR LF
  uint32_t cr_cr_lfs;  // CR CR LF
};

// Starts on a new text, at line 1 for the loader and for an editor; `later_line` is called with
// `context` for every editor line after the first of a loader's line.
void raw_lines_begin(RawScan& r, LaterLineHook later_line, void* context);

// Cuts the next n bytes into editor lines, up to an end-of-text mark (the bytes after it are no
// line). Once the bytes up to an LF are cut, `head` is the first editor line of the loader's line
// that the LF ends.
void scan_lines(RawScan& r, const uint8_t* data, size_t n);

// Ends the text, which ends the editor line it stands in.
void finish_lines(RawScan& r);

// Which line ends rule the file's line numbers once all of it is cut: CR alone or LF CR when most
// line ends are such, else LF.
LineEnds line_ends_of(const RawScan& r);

}  // namespace quorin
