// The findings of the check: their kinds, the record of one about a line, and the fixed heap that
// keeps the earliest of them until the end of the file decides how they are written. What a
// record's number, keys, other line and quote hold depends on its kind, as said below; the words
// of each kind are in messages.h.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorin {

// Findings about lines written at most; one more line then says how many were left out.
inline constexpr size_t kFindingsShownMax = 10000;
// Bytes of a line or a text that a finding quotes at most.
inline constexpr size_t kQuoteMax = 16;
// The line number of a finding about the whole file, and of "no line yet".
inline constexpr uint32_t kNoLine = 0;

// The kinds of finding. Those about lines are recorded as they are found; those about the whole
// file are made at the end and written before those about lines of the same severity. Two kinds
// about lines are recorded as the one before them and written as themselves when the whole file
// says so (kSwallowedLine, kNotUtf8AmongUtf8).
enum class What : uint8_t {
  // Lines the dump does not read as entries.
  kSwallowed,      // an editor's line after a CR without LF: part of the line before (quote: it)
  kSwallowedLine,  // kSwallowed where the findings name lines as an editor numbers them
  kLeadingJunk,    // an entry behind spaces or invisible characters (number: Junk)
  kFullWidth,      // an entry typed with full-width characters
  kNotation,       // a key written as $42, 0x42, <$42>, [42] (quote: it; number: notation_number)
  kQuoted,         // a line in quotes, as a spreadsheet writes it (quote: the quote mark)
  kSeparator,      // a key followed by ',' or a space instead of '=' (quote: key; number: byte)
  kNoEquals,       // starts with a letter or digit, holds no '='
  kSpaceBeforeEquals,  // a space or tab between key and '='
  kKeyWidth,           // hexadecimal digits before the first '=', but not 2, 4, 6 or 8 (number)
  kKeyNotHex,          // the characters before '=' are not all hexadecimal digits (quote: them)
  kKeyTooLarge,        // the key is above FFFF (quote: it)
  // Entries.
  kPairNeverRead,     // a pair whose first byte is not FA or FD (key)
  kGivenAgain,        // the key had a text; this line replaces it (key; other line: the earlier)
  kEmptied,           // the key had a text; this line's empty one removes it (key; other line)
  kCut,               // the text is longer than 39 bytes (number: the kCut... flags)
  kNulFirst,          // a NUL right after '=' and something behind it: nothing is stored (key)
  kNulInText,         // a NUL inside the text: what follows is lost
  kEdgeSpace,         // a space at the text's start or end (number: edge_space_number)
  kToken,             // a token the dump writes, inside the text (quote: the token)
  kCommentInText,     // something that looks like a comment after the text (quote: from there)
  kEntryInText,       // something that looks like another entry after the text (quote: likewise)
  kEqualsFirst,       // the text starts with '=' and goes on: '=' typed twice
  kControlInText,     // a control byte other than tab inside the text (quote: the byte)
  kInvisible,         // a zero-width space or byte-order mark inside the text (number: Invisible)
  kNotUtf8,           // a text that is not UTF-8, in a file whose texts are none in UTF-8
  kNotUtf8AmongUtf8,  // kNotUtf8 where other texts are UTF-8 (other line: the first of them)
  kSameText,          // two codes with the same text (key; other key and line: the first)
  kEndOfText,         // the end-of-text mark, with text after it
  // The whole file.
  kWideFile,        // in UTF-16 or UTF-32, and no entry is loaded
  kWideFileLoads,   // in UTF-16 or UTF-32, and entries are loaded (number: how many; key and
                    // other line: the first)
  kRichText,        // saved as rich text (RTF), and no entry is loaded
  kRichTextLoads,   // saved as rich text, and entries are loaded (as kWideFileLoads)
  kCrLineEnds,      // most lines end in a CR alone, and lines are lost (number: LF bytes)
  kLfCrLineEnds,    // most line ends are LF CR, and lines are lost
  kCrCrLfLineEnds,  // some lines end in CR CR LF
  kEmptyFile,       // no byte, so no entry
  kNothingLoaded,   // no code gets a text
  kNotATable,       // a ROM, an archive, a picture or a script (number: its FileKind)
};
inline constexpr size_t kWhatCount = static_cast<size_t>(What::kNotATable) + 1;

