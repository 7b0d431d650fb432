// A script as a translator's editor saved it, read line by line: in UTF-8 with or without a
// byte-order mark, or in UTF-16 of either byte order, with CR LF, LF or CR line ends. Each line is
// told by where its bytes lie in the file, its first bytes as UTF-8 and whether all of it is UTF-8;
// a range of lines is copied or compared as the UTF-8 text with CR LF line ends that the tool
// writes, so that a script saved otherwise is read as the translator meant it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "io/byte_io.h"
#include "io/script_writer.h"

namespace quorin {

// How a script's bytes encode its text, told by its first bytes.
enum class TextEncoding : uint8_t {
  kUtf8,      // no mark: UTF-8, or whatever one-byte encoding the tables wrote
  kUtf8Mark,  // UTF-8 after the mark EF BB BF
  kUtf16Le,   // UTF-16, little-endian, with or without its mark
  kUtf16Be,   // UTF-16, big-endian, with or without its mark
};

// How a line ends in the file.
enum class LineEnd : uint8_t { kCrLf, kLf, kCr, kNone };

// The first bytes of a line kept for telling what it is: every line the tool writes as structure
// is shorter.
inline constexpr size_t kLineHead = 64;

struct ScriptLine {
  uint64_t start;           // file offset of the line's first byte
  uint64_t end;             // file offset just past its text, before its line end
  uint64_t next;            // file offset of the next line
  uint32_t number;          // from 1, as an editor numbers lines
  uint8_t head[kLineHead];  // the line's first bytes, as UTF-8
  size_t head_size;
  uint64_t size;  // the line's bytes as UTF-8
  LineEnd ending;
  bool utf8;  // the whole line is UTF-8
};

// Reads the lines of a script from its first byte on, a block at a time.
struct LineReader {
  TextFile* file;
  TextEncoding encoding;
  uint64_t pos;    // file offset of the next byte to read
  uint32_t lines;  // lines read so far
  bool failed;     // a read failed: the lines stop there
  uint8_t block[kReadBlockSize];
  uint64_t block_start;  // file offset of block[0]
  size_t block_size;     // bytes in block
};

// The encoding the first bytes of a script show: a mark, or the '#' the script starts with
// followed or preceded by a zero byte for UTF-16 without a mark.
TextEncoding encoding_of(const uint8_t* first, size_t n);
// The size of the mark at the start of a script in that encoding (0 when there is none there).
size_t mark_size(TextEncoding encoding, const uint8_t* first, size_t n);

// Starts reading file from its first line on; tells its encoding from its first bytes.
void lines_begin(LineReader& reader, TextFile& file);
// Starts reading file in a known encoding from file offset `from` (a line's start) on, numbering
// the lines from first_number.
void lines_resume(LineReader& reader, TextFile& file, TextEncoding encoding, uint64_t from,
                  uint32_t first_number);
// Goes on reading at file offset `to`, a place in line `number` of the file being read (before or
// after where the reader stands): the next line read is the rest of that line, numbered `number`.
// The block read stays.
void lines_skip_to(LineReader& reader, uint64_t to, uint32_t number);
// Reads the next line into line; false at the end of the file, or when a read failed (then
// reader.failed is set).
bool next_line(LineReader& reader, ScriptLine& line);

// True when the line's text is exactly `text` (a zero-terminated literal).
bool line_is(const ScriptLine& line, const char* text);

// A stretch of a script's lines: bytes start to end of file, which hold text in `encoding`; end
// is the end of a line's text (its line end is not part of it).
struct TextSpan {
  TextFile* file;
  TextEncoding encoding;
  uint64_t start;
  uint64_t end;
};

// Bytes of a span read at a time.
inline constexpr size_t kSpanBlock = size_t{1} << 14;

// A span's text decoded as the tool writes text: UTF-8, every line end CR LF. A character that
// UTF-16 cannot hold (a lone surrogate) becomes U+FFFD.
struct SpanReader {
  TextSpan span;
  uint64_t pos;     // file offset of the next raw byte
  bool pending_cr;  // a CR was read: an LF right after it belongs to the same line end
  bool failed;      // a read failed
  uint16_t high;    // UTF-16: a high surrogate waiting for its low one, or 0
  uint8_t raw[kSpanBlock];
};

// Starts decoding span.
void span_begin(SpanReader& reader, const TextSpan& span);
// Decodes the next bytes of the span into out (room for at least 8 bytes); returns how many, 0 at
// the span's end or after a failed read (reader.failed).
size_t span_read(SpanReader& reader, uint8_t* out, size_t room);

// Writes the span's text to w, decoded; false when a read failed.
bool copy_span(SpanReader& reader, const TextSpan& span, ScriptWriter& w);
// True when both spans hold the same text once decoded; false when they differ or a read failed
// (then *failed is set when failed is not nullptr).
bool same_span_text(SpanReader& a_reader, const TextSpan& a, SpanReader& b_reader,
                    const TextSpan& b, bool* failed = nullptr);

}  // namespace quorin
