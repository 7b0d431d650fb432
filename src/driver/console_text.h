// The tool's text as a console window shows it. The tool writes UTF-8; a Windows console window
// shows UTF-16 written through its wide call, whatever its code page, so that every name and every
// table text shows as written. A window also breaks a line that reaches its last column, and a
// line break written right after that adds an empty line; so lines are broken here first, at
// spaces, and no line takes the last column. What goes to a file or a pipe is never shown through
// this: it keeps the tool's bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorin {

// One UTF-16 code unit.
using ConsoleUnit = char16_t;

// Where the shown text goes: the console's wide call, or memory in the tests.
class ConsoleOut {
 public:
  virtual ~ConsoleOut() = default;
  // Shows n units; false when that failed.
  virtual bool show(const ConsoleUnit* units, size_t n) = 0;
};

// A window narrower than this is not wrapped: the window breaks its lines itself.
inline constexpr unsigned kNarrowestWrapped = 20;
// Units put together before they go out.
inline constexpr size_t kConsoleChunk = 512;
// A word longer than this is broken where it stands, as a window would.
inline constexpr size_t kLongestWord = 256;

// Turns UTF-8 into the UTF-16 a window shows, wrapped to its width:
// - a malformed byte shows as U+FFFD; the three-byte form of a surrogate without its partner (in
//   a Windows file name) as that surrogate;
// - a line is broken at its last space that keeps it short of the window's last column (a word
//   wider than that, at the last column before it); the spaces at the break are not shown, and
//   the next part of the line starts below the line's text: after its leading spaces, and after a
//   "- " that follows them;
// - wide characters (CJK ideographs, kana, hangul, full-width forms) take two columns;
// - the line breaks the tool writes (CR LF) stay as they are.
// Starts empty, for a window of width 0: nothing is wrapped.
struct ConsoleText {
  ConsoleOut* out;
  unsigned width;        // the window's columns; below kNarrowestWrapped, nothing is wrapped
  unsigned column;       // where the next character shows
  unsigned lead;         // the columns of the line's leading spaces and "- " so far
  uint8_t lead_state;    // how much of the line's start is known (console_text.cpp)
  uint32_t pending;      // the code point a multi-byte sequence is building
  uint8_t pending_left;  // its bytes still to come
  uint8_t pending_size;  // its bytes so far
  uint8_t pending_bytes[4];
  unsigned spaces;  // spaces after the last word, shown only before a word on the same line
  ConsoleUnit word[kLongestWord];
  size_t word_size;
  unsigned word_width;
  ConsoleUnit chunk[kConsoleChunk];
  size_t chunk_size;
  bool failed;
};

// Starts showing text to out in a window `width` columns wide whose cursor stands at `column`.
void console_text_begin(ConsoleText& text, ConsoleOut& out, unsigned width, unsigned column);
// Where the cursor stands now, as the window says (another writer may have moved it): the next
// text is wrapped from there.
void console_text_at(ConsoleText& text, unsigned column);
// Shows the n bytes at data, everything but an unfinished UTF-8 sequence; false when showing
// failed.
bool console_text_write(ConsoleText& text, const uint8_t* data, size_t n);

}  // namespace quorin
