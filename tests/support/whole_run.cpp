/*
 * Builds the ROM fixtures for whole runs of the tool and the console and script text each run must
 * give back. zero_rom and its three helpers describe a run over a zero-filled ROM without tables.
 * lay_out_whole_run writes a hand-placed ROM and both tables into a ToolDirectory, and
 * whole_run_console and expect_whole_run_scripts give what that layout must produce.
 */
#include "support/whole_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "rom/rom_check.h"
#include "support/expected.h"
#include "support/expected_headers.h"
#include "support/memory_sinks.h"

namespace quorin::test {

namespace {

// Large enough for every address the layout writes; the highest, 0x4C002, lies below 0x50000.
constexpr size_t kRomSize = 0x50000;

// With an empty folder the name stands alone, so below("", "text") is "text" and below("out",
// "text") is "out/text".
std::string below(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

}  // namespace

void put_valid_header(std::vector<uint8_t>& rom) {
  rom[kHeaderChecksumAt] = header_checksum(rom.data());
}

std::vector<uint8_t> zero_rom() {
  std::vector<uint8_t> rom(kRomSize, 0x00);
  put_valid_header(rom);
  return rom;
}

std::string zero_rom_console() {
  return table_not_found("table//table_dump.txt") + empty_banks_console() +
         table_not_found("table//table_intro.txt") + intro_console();
}

std::string zero_rom_main_script() {
  return kExpectedMainHeader + empty_banks();
}

std::string zero_rom_intro_script() {
  return intro_of("<$00>");
}

void lay_out_whole_run(const ToolDirectory& dir, const std::string& rom_path,
                       const std::string& folder) {
  std::vector<uint8_t> rom(kRomSize, 0x00);
  // Bank 0x38000: pointers 0x4006, 0x4006, 0x400A; "A" line break "B" end; pair FA 01, 03, end.
  put_bytes(rom, 0x38000,
            {0x06, 0x40, 0x06, 0x40, 0x0A, 0x40, 0x01, 0xF0, 0x02, 0xFF, 0xFA, 0x01, 0x03, 0xFF});
  // Bank 0x3C000 keeps an empty table; bank 0x4C000 has one string with a byte no string holds.
  put_bytes(rom, 0x4C000, {0x02, 0x40, 0xC5});
  // Intro block 3 stops at 0xC3 after one byte.
  put_bytes(rom, 0x10CD5, {0x01, 0xC3});
  // Placed after the bank and intro bytes, so no later write changes bytes the checksum was taken
  // over.
  put_valid_header(rom);
  dir.write_file(rom_path, rom);
  dir.write_file(below(folder, "table/table_dump.txt"),
                 std::string("01=A\r\n02=B\r\nF0=[LINE]\r\nFA01=[Potion]\r\n"));
  dir.write_file(below(folder, "table/table_intro.txt"), std::string("00=.\r\n01=A\r\n"));
  // Made empty here; expect_whole_run_scripts later reads script.txt and script_intro.txt from it.
  std::filesystem::create_directory(dir.path() / utf8_path(below(folder, "text")));
}

std::string whole_run_console() {
  return file_line(0x038000, 0x03800E) + file_line(0x03C000, 0x03C000) + crash_line(0xC5, 0x4C001) +
         file_line(0x010AF5, 0x010BE5) + file_line(0x010BE5, 0x010CD5) + crash_line(0xC3, 0x10CD5) +
         file_line(0x010CD8, 0x010CDF) + file_line(0x010CDF, 0x010CE9);
}

void expect_whole_run_scripts(const ToolDirectory& dir, const std::string& folder) {
  // Pointer 0x4006 lands at 0x38006 (0x38000 + 0x4006 - 0x4000); strings 0 and 1 share it and form
  // one group of 2, and 0x03 has no slot, so it falls back to <$03>.
  EXPECT_EQ(dir.read_file(below(folder, "text/script.txt")),
            kExpectedMainHeader + group(0x038006, 0, 2, "A[LINE]\r\nB<CODE FF>") +
                group(0x03800A, 2, 1, "[Potion]<$03><CODE FF>") + trailer(0x38000, 0x3800E) +
                trailer(0x3C000, 0x3C000) + group_head(0x04C002, 3, 1));
  // Zero bytes render as '.' through 00=.: the first two blocks span 0xF0 = 240 bytes (15 times
  // 16), the last two 7 and 10 bytes.
  EXPECT_EQ(dir.read_file(below(folder, "text/script_intro.txt")),
            kExpectedIntroHeader + intro_block(0x10AF5, 0x10BE5, std::string(15, '.'), 16) +
                intro_block(0x10BE5, 0x10CD5, std::string(15, '.'), 16) + block_head(0x10CD5) +
                "A" + intro_block(0x10CD8, 0x10CDF, std::string(7, '.'), 1) +
                intro_block(0x10CDF, 0x10CE9, std::string(10, '.'), 1));
}

}  // namespace quorin::test
