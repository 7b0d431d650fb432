#include "check/report.h"

#include <algorithm>
#include <cstring>

#include "check/bytes.h"
#include "io/numbers.h"
#include "rom/game.h"

namespace quorin {

namespace {

// Keys up to FF are written with two digits, the others with four.
constexpr int kByteKeyDigits = 2;
constexpr int kPairKeyDigits = 4;

// How a finding names a wide encoding.
const char* wide_text_name(WideText text) {
  switch (text) {
    case WideText::kUtf16Le:
      return "UTF-16 (little-endian)";
    case WideText::kUtf16Be:
      return "UTF-16 (big-endian)";
    case WideText::kUtf32Le:
      return "UTF-32 (little-endian)";
    case WideText::kUtf32Be:
      return "UTF-32 (big-endian)";
    case WideText::kNone:
      break;
  }
  return "UTF-8";
}

// How a finding names an encoding that is not UTF-8.
const char* coding_name(Coding coding) {
  return coding == Coding::kShiftJis
             ? "Shift-JIS (Japanese)"
             : "a one-byte encoding such as Windows-1252 or Latin-1 (Western European)";
}

// How a finding names what stands before a key.
const char* junk_name(Junk junk) {
  switch (junk) {
    case Junk::kSpace:
      return "a space";
    case Junk::kTab:
      return "a tab";
    case Junk::kNul:
      return "an invisible zero byte (NUL)";
    case Junk::kMark:
      return "an invisible byte-order mark (bytes EF BB BF)";
    case Junk::kIdeographicSpace:
      return "a full-width space (U+3000)";
    case Junk::kNoBreakSpace:
      return "a no-break space";
    case Junk::kZeroWidth:
      break;
  }
  return "an invisible zero-width character (such as U+200B)";
}

void put_text(TableCheck& c, const char* text) {
  write_text(*c.out, text);
}

void put_decimal(TableCheck& c, uint32_t value) {
  uint8_t digits[kMaxDecimalDigits];
  const uint8_t* end = quorin::put_decimal(digits, value);
  write_bytes(*c.out, digits, static_cast<size_t>(end - digits));
}

// Writes a code as the table writes its key: two digits up to FF, four above.
void put_key(TableCheck& c, uint32_t key) {
  uint8_t digits[kMaxHexDigits];
  const int width = key <= kLastByteKey ? kByteKeyDigits : kPairKeyDigits;
  const uint8_t* end = put_hex(digits, key, width);
  write_bytes(*c.out, digits, static_cast<size_t>(end - digits));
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

// Starts a finding: "NAME:LINE: error: " (no ":LINE" for kNoLine), and counts it.
void begin_finding(TableCheck& c, uint32_t line, Severity severity) {
  put_name(c);
  if (line != kNoLine) {
    put_text(c, ":");
    put_decimal(c, line);
  }
  if (severity == Severity::kError) {
    put_text(c, ": error: ");
    ++c.counts.errors;
  } else {
    put_text(c, ": warning: ");
    ++c.counts.warnings;
  }
}

void end_finding(TableCheck& c) {
  write_line_break(*c.out);
}

// Whether the file's findings name lines as an editor numbers them.
bool editor_numbers(const TableCheck& c) {
  return c.line_ends != LineEnds::kLf;
}

// The number a finding gives a line: the loader's, or the editor's where the file says so.
uint32_t shown_line(const TableCheck& c, uint32_t line, uint32_t editor_line) {
  return editor_numbers(c) ? editor_line : line;
}

// Writes the number of another line, numbered as the file's findings are.
void put_line_reference(TableCheck& c, uint32_t line, uint32_t editor_line) {
  put_decimal(c, shown_line(c, line, editor_line));
}

// Writes the text of a kCut finding: what is true of a cut in the text's own encoding.
void put_cut(TableCheck& c, const FindingRecord& r) {
  const Coding coding = c.coding;
  // A text in UTF-8 beyond ASCII is read as UTF-8; any other as the file's texts seem to be.
  const Coding text_coding = (r.number & kCutTextIsUtf8) != 0 ? Coding::kUtf8
                             : (r.number & kCutTextIsOther) != 0 || coding != Coding::kUtf8
                                 ? coding
                                 : Coding::kUtf8;
  put_text(c, "the text is longer than 39 bytes and the dump keeps only its first 39");
  const bool splits = (text_coding == Coding::kUtf8 && (r.number & kCutSplitsUtf8) != 0) ||
                      (text_coding == Coding::kShiftJis && (r.number & kCutSplitsShiftJis) != 0);
  if (splits) put_text(c, ", which cuts a character in two and leaves a broken one at the end");
  switch (text_coding) {
    case Coding::kUtf8:
      put_text(c,
               "; shorten the text (a letter with an accent takes 2 bytes, most other characters "
               "outside English take 3)");
      break;
    case Coding::kShiftJis:
      put_text(c, "; shorten the text (in Shift-JIS kana and kanji take 2 bytes each)");
      break;
    case Coding::kSingleByte:
      put_text(c,
               "; shorten the text (in a one-byte encoding, as this file's seems to be, each "
               "character takes 1 byte)");
      break;
  }
}

// Writes the text of a kNotUtf8 finding: the encoding, and whether other texts are UTF-8.
void put_not_utf8(TableCheck& c) {
  const TextScan& t = c.text_scan;
  put_text(c, "the text is not UTF-8; it seems to be in ");
  put_text(c, coding_name(c.coding));
  if (t.utf8_texts > 0) {
    put_text(c, ", although other texts of this file are UTF-8 (the first on line ");
    put_line_reference(c, t.first_utf8_line, t.first_utf8_editor_line);
    put_text(c,
             "); the dump copies texts byte for byte, so the script would mix two encodings; "
             "write this text in UTF-8 too");
    return;
  }
  put_text(c,
           "; the dump copies texts byte for byte, so the script will be in that encoding too; "
           "save the table as UTF-8, unless your insertion tool expects exactly that encoding");
}

// Writes what a finding about a line says: what is wrong, what the dump does, what to do.
void put_record_text(TableCheck& c, const FindingRecord& r) {
  switch (r.what) {
    case What::kSwallowed:
      if (editor_numbers(c)) {
        put_text(c,
                 "the line end before this line is not read as one by the dump (only LF ends a "
                 "line for it), so it reads this line as part of the line before and it is "
                 "lost; save the file with CR LF line ends");
      } else {
        put_quoted(c, r.quote, r.quote_size);
        put_text(c,
                 " follows a CR without LF on this line: your editor shows it as a line of its "
                 "own, but only LF ends a line for the dump, so it reads it as part of this line "
                 "and it is lost; end the line before it with CR LF, or save the file with CR "
                 "LF line ends");
      }
      break;
    case What::kLeadingJunk:
      put_text(c, "this line looks like an entry but starts with ");
      put_text(c, junk_name(static_cast<Junk>(r.number)));
      put_text(c,
               ", so the dump reads it as a comment; delete what stands before the key, or "
               "start the line with # if it is meant as a comment");
      break;
    case What::kFullWidth:
      put_text(c,
               "the key or its '=' is typed in full-width characters (as a Japanese input "
               "method types them), which the dump does not read as a key, so it ignores this "
               "line; type the key and '=' in half-width (plain ASCII), for example 41=A");
      break;
    case What::kNotation: {
      const size_t before = notation_key_at(r.number);
      const size_t digits = notation_key_digits(r.number);
      put_text(c, "the key is written ");
      put_quoted(c, r.quote, r.quote_size);
      put_text(c,
               ", but the dump reads only hexadecimal digits before '=', so it ignores this "
               "line; write the key as ");
      put_shown(c, r.quote + before, digits);
      put_text(c, ", with '=' right after it");
      break;
    }
    case What::kQuoted:
      put_text(c, "the line starts with a quote mark (");
      put_shown(c, r.quote, r.quote_size);
      put_text(c,
               "), as a spreadsheet saves a cell that holds a comma, so the dump reads it as a "
               "comment; delete the quote marks, or save the table as plain text from a text "
               "editor");
      break;
    case What::kSeparator:
      put_text(c, "the key ");
      put_shown(c, r.quote, r.quote_size);
      put_text(c, " is followed by ");
      if (r.number == '\t') {
        put_text(c, "a tab");
      } else if (r.number == ' ') {
        put_text(c, "a space");
      } else {
        const auto separator = static_cast<uint8_t>(r.number);
        put_text(c, "'");
        put_shown(c, &separator, 1);
        put_text(c, "'");
      }
      put_text(c,
               " instead of '=', so the dump ignores this line; write the key, '=' and the text "
               "with nothing between them, for example 41=A");
      break;
    case What::kNoEquals:
      put_text(c,
               "this line starts with a letter or digit but has no '=', so the dump ignores it; "
               "write it as KEY=TEXT (for example 41=A), or start it with # if it is a comment");
      break;
    case What::kSpaceBeforeEquals:
      put_text(c,
               "there is a space or tab between the key and '=', so the dump ignores this line; "
               "write the key and '=' with nothing between them, for example 41=A, not 41 = A");
      break;
    case What::kKeyWidth:
      put_text(c, "the key before '=' has ");
      put_decimal(c, r.number);
      put_text(c, r.number == 1 ? " character" : " characters");
      put_text(c,
               ", but a key has 2, 4, 6 or 8 hexadecimal digits, so the dump ignores this line; "
               "write the key with leading zeros, for example 0041 instead of 041");
      break;
    case What::kKeyNotHex:
      put_text(c, "the key ");
      put_quoted(c, r.quote, r.quote_size);
      put_text(c,
               " is not a hexadecimal number (only 0-9 and A-F may stand before '='), so the "
               "dump ignores this line; correct the key, or start the line with # if it is a "
               "comment");
      break;
    case What::kKeyTooLarge:
      put_text(c, "the key ");
      put_quoted(c, r.quote, r.quote_size);
      put_text(c,
               " is above FFFF, the largest code a table can hold, so the dump ignores this "
               "line; check the key's digits");
      break;
    case What::kPairNeverRead: {
      const uint32_t first = r.key >> kByteBits;
      const uint32_t second = r.key & kByteMask;
      put_text(c, "code ");
      put_key(c, r.key);
      put_text(c,
               " is never looked up: the dump reads two bytes as one code only after FA or FD "
               "(as in FA05), and reads ");
      put_key(c, first);
      put_text(c, " and ");
      put_key(c, second);
      put_text(c,
               " one at a time, so this entry is never used; give the codes entries of two "
               "digits each, or delete the line");
      break;
    }
    case What::kGivenAgain:
      put_text(c, "code ");
      put_key(c, r.key);
      put_text(c, " was already given a text on line ");
      put_line_reference(c, r.other_line, r.other_editor_line);
      put_text(c, "; this line replaces it (the later line wins); delete the line you do not want");
      break;
    case What::kEmptied:
      put_text(c, "code ");
      put_key(c, r.key);
      put_text(c, " was given a text on line ");
      put_line_reference(c, r.other_line, r.other_editor_line);
      put_text(c,
               "; this line, with nothing after '=', removes it (the later line wins), so the "
               "code has no entry; delete the line you do not want");
      break;
    case What::kCut:
      put_cut(c, r);
      break;
    case What::kNulFirst:
      put_text(c,
               "the text starts with a zero byte (NUL), and the dump keeps only what stands "
               "before it, which is nothing, so code ");
      put_key(c, r.key);
      put_text(c, " gets no entry; delete that byte (an editor may show it as NUL or not at all)");
      break;
    case What::kNulInText:
      put_text(c,
               "the text holds a zero byte (NUL) and the dump keeps only what stands before it; "
               "delete that byte (an editor may show it as NUL or not at all)");
      break;
    case What::kEdgeSpace: {
      static constexpr const char* kSpaceNames[] = {"a space or tab",
                                                    "a full-width space (U+3000)"};
      put_text(c, edge_space_at_end(r.number) ? "the text ends with " : "the text starts with ");
      put_text(c, kSpaceNames[static_cast<size_t>(edge_space_kind(r.number))]);
      put_text(c, ", which the dump keeps as part of it; delete it unless you mean it");
      break;
    }
    case What::kToken:
      put_text(c, "the text contains ");
      put_quoted(c, r.quote, r.quote_size);
      put_text(c,
               ", which looks like a token the dump writes for a code without a text, so the "
               "insertion tool cannot tell the two apart; use other brackets, such as [ ]");
      break;
    case What::kCommentInText:
      put_text(c, "the text goes on with ");
      put_quoted(c, r.quote, r.quote_size);
      put_text(c,
               ", which looks like a comment, but the dump keeps everything after '=' as the "
               "text, comments too; put the comment on a line of its own that starts with // "
               "or #");
      break;
    case What::kEntryInText:
      put_text(c, "the text goes on with ");
      put_quoted(c, r.quote, r.quote_size);
      put_text(c,
               ", which looks like another entry, but the dump keeps everything after the first "
               "'=' as this line's text; put each entry on a line of its own");
      break;
    case What::kEqualsFirst:
      put_text(c,
               "the text starts with '=' (the line has two '=' after the key), and the dump "
               "keeps it as part of the text; delete one '=' unless you mean it");
      break;
    case What::kInvisible:
      put_text(c, "the text holds an invisible ");
      if (static_cast<Invisible>(r.number) == Invisible::kControl) {
        uint8_t digits[kMaxHexDigits];
        const uint8_t* end = put_hex(digits, r.quote[0], kByteKeyDigits);
        put_text(c, "control character (byte ");
        write_bytes(*c.out, digits, static_cast<size_t>(end - digits));
        put_text(c, ")");
      } else if (static_cast<Invisible>(r.number) == Invisible::kZeroWidth) {
        put_text(c, "zero-width space (U+200B)");
      } else {
        put_text(c, "byte-order mark (bytes EF BB BF)");
      }
      put_text(c,
               ", which the dump copies into the script as it is; delete it (an editor may not "
               "show it at all)");
      break;
    case What::kNotUtf8:
      put_not_utf8(c);
      break;
    case What::kSameText:
      put_text(c, "code ");
      put_key(c, r.key);
      put_text(c, " has the same text as code ");
      put_key(c, r.other_key);
      put_text(c, " (line ");
      put_line_reference(c, r.other_line, r.other_editor_line);
      put_text(c,
               "), so the insertion tool cannot tell the two apart when it reads the script "
               "back; give one of them a different text");
      break;
    case What::kEndOfText:
      put_text(c,
               "this line holds an end-of-file mark (byte 1A); the dump stops reading there and "
               "ignores everything after it; delete that byte");
      break;
  }
}

// Writes one finding about a line, with its line number and severity, and counts it.
void write_record(TableCheck& c, const FindingRecord& r) {
  begin_finding(c, shown_line(c, r.line, r.editor_line), severity_of(r.what));
  put_record_text(c, r);
  end_finding(c);
}

// Writes the finding about a file in UTF-16 or UTF-32, with what the dump loads of its bytes.
void write_wide_finding(TableCheck& c) {
  begin_finding(c, kNoLine, Severity::kError);
  put_text(c, "the file is saved as ");
  put_text(c, wide_text_name(c.wide));
  if (c.counts.entries == 0) {
    put_text(c, ", which the dump cannot read, so no entry of it is loaded");
  } else {
    put_text(c, ", which the dump cannot read: it takes the bytes as they stand and loads ");
    put_decimal(c, c.counts.entries);
    put_text(c, c.counts.entries == 1 ? " entry" : " entries");
    put_text(c, " that the file does not mean (");
    if (c.counts.entries > 1) put_text(c, "the first is ");
    put_text(c, "code ");
    put_key(c, c.first_entry_key);
    put_text(c, ", on line ");
    put_decimal(c, c.first_entry_line);
    put_text(c, ")");
  }
  put_text(c, "; save it as UTF-8 in your editor and check it again");
  end_finding(c);
}

// Findings about the whole file. Returns whether one of them says why nothing is loaded.
bool write_file_findings(TableCheck& c) {
  const RawScan& r = c.raw;
  const LineEnds line_ends = c.line_ends;
  bool explained = false;
  if (line_ends == LineEnds::kCr && c.swallowed > 0) {
    begin_finding(c, kNoLine, Severity::kError);
    put_text(c,
             "most lines of this file end in a CR alone (as old Mac editors save them), but "
             "only LF ends a line for the dump: ");
    put_text(c, r.lf_ends == 0 ? "it reads the whole file as one line"
                               : "it reads all lines up to an LF as one line");
    put_text(c,
             ", so the entries of the lines after the first are lost; save the file with CR LF "
             "line ends (the line numbers here are the ones your editor shows)");
    end_finding(c);
    explained = true;
  } else if (line_ends == LineEnds::kLfCr && c.swallowed > 0) {
    begin_finding(c, kNoLine, Severity::kError);
    put_text(c,
             "the lines of this file end in LF CR, the reverse of CR LF: the dump ends a line "
             "at the LF and reads the CR as the start of the next one, which makes it a "
             "comment, so every entry after the first line is lost; save the file with CR LF "
             "line ends (the line numbers here are the ones your editor shows, with an empty "
             "line after each line)");
    end_finding(c);
    explained = true;
  }
  if (line_ends == LineEnds::kLf && r.cr_cr_lfs > 0) {
    begin_finding(c, kNoLine, Severity::kWarning);
    put_text(c,
             "some lines of this file end in CR CR LF, one CR too many, which an editor may "
             "show as an empty line after each of them; the dump reads the entries as meant, "
             "but the line numbers here count one line for each CR CR LF; save the file with "
             "CR LF line ends");
    end_finding(c);
  }
  return explained;
}

// Writes count and the word for one or for many.
void put_count(TableCheck& c, uint32_t count, const char* one, const char* many) {
  put_decimal(c, count);
  put_text(c, count == 1 ? one : many);
}

}  // namespace

void write_findings(TableCheck& c) {
  if (c.wide != WideText::kNone) {
    write_wide_finding(c);
    return;
  }
  const bool explained = write_file_findings(c);
  if (c.counts.entries == 0 && !explained) {
    begin_finding(c, kNoLine, Severity::kError);
    put_text(c, c.wide_scan.bytes == 0 ? "the file is empty, so no code gets a text from it"
                                       : "no code gets a text from this file");
    put_text(c,
             ", and the dump writes every code as a token such as <$41>; write one entry a "
             "line, starting with its key, for example 41=A");
    end_finding(c);
  }
  FindingHeap& heap = c.findings;
  findings_in_line_order(heap);
  for (size_t i = 0; i < heap.count; ++i)
    write_record(c, heap.records[i]);
  const uint32_t left = heap.left_errors + heap.left_warnings;
  c.counts.errors += heap.left_errors;
  c.counts.warnings += heap.left_warnings;
  if (left == 0) return;
  put_name(c);
  put_text(c, ": ");
  put_count(c, left, " more finding", " more findings");
  put_text(c, " about later lines ");
  put_text(c, left == 1 ? "is" : "are");
  put_text(c, " not shown (at most ");
  put_decimal(c, static_cast<uint32_t>(kFindingsShownMax));
  put_text(c, " are); correct the ones above and check the file again");
  write_line_break(*c.out);
}

void write_summary(TableCheck& c) {
  put_name(c);
  put_text(c, ": ");
  put_count(c, c.counts.entries, " entry, ", " entries, ");
  put_count(c, c.counts.errors, " error, ", " errors, ");
  put_count(c, c.counts.warnings, " warning", " warnings");
  write_line_break(*c.out);
}

}  // namespace quorin
