// A unit's text written back to bytes as the insertion step writes it, and checked by the game's
// rules: tokens as their bytes ("<$XX>", "<CODE XX>" for a control code, "<XX>" for a pair head),
// every other text through the insertion table, longest entry first; the script's own line break
// after a line-break code adds no byte. A string must end with its end code, and nothing may follow
// it; a control code's arguments must be tokens; an intro line must be exactly its width.
#pragma once

#include <cstddef>
#include <cstdint>

#include "check/insertion_table.h"
#include "check/script_lines.h"
#include "check/script_units.h"
#include "rom/string_codes.h"

namespace quorin {

enum class TextProblem : uint8_t {
  kUnwritable,       // a character no entry of the table writes (shown)
  kBadToken,         // a token that is not well formed (shown)
  kNoSuchCode,       // "<CODE XX>" for no control code, "<XX>" for no pair head (shown)
  kInvalidByte,      // a byte that cannot stand in a string (code)
  kMissingArgument,  // a control code's argument missing, or not a "<$XX>" token (code)
  kNoEndCode,        // the string has no end code
  kAfterEnd,         // something follows the string's end code (code: its end code)
  kWidth,            // an intro line is not its width (count: its bytes)
  kLineBreak,        // a line break that follows no line-break code (a warning)
  kBracket,          // text in brackets that is no entry's text (shown; a warning)
};

inline constexpr size_t kMaxProblems = 8;
inline constexpr size_t kShownMax = 24;

struct TextFinding {
  TextProblem kind;
  uint32_t line;  // the script's line it is on
  uint8_t code;
  uint32_t count;
  uint8_t shown[kShownMax];  // the text it is about, as written
  size_t shown_size;
};

// What the unit is, to the rules.
struct UnitRules {
  ScriptKind kind;
  bool cut;        // the dump cut it short: it has no end code
  uint32_t width;  // intro: the bytes its line must have
};

// The unit's text written back, and what was found in it: at most kMaxProblems findings, the
// first ones (the rest counted). Several hundred kilobytes: static storage.
struct WrittenText {
  uint8_t bytes[kMaxStringBytes];
  uint32_t key_of[kMaxStringBytes];  // the entry that wrote each byte; kNoEntry for a token
  size_t size;                       // bytes written (those past kMaxStringBytes are counted)
  TextFinding findings[kMaxProblems];
  size_t finding_count;
  uint32_t more_findings;
  bool stopped;         // a character no entry writes stopped the writing
  uint8_t window[256];  // the text being read (private)
};

inline constexpr uint32_t kNoEntry = UINT32_MAX;

// Writes the text of span (which starts on line `first_line`) through table and checks it by the
// rules; false when a read failed.
bool write_unit_text(WrittenText& out, SpanReader& reader, const TextSpan& span,
                     uint32_t first_line, const InsertionTable& table, const UnitRules& rules);

}  // namespace quorin
