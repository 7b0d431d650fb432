// What both dumps write when a section ends: the fault message, or the trailer and its console
// line.
#pragma once

#include <cstdint>

namespace quorin {

struct DumpContext;
struct ScriptWriter;

// Reports byte `code` (0xC3-0xEF) just read: "\n[LAYER2] CRASH %04X @ %X" on the console with the
// ROM offset one before that byte, and counts the fault.
void report_invalid_byte(DumpContext& dump, uint8_t code, uint32_t base);
// Writes a line break, the trailer line "//[FILE] start-end" (six-digit ROM offsets), a line break,
// the 58 slashes and three line breaks.
void write_file_trailer(ScriptWriter& w, uint32_t start, uint32_t end);
// Closes a section without fault: the file trailer in the script and "\n[FILE] %06X-%06X" on the
// console.
void report_section_end(DumpContext& dump, uint32_t start, uint32_t end);

}  // namespace quorin
