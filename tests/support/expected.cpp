/*
 * Builds the exact text that the dumps and the update step are expected to write, with CRLF breaks
 * throughout, so tests can compare whole scripts and console logs. Script pieces nest: group_head
 * and group make a pointer group, block_head, block_close and intro_script make intro blocks, and
 * trailer closes each bank or block. Console lines each start with their line break.
 * console_line_kind goes the other way, sorting a console line given without that break into the
 * kinds these builders make.
 */
#include "support/expected.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "driver/job.h"
#include "rom/intro_dump.h"
#include "support/expected_headers.h"

namespace quorin::test {

std::string hex(uint32_t value, int digits) {
  char text[16];
  // A width of 0 gives no padding, as #JMP and crash offsets use: hex(0x38000, 0) is "38000",
  // while hex(0x38000, 6) is "038000".
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

std::string repeat(const std::string& text, size_t count) {
  std::string out;
  out.reserve(text.size() * count);
  for (size_t i = 0; i < count; ++i)
    out += text;
  return out;
}

std::string range(uint32_t start, uint32_t end) {
  return hex(start, 6) + "-" + hex(end, 6);
}

std::string trailer(uint32_t start, uint32_t end) {
  return "\r\n//[FILE] " + range(start, end) + kExpectedSlashLine + "\r\n\r\n\r\n";
}

// writes is the number of "\r\n#WRITE(PtrTable)" lines, and the body follows the blank line;
// group_head(0x38008, 0, 2) starts "\r\n//[038008 = 0000]".
std::string group_head(uint32_t string_offset, uint32_t entry_index, size_t writes) {
  return "\r\n//[" + hex(string_offset, 6) + " = " + hex(entry_index, 4) + "]" +
         repeat("\r\n#WRITE(PtrTable)", writes) + "\r\n\r\n";
}

std::string group(uint32_t string_offset, uint32_t entry_index, size_t writes,
                  const std::string& body) {
  return group_head(string_offset, entry_index, writes) + body + "\r\n\r\n";
}

// Each of the three text banks with nothing in it, so start and end are the same.
std::string empty_banks() {
  return trailer(0x38000, 0x38000) + trailer(0x3C000, 0x3C000) + trailer(0x4C000, 0x4C000);
}

std::string block_head(uint32_t address) {
  return "#JMP($" + hex(address, 0) + ")\r\n\r\n\r\n//[" + hex(address, 6) + "]\r\n\r\n";
}

std::string block_close(uint32_t address, uint32_t end) {
  return "\r\n#WARN($" + hex(end, 0) + ", \"Intro $" + hex(end, 0) + "\")\r\n\r\n" +
         trailer(address, end);
}

std::string intro_block(uint32_t address, uint32_t end, const std::string& line, int lines) {
  return block_head(address) + repeat(line + "\r\n", static_cast<size_t>(lines)) +
         block_close(address, end);
}

// token is called once per intro byte with its ROM offset, and the offsets run on through each
// block's lines.
std::string intro_script(const std::function<std::string(uint32_t)>& token) {
  std::string out = kExpectedIntroHeader;
  for (const IntroBlock& b : kIntroBlocks) {
    out += block_head(b.address);
    uint32_t offset = b.address;
    for (int line = 0; line < b.lines; ++line) {
      for (int i = 0; i < b.characters_per_line; ++i)
        out += token(offset++);
      out += "\r\n";
    }
    out += block_close(b.address, block_end(b));
  }
  return out;
}

std::string intro_of(const std::string& token) {
  return intro_script([&](uint32_t) { return token; });
}

std::string file_line(uint32_t start, uint32_t end) {
  return "\r\n" + std::string(kFileLineStart) + range(start, end);
}

std::string crash_line(uint32_t code, uint32_t offset) {
  return "\r\n" + std::string(kCrashLineStart) + hex(code, 4) + " @ " + hex(offset, 0);
}

std::string bad_count_line(int32_t pending) {
  return "\r\n" + std::string(kBadCountLineStart) + std::to_string(pending);
}

std::string empty_banks_console() {
  return file_line(0x38000, 0x38000) + file_line(0x3C000, 0x3C000) + file_line(0x4C000, 0x4C000);
}

std::string intro_console() {
  std::string out;
  for (const IntroBlock& b : kIntroBlocks)
    out += file_line(b.address, block_end(b));
  return out;
}

std::string table_not_found(const std::string& path) {
  return "\r\nTable file not found: " + path;
}

// The size takes six hex digits, which console_line_kind skips when it matches this line.
std::string not_whole_rom(uint32_t size) {
  return "\r\n" + std::string(kNotWholeRomStart) + " " + hex(size, 6) +
         ", the last text bank at 050000";
}

std::string kept_line(const std::string& script, const std::string& kept) {
  return "\r\nThe earlier " + script + " differs: kept as " + kept;
}

namespace {

// The stem of a script's path: without its ".txt".
std::string stem(const std::string& script) {
  // Drops the last four characters, so "main.txt" gives "main".
  return script.substr(0, script.size() - 4);
}

std::string units(uint32_t n, bool intro) {
  return std::to_string(n) +
         (intro ? (n == 1 ? " line" : " lines") : (n == 1 ? " string" : " strings"));
}

}  // namespace

std::string update_line(const std::string& script, bool intro, const UpdateCounts& counts,
                        int findings) {
  const uint32_t n = counts.carried;
  std::string line = "\r\nUPDATE " + script + ": " + std::to_string(n) + " translated " +
                     (intro ? (n == 1 ? "line" : "lines") : (n == 1 ? "string" : "strings")) +
                     " carried, " + std::to_string(counts.review) + " of them to review (" +
                     stem(script) + ".review.txt), " + std::to_string(counts.not_placed) +
                     " not placed, " + std::to_string(counts.notes) +
                     (counts.notes == 1 ? " note" : " notes");
  // A negative findings count leaves the findings part out; 0 gives ", 0 findings" with no hint,
  // and 1 gives ", 1 finding (CHECK_TEXT shows them)".
  if (findings >= 0) {
    line += ", " + std::to_string(findings) + (findings == 1 ? " finding" : " findings") +
            (findings > 0 ? " (CHECK_TEXT shows them)" : "");
  }
  return line;
}

std::string base_line(const std::string& script, bool intro, uint32_t differing, uint32_t count) {
  return "\r\nBASE " + stem(script) + ".dump.txt: " + std::to_string(differing) + " of " +
         units(count, intro) + " of " + script + " differ from it";
}

std::string review_heading(const std::string& script, const std::string& date, bool first) {
  // Only the first heading in a review file goes without a leading break.
  return std::string(first ? "" : "\r\n") + "=== UPDATE_TEXT " + date + ": " + script +
         " ===\r\n\r\n";
}

namespace {

bool starts_with(const char* line, size_t n, const char* prefix) {
  const size_t length = std::strlen(prefix);
  return n >= length && std::memcmp(line, prefix, length) == 0;
}

bool is(const char* line, size_t n, const std::string& text) {
  return n == text.size() && std::memcmp(line, text.data(), n) == 0;
}

}  // namespace

ConsoleLineKind console_line_kind(const char* line, size_t n) {
  // The count of a bad count is negative.
  const std::string bad_count = std::string(kBadCountLineStart) + "-";
  // File, crash and negative bad-count lines each mark a section; a bad-count line with a
  // non-negative count is not one.
  if (starts_with(line, n, kFileLineStart) || starts_with(line, n, kCrashLineStart) ||
      starts_with(line, n, bad_count.c_str()))
    return ConsoleLineKind::kSection;
  for (const char* table : {kDumpTablePath, kIntroTablePath}) {
    // The expected lines start with their line break; the line given does not.
    if (is(line, n, table_not_found(table).substr(2))) return ConsoleLineKind::kTableNotFound;
  }
  // The template is built with size 0. Only its length and the text around the six size digits are
  // compared, so any size matches: the first memcmp checks the prefix and its space, and the
  // second everything after the digits.
  const std::string not_whole = not_whole_rom(0).substr(2);
  constexpr size_t kSizeAt = std::char_traits<char>::length(kNotWholeRomStart) + 1;  // a space
  constexpr size_t kSizeDigits = 6;
  if (n == not_whole.size() && std::memcmp(line, not_whole.data(), kSizeAt) == 0 &&
      std::memcmp(line + kSizeAt + kSizeDigits, not_whole.data() + kSizeAt + kSizeDigits,
                  n - kSizeAt - kSizeDigits) == 0)
    return ConsoleLineKind::kNotWholeRom;
  for (const char* script : {kMainScriptPath, kIntroScriptPath}) {
    // The kept line with an empty name is taken as a prefix, and n > kept.size() requires a
    // non-empty kept name after it.
    const std::string kept = kept_line(script, "").substr(2);
    if (starts_with(line, n, kept.c_str()) && n > kept.size()) return ConsoleLineKind::kKeptScript;
  }
  return ConsoleLineKind::kUnknown;
}

}  // namespace quorin::test
