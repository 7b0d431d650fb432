// What the tool must write, built from the format's rules: script sections and console lines, each
// written out once here for every test that expects it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace quorin::test {

// value in upper-case hexadecimal, zero-padded to at least `digits` digits.
std::string hex(uint32_t value, int digits);
// text `count` times over.
std::string repeat(const std::string& text, size_t count);
// "SSSSSS-EEEEEE": two ROM offsets of at least six digits.
std::string range(uint32_t start, uint32_t end);

// --- Script sections ---

// A section trailer: "\r\n//[FILE] range", the slash line and three line breaks.
std::string trailer(uint32_t start, uint32_t end);
// An entry group's head: "\r\n//[SSSSSS = IIII]" (the string's ROM offset, the group's first entry
// index), `writes` #WRITE lines and the blank line before the string's body. A string that faults
// leaves its group's head and its body up to the fault.
std::string group_head(uint32_t string_offset, uint32_t entry_index, size_t writes);
// One whole entry group of the main script: its head, the string's body and a blank line.
std::string group(uint32_t string_offset, uint32_t entry_index, size_t writes,
                  const std::string& body);
// The three text banks, each with an empty pointer table.
std::string empty_banks();
// An intro block's head: "#JMP($A)", two line breaks and "\r\n//[AAAAAA]" with two more.
std::string block_head(uint32_t address);
// An intro block's close after its lines: its #WARN line and trailer.
std::string block_close(uint32_t address, uint32_t end);
// The intro section of a block that dumps without fault: `lines` lines `line` and its trailer.
std::string intro_block(uint32_t address, uint32_t end, const std::string& line, int lines);
// The whole intro script when no block faults; token(offset) renders the ROM byte at offset.
std::string intro_script(const std::function<std::string(uint32_t)>& token);
// The whole intro script with every byte rendered as `token`.
std::string intro_of(const std::string& token);

// --- Console lines (standard output) ---

// How the lines that end a bank or a block start, after their line break.
inline constexpr char kFileLineStart[] = "[FILE] ";
inline constexpr char kCrashLineStart[] = "[LAYER2] CRASH ";
inline constexpr char kBadCountLineStart[] = "[LAYER2] BAD DUMP COUNT = ";
// How the line of a ROM that is not whole starts; a space and the ROM's size follow.
inline constexpr char kNotWholeRomStart[] = "WARNING - not a whole ROM: it ends at";

// "\r\n[FILE] range": a section that ended without fault.
std::string file_line(uint32_t start, uint32_t end);
// "\r\n[LAYER2] CRASH CCCC @ O": the byte `code` that no string may hold, in four hexadecimal
// digits, and `offset`, the ROM offset one before that byte, unpadded.
std::string crash_line(uint32_t code, uint32_t offset);
// "\r\n[LAYER2] BAD DUMP COUNT = N": a bank whose runs of equal pointers went past its table's end;
// `pending` (negative) in signed decimal.
std::string bad_count_line(int32_t pending);
// The three empty banks' lines.
std::string empty_banks_console();
// The five intro blocks' lines.
std::string intro_console();
// "\r\nTable file not found: PATH".
std::string table_not_found(const std::string& path);
// The line for a ROM of `size` bytes that ends before the last text bank does.
std::string not_whole_rom(uint32_t size);
// The line for an earlier script that was kept under another name.
std::string kept_line(const std::string& script, const std::string& kept);
// What UPDATE_TEXT carried into a script: "\r\nUPDATE SCRIPT: N translated strings carried, R of
// them to review (REVIEW), P not placed, K notes" (lines for the intro).
struct UpdateCounts {
  uint32_t carried;
  uint32_t review;
  uint32_t not_placed;
  uint32_t notes;
};
// findings: the count of the check's findings the line ends with; -1 for a run without the check.
std::string update_line(const std::string& script, bool intro, const UpdateCounts& counts,
                        int findings = -1);
// What BASE_TEXT found: "\r\nBASE BASE: D of N strings of SCRIPT differ from it".
std::string base_line(const std::string& script, bool intro, uint32_t differing, uint32_t units);
// The heading of a section of a review list, the first in the list or not.
std::string review_heading(const std::string& script, const std::string& date, bool first);

// What a console line of a run tells: every line the tool can print is one of these.
enum class ConsoleLineKind : uint8_t {
  kSection,        // a bank or block ended: "[FILE] ...", "[LAYER2] CRASH ...", "... COUNT = -N"
  kTableNotFound,  // "Table file not found: " and one of the two table paths
  kNotWholeRom,    // the ROM ends before the last text bank
  kKeptScript,     // an earlier script was kept
  kUnknown,        // nothing the tool prints
};
// The kind of the console line line[0..n), without the line break before it.
ConsoleLineKind console_line_kind(const char* line, size_t n);

}  // namespace quorin::test