// What stands before an entry that makes the dump read the line as a comment (kLeadingJunk).
enum class Junk : uint8_t {
  kSpace,
  kTab,
  kNul,
  kMark,
  kIdeographicSpace,
  kNoBreakSpace,
  kZeroWidth
};

// The kind of space at a text's start or end (kEdgeSpace). A no-break space is none of them:
// French typography puts one before '!' and inside « ».
enum class SpaceKind : uint8_t { kSpaceOrTab, kFullWidth };

// kEdgeSpace's number: bit 0 tells the end, the rest the kind of space.
inline constexpr uint32_t kEdgeAtTheEnd = 1;
inline constexpr unsigned kEdgeKindShift = 1;
constexpr uint32_t edge_space_number(bool at_end, SpaceKind kind) {
  return (at_end ? kEdgeAtTheEnd : 0) | static_cast<uint32_t>(kind) << kEdgeKindShift;
}
constexpr bool edge_space_at_end(uint32_t number) {
  return (number & kEdgeAtTheEnd) != 0;
}
constexpr SpaceKind edge_space_kind(uint32_t number) {
  return static_cast<SpaceKind>(number >> kEdgeKindShift);
}

// Characters inside a text that no one sees in an editor and that are not control bytes
// (kInvisible).
enum class Invisible : uint8_t { kZeroWidth, kMark };

// Flags of a kCut finding.
inline constexpr uint32_t kCutSplitsUtf8 = 1;      // byte 40 continues a UTF-8 character
inline constexpr uint32_t kCutSplitsShiftJis = 2;  // byte 39 is a Shift-JIS character's first half
inline constexpr uint32_t kCutTextIsUtf8 = 4;      // the kept text is UTF-8 beyond ASCII
inline constexpr uint32_t kCutTextIsOther = 8;     // the kept text is not UTF-8

// kNotation's number: where the key's digits stand in the quoted notation, and how many they are.
inline constexpr unsigned kNotationAtShift = 8;
inline constexpr uint32_t kNotationDigitsMask = 0xFF;
constexpr uint32_t notation_number(size_t at, size_t digits) {
  return static_cast<uint32_t>(at << kNotationAtShift | digits);
}
constexpr size_t notation_key_at(uint32_t number) {
  return number >> kNotationAtShift;
}
constexpr size_t notation_key_digits(uint32_t number) {
  return number & kNotationDigitsMask;
}

// One finding, kept until the end of the file decides how it is written.
struct FindingRecord {
  uint32_t line;         // the loader's line number (LF line ends); kNoLine for the whole file
  uint32_t editor_line;  // the line as an editor numbers it
  uint32_t order;        // findings of one line keep the order they were found in
  uint32_t other_line;   // a line the finding names (an earlier text of the key, ...)
  uint32_t other_editor_line;
  uint32_t number;  // a count, a width or flags, by kind
  uint16_t key;     // the code the finding is about
  uint16_t other_key;
  What what;
  uint8_t quote_size;
  uint8_t quote[kQuoteMax];  // bytes the finding shows
};

// The findings about lines, the kFindingsShownMax first of them in the order they are written
// (the errors first, then the warnings, each by the editor's line, then as they were found) in a
// heap whose top is the last. Begun by findings_begin.
struct FindingHeap {
  FindingRecord records[kFindingsShownMax];
  size_t count;
  uint32_t next_order;   // the order the next finding is given
  uint32_t left_errors;  // findings that did not fit, by severity
  uint32_t left_warnings;
};

// Empties heap.
void findings_begin(FindingHeap& heap);

// A finding of kind `what` about the line numbered `line` by the loader, `editor_line` by an
// editor; its other fields are zero.
inline FindingRecord finding_at(uint32_t line, uint32_t editor_line, What what) {
  FindingRecord r{};
  r.line = line;
  r.editor_line = editor_line;
  r.what = what;
  return r;
}

// Gives r the first kQuoteMax bytes of quote[0..n) at most to show.
void set_quote(FindingRecord& r, const uint8_t* quote, size_t n);

// Keeps r if it is among the kFindingsShownMax first findings so far, in the order they are
// written; the finding that is then left out (r, or the last kept) is only counted, as an error or
// a warning by its kind.
void findings_add(FindingHeap& heap, FindingRecord r);

// Puts the kept findings in the order they are written: the errors first, then the warnings, each
// by line, then as they were found. Nothing may be added afterwards.
void findings_in_written_order(FindingHeap& heap);

}  // namespace quorin
