// What the check says: one row per kind of finding, in the order of What, with its severity and
// its message. A message is its fixed words with slots in braces, such as "{key}", which the
// report fills from the finding and from what the whole file showed (report.cpp). Where a part of
// a message depends on a finding's flags or on the file, its slot names it and the small tables
// after the rows hold its words. Each message says what is wrong, what the dump does, what to do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "check/findings.h"
#include "check/text_coding.h"
#include "check/wide_text.h"
#include "rom/rom_check.h"
#include "table/character_table.h"

namespace quorin {

// Errors lose or damage an entry, or the whole file; warnings keep it, probably not as meant.
enum class Severity : uint8_t { kError, kWarning };

// What a slot of a message stands for.
enum class Slot : uint8_t {
  kKey,          // the finding's code, as a table writes keys: two digits up to FF, else four
  kKeyFirst,     // the first byte of that code, as a key of its own
  kKeySecond,    // its second byte, likewise
  kOtherKey,     // another code the finding names
  kOtherLine,    // another line the finding names, numbered as the file's findings are
  kQuote,        // the bytes the finding shows, in double quotes ('?' for what is not printable)
  kShown,        // the same without the quotes
  kNotationKey,  // the key's digits inside the quoted notation (kNotation)
  kByte,         // the first byte shown, in hexadecimal
  kNumber,       // the finding's number, in decimal
  kCharacters,   // "character" or "characters", for the number
  kEntries,      // "entry" or "entries", for the number
  kTheFirstIs,   // "the first is " when the number is above 1
  kJunk,         // what stands before the key (the number, a Junk)
  kSeparator,    // what follows the key instead of '=' (the number, a byte)
  kEdge,         // "starts" or "ends" (the number, from edge_space_number)
  kSpace,        // the kind of space at that edge
  kInvisible,    // the invisible character (the number, an Invisible)
  kCutSplits,    // what a cut does to the last character, if it splits one (the kCut flags)
  kCutAdvice,    // how many bytes a character takes in the cut text's encoding
  kCoding,       // the encoding the file's texts seem to be in
  kWideText,     // the file's wide encoding
  kCrReading,    // how the dump reads lines that end in a CR alone (the number: LF bytes)
  kFileKind,     // what a file that is no table is (the number, a FileKind)
  kFileAdvice,   // what to do with it instead
};

struct SlotName {
  Slot slot;
  const char* name;
};
inline constexpr SlotName kSlotNames[] = {
    {Slot::kKey, "key"},
    {Slot::kKeyFirst, "key_first"},
    {Slot::kKeySecond, "key_second"},
    {Slot::kOtherKey, "other_key"},
    {Slot::kOtherLine, "other_line"},
    {Slot::kQuote, "quote"},
    {Slot::kShown, "shown"},
    {Slot::kNotationKey, "notation_key"},
    {Slot::kByte, "byte"},
    {Slot::kNumber, "number"},
    {Slot::kCharacters, "characters"},
    {Slot::kEntries, "entries"},
    {Slot::kTheFirstIs, "the_first_is"},
    {Slot::kJunk, "junk"},
    {Slot::kSeparator, "separator"},
    {Slot::kEdge, "edge"},
    {Slot::kSpace, "space"},
    {Slot::kInvisible, "invisible"},
    {Slot::kCutSplits, "cut_splits"},
    {Slot::kCutAdvice, "cut_advice"},
    {Slot::kCoding, "coding"},
    {Slot::kWideText, "wide_text"},
    {Slot::kCrReading, "cr_reading"},
    {Slot::kFileKind, "file_kind"},
    {Slot::kFileAdvice, "file_advice"},
};

static_assert(std::size(kSlotNames) == static_cast<size_t>(Slot::kFileAdvice) + 1);

inline constexpr char kSlotOpen = '{';
inline constexpr char kSlotClose = '}';

// The slot named name[0..n), or nullptr for none.
constexpr const SlotName* find_slot(const char* name, size_t n) {
  for (const SlotName& slot : kSlotNames) {
    size_t i = 0;
    while (i < n && slot.name[i] != '\0' && slot.name[i] == name[i])
      ++i;
    if (i == n && slot.name[i] == '\0') return &slot;
  }
  return nullptr;
}

struct FindingRow {
  What what;
  Severity severity;
  const char* message;
};

// The cut message names the slot's size in words.
static_assert(kSlotTextMax == 39);

inline constexpr FindingRow kFindingRows[] = {
    // Lines the dump does not read as entries.
    {What::kSwallowed, Severity::kError,
     "{quote} follows a CR without LF on this line: your editor shows it as a line of its own, "
     "but only LF ends a line for the dump, so it reads it as part of this line and it is lost; "
     "end the line before it with CR LF, or save the file with CR LF line ends"},
    {What::kSwallowedLine, Severity::kError,
     "the line end before this line is not read as one by the dump (only LF ends a line for it), "
     "so it reads this line as part of the line before and it is lost; save the file with CR LF "
     "line ends"},
    {What::kLeadingJunk, Severity::kWarning,
     "this line looks like an entry but starts with {junk}, so the dump reads it as a comment; "
     "delete what stands before the key, or start the line with # if it is meant as a comment"},
    {What::kFullWidth, Severity::kError,
     "the key or its '=' is typed in full-width characters (as a Japanese input method types "
     "them), which the dump does not read as a key, so it ignores this line; type the key and '=' "
     "in half-width (plain ASCII), for example 41=A"},
    {What::kNotation, Severity::kError,
     "the key is written {quote}, but the dump reads only hexadecimal digits before '=', so it "
     "ignores this line; write the key as {notation_key}, with '=' right after it"},
    {What::kQuoted, Severity::kError,
     "the line starts with a quote mark ({shown}), as a spreadsheet saves a cell that holds a "
     "comma, so the dump reads it as a comment; delete the quote marks, or save the table as "
     "plain text from a text editor"},
    {What::kSeparator, Severity::kError,
     "the key {shown} is followed by {separator} instead of '=', so the dump ignores this line; "
     "write the key, '=' and the text with nothing between them, for example 41=A"},
    {What::kNoEquals, Severity::kError,
     "this line starts with a letter or digit but has no '=', so the dump ignores it; write it as "
     "KEY=TEXT (for example 41=A), or start it with # if it is a comment"},
    {What::kSpaceBeforeEquals, Severity::kError,
     "there is a space or tab between the key and '=', so the dump ignores this line; write the "
     "key and '=' with nothing between them, for example 41=A, not 41 = A"},
    {What::kKeyWidth, Severity::kError,
     "the key before '=' has {number} {characters}, but a key has 2, 4, 6 or 8 hexadecimal "
     "digits, so the dump ignores this line; write the key with leading zeros, for example 0041 "
     "instead of 041"},
    {What::kKeyNotHex, Severity::kError,
     "the key {quote} is not a hexadecimal number (only 0-9 and A-F may stand before '='), so the "
     "dump ignores this line; correct the key, or start the line with # if it is a comment"},
    {What::kKeyTooLarge, Severity::kError,
     "the key {quote} is above FFFF, the largest code a table can hold, so the dump ignores this "
     "line; check the key's digits"},
    // Entries.
    {What::kPairNeverRead, Severity::kError,
     "code {key} is never looked up: the dump reads two bytes as one code only after FA or FD (as "
     "in FA05), and reads {key_first} and {key_second} one at a time, so this entry is never "
     "used; give the codes entries of two digits each, or delete the line"},
    {What::kGivenAgain, Severity::kWarning,
     "code {key} was already given a text on line {other_line}; this line replaces it (the later "
     "line wins); delete the line you do not want"},
    {What::kEmptied, Severity::kWarning,
     "code {key} was given a text on line {other_line}; this line, with nothing after '=', "
     "removes it (the later line wins), so the code has no entry; delete the line you do not "
     "want"},
    {What::kCut, Severity::kError,
     "the text is longer than 39 bytes and the dump keeps only its first 39{cut_splits}; shorten "
     "the text ({cut_advice})"},
    {What::kNulFirst, Severity::kError,
     "the text starts with a zero byte (NUL), and the dump keeps only what stands before it, "
     "which is nothing, so code {key} gets no entry; delete that byte (an editor may show it as "
     "NUL or not at all)"},
    {What::kNulInText, Severity::kError,
     "the text holds a zero byte (NUL) and the dump keeps only what stands before it; delete that "
     "byte (an editor may show it as NUL or not at all)"},
    {What::kEdgeSpace, Severity::kWarning,
     "the text {edge} with {space}, which the dump keeps as part of it; delete it unless you mean "
     "it"},
    {What::kToken, Severity::kWarning,
     "the text contains {quote}, which looks like a token the dump writes for a code without a "
     "text, so the insertion tool cannot tell the two apart; use other brackets, such as [ ]"},
    {What::kCommentInText, Severity::kWarning,
     "the text goes on with {quote}, which looks like a comment, but the dump keeps everything "
     "after '=' as the text, comments too; put the comment on a line of its own that starts with "
     "// or #"},
    {What::kEntryInText, Severity::kWarning,
     "the text goes on with {quote}, which looks like another entry, but the dump keeps "
     "everything after the first '=' as this line's text; put each entry on a line of its own"},
    {What::kEqualsFirst, Severity::kWarning,
     "the text starts with '=' (the line has two '=' after the key), and the dump keeps it as "
     "part of the text; delete one '=' unless you mean it"},
    {What::kControlInText, Severity::kWarning,
     "the text holds an invisible control character (byte {byte}), which the dump copies into "
     "the script as it is; delete it (an editor may not show it at all)"},
    {What::kInvisible, Severity::kWarning,
     "the text holds an invisible {invisible}, which the dump copies into the script as it is; "
     "delete it (an editor may not show it at all)"},
    {What::kNotUtf8, Severity::kWarning,
     "the text is not UTF-8; it seems to be in {coding}; the dump copies texts byte for byte, so "
     "the script will be in that encoding too; save the table as UTF-8, unless your insertion "
     "tool expects exactly that encoding"},
    {What::kNotUtf8AmongUtf8, Severity::kWarning,
     "the text is not UTF-8; it seems to be in {coding}, although other texts of this file are "
     "UTF-8 (the first on line {other_line}); the dump copies texts byte for byte, so the script "
     "would mix two encodings; write this text in UTF-8 too"},
    {What::kSameText, Severity::kWarning,
     "code {key} has the same text as code {other_key} (line {other_line}), so the insertion tool "
     "cannot tell the two apart when it reads the script back; give one of them a different "
     "text"},
    {What::kEndOfText, Severity::kError,
     "this line holds an end-of-file mark (byte 1A); the dump stops reading there and ignores "
     "everything after it; delete that byte"},
    // The whole file.
    {What::kWideFile, Severity::kError,
     "the file is saved as {wide_text}, which the dump cannot read, so no entry of it is loaded; "
     "save it as UTF-8 in your editor and check it again"},
    {What::kWideFileLoads, Severity::kError,
     "the file is saved as {wide_text}, which the dump cannot read: it takes the bytes as they "
     "stand and loads {number} {entries} that the file does not mean ({the_first_is}code {key}, "
     "on line {other_line}); save it as UTF-8 in your editor and check it again"},
    {What::kRichText, Severity::kError,
     "the file is saved as rich text (RTF), which the dump cannot read, so no entry of it is "
     "loaded; save it as plain text (in TextEdit on a Mac: Format, Make Plain Text) and check it "
     "again"},
    {What::kRichTextLoads, Severity::kError,
     "the file is saved as rich text (RTF), which the dump cannot read: it takes the formatting "
     "codes as they stand and loads {number} {entries} that are not what the file shows "
     "({the_first_is}code {key}, on line {other_line}); save it as plain text (in TextEdit on a "
     "Mac: Format, Make Plain Text) and check it again"},
    {What::kCrLineEnds, Severity::kError,
     "most lines of this file end in a CR alone (as old Mac editors save them), but only LF ends "
     "a line for the dump: {cr_reading}, so the entries of the lines after the first are lost; "
     "save the file with CR LF line ends (the line numbers here are the ones your editor shows)"},
    {What::kLfCrLineEnds, Severity::kError,
     "the lines of this file end in LF CR, the reverse of CR LF: the dump ends a line at the LF "
     "and reads the CR as the start of the next one, which makes it a comment, so every entry "
     "after the first line is lost; save the file with CR LF line ends (the line numbers here are "
     "the ones your editor shows, with an empty line after each line)"},
    {What::kCrCrLfLineEnds, Severity::kWarning,
     "some lines of this file end in CR CR LF, one CR too many, which an editor may show as an "
     "empty line after each of them; the dump reads the entries as meant, but the line numbers "
     "here count one line for each CR CR LF; save the file with CR LF line ends"},
    {What::kEmptyFile, Severity::kError,
     "the file is empty, so no code gets a text from it, and the dump writes every code as a "
     "token such as <$41>; write one entry a line, starting with its key, for example 41=A"},
    {What::kNothingLoaded, Severity::kError,
     "no code gets a text from this file, and the dump writes every code as a token such as "
     "<$41>; write one entry a line, starting with its key, for example 41=A"},
    {What::kNotATable, Severity::kError,
     "this file is {file_kind}, not a table, so what the dump would load from it means nothing; "
     "{file_advice}"},
};

// The row of a kind of finding.
constexpr const FindingRow& finding_row(What what) {
  return kFindingRows[static_cast<size_t>(what)];
}

// Whether every slot of message is one of kSlotNames, closed, and no brace stands alone.
constexpr bool slots_are_known(const char* message) {
  for (const char* at = message; *at != '\0'; ++at) {
    if (*at == kSlotClose) return false;
    if (*at != kSlotOpen) continue;
    const char* name = at + 1;
    at = name;
    while (*at != '\0' && *at != kSlotClose && *at != kSlotOpen)
      ++at;
    if (*at != kSlotClose || find_slot(name, static_cast<size_t>(at - name)) == nullptr)
      return false;
  }
  return true;
}

// Whether message holds the slot called name.
constexpr bool holds_slot(const char* message, const char* name) {
  for (const char* at = message; *at != '\0'; ++at) {
    if (*at != kSlotOpen) continue;
    size_t i = 0;
    while (name[i] != '\0' && at[1 + i] == name[i])
      ++i;
    if (name[i] == '\0' && at[1 + i] == kSlotClose) return true;
  }
  return false;
}

// Whether the table holds a row for every kind, in the order of What, each with known slots, and
// every slot, named in the order of Slot, serves some message.
constexpr bool rows_are_complete() {
  if (std::size(kFindingRows) != kWhatCount) return false;
  for (size_t i = 0; i < kWhatCount; ++i) {
    if (kFindingRows[i].what != static_cast<What>(i) || !slots_are_known(kFindingRows[i].message))
      return false;
  }
  for (size_t i = 0; i < std::size(kSlotNames); ++i) {
    const SlotName& slot = kSlotNames[i];
    if (slot.slot != static_cast<Slot>(i)) return false;
    bool used = false;
    for (const FindingRow& row : kFindingRows)
      used = used || holds_slot(row.message, slot.name);
    if (!used) return false;
  }
  return true;
}
static_assert(rows_are_complete(),
              "a row for every kind of finding, in order, with known slots, each slot used");
// A finding recorded as one kind and written as another is counted before it is written.
static_assert(finding_row(What::kSwallowed).severity == finding_row(What::kSwallowedLine).severity);
static_assert(finding_row(What::kNotUtf8).severity ==
              finding_row(What::kNotUtf8AmongUtf8).severity);

// --- The words of the slots that vary ---

// What stands before a key, by Junk.
inline constexpr const char* kJunkNames[] = {
    "a space",
    "a tab",
    "an invisible zero byte (NUL)",
    "an invisible byte-order mark (bytes EF BB BF)",
    "a full-width space (U+3000)",
    "a no-break space",
    "an invisible zero-width character (such as U+200B)",
};
static_assert(std::size(kJunkNames) == static_cast<size_t>(Junk::kZeroWidth) + 1);

// A separator that is no printable character of its own, and its name.
struct SeparatorName {
  uint8_t byte;
  const char* name;
};
inline constexpr SeparatorName kSeparatorNames[] = {{'\t', "a tab"}, {' ', "a space"}};
// Any other separator is shown in single quotes.
inline constexpr char kSeparatorQuote[] = "'";

// The edge of a text with a space: at its start, at its end.
inline constexpr const char* kEdgeWords[] = {"starts", "ends"};
// The space at that edge, by SpaceKind.
inline constexpr const char* kSpaceNames[] = {"a space or tab", "a full-width space (U+3000)"};
static_assert(std::size(kSpaceNames) == static_cast<size_t>(SpaceKind::kFullWidth) + 1);

// An invisible character inside a text, by Invisible.
inline constexpr const char* kInvisibleNames[] = {"zero-width space (U+200B)",
                                                  "byte-order mark (bytes EF BB BF)"};
static_assert(std::size(kInvisibleNames) == static_cast<size_t>(Invisible::kMark) + 1);

// Said of a cut that splits the text's last character, in the text's encoding.
inline constexpr char kCutSplitsWords[] =
    ", which cuts a character in two and leaves a broken one at the end";
// How many bytes a character takes, by the cut text's Coding.
inline constexpr const char* kCutAdvice[] = {
    "a letter with an accent takes 2 bytes, most other characters outside English take 3",
    "in Shift-JIS kana and kanji take 2 bytes each",
    "in a one-byte encoding, as this file's seems to be, each character takes 1 byte",
};
static_assert(std::size(kCutAdvice) == static_cast<size_t>(Coding::kSingleByte) + 1);

// The encoding the texts seem to be in, by Coding (a text that is not UTF-8 is never said to
// be in UTF-8: the file's coding is then another).
inline constexpr const char* kCodingNames[] = {
    "UTF-8",
    "Shift-JIS (Japanese)",
    "a one-byte encoding such as Windows-1252 or Latin-1 (Western European)",
};
static_assert(std::size(kCodingNames) == static_cast<size_t>(Coding::kSingleByte) + 1);

// The file's wide encoding, by WideText.
inline constexpr const char* kWideTextNames[] = {
    "UTF-8",
    "UTF-16 (little-endian)",
    "UTF-16 (big-endian)",
    "UTF-32 (little-endian)",
    "UTF-32 (big-endian)",
};
static_assert(std::size(kWideTextNames) == static_cast<size_t>(WideText::kUtf32Be) + 1);

// How the dump reads a file whose lines end in a CR alone: without an LF byte, with some.
inline constexpr const char* kCrReadings[] = {"it reads the whole file as one line",
                                              "it reads all lines up to an LF as one line"};

// What a file that is no table is, and what to do instead, by its FileKind; only the kinds that
// are no table have words.
struct NotATableWords {
  FileKind kind;
  const char* what;
  const char* advice;
};
inline constexpr NotATableWords kNotATableWords[] = {
    {FileKind::kRom, "a Game Boy ROM",
     "give it to the dump as the ROM, and check the two table files (table_dump.txt and "
     "table_intro.txt) here"},
    {FileKind::kShortRom, "a Game Boy ROM",
     "give the game's ROM to the dump as the ROM, and check the two table files (table_dump.txt "
     "and table_intro.txt) here"},
    {FileKind::kArchive, "a ZIP archive (or another compressed archive)",
     "unpack it first, and check the table files it holds"},
    {FileKind::kPicture, "a picture",
     "check the two table files (table_dump.txt and table_intro.txt) instead"},
    {FileKind::kScript, "a script that quorin-dump wrote (or the base of one)",
     "the dump writes scripts through the tables: check the two table files (table_dump.txt and "
     "table_intro.txt) instead; to check an edited script before it goes into the game, run "
     "quorin-dump with CHECK_TEXT and the ROM in the folder that holds text"},
};

// The words for a file of kind `kind`; nullptr when a file of that kind may be a table.
constexpr const NotATableWords* not_a_table_words(FileKind kind) {
  for (const NotATableWords& words : kNotATableWords) {
    if (words.kind == kind) return &words;
  }
  return nullptr;
}

// A count's noun, for one and for many.
struct Noun {
  const char* one;
  const char* many;
};
inline constexpr Noun kCharactersNoun = {"character", "characters"};
inline constexpr Noun kEntriesNoun = {"entry", "entries"};
inline constexpr char kTheFirstIs[] = "the first is ";

}  // namespace quorin
