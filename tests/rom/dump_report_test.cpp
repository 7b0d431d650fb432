/*
 * Checks what dump_report writes: the line of slashes, the trailer that closes each file's section
 * of the script, and the crash line sent to the console for a byte that cannot be dumped.
 * DumpFixture supplies the context with its script and console sinks.
 */
#include "rom/dump_report.h"

#include <gtest/gtest.h>

#include <string>

#include "rom/script_format.h"
#include "support/dump_fixture.h"
#include "support/expected.h"
#include "support/expected_headers.h"

namespace quorin::test {
namespace {

TEST(DumpReport, SlashLineIs58Slashes) {
  EXPECT_EQ(std::string(kSlashes), std::string(58, '/'));
}

TEST(DumpReport, FileTrailerPadsOffsetsToSixDigits) {
  DumpFixture t;
  // Both offsets are padded to six hex digits: 0x38000 becomes 038000 and 0x1234 becomes 001234.
  write_file_trailer(t.ctx->script, 0x38000, 0x1234);
  EXPECT_EQ(t.script_bytes(),
            std::string("\r\n//[FILE] 038000-001234") + kExpectedSlashLine + "\r\n\r\n\r\n");
}

TEST(DumpReport, CrashNamesTheOffsetOneBeforeTheByte) {
  DumpFixture t;
  t.set_rom(std::vector<uint8_t>(0x40000, 0x00));
  load_bank_window(t.ctx->window, *t.ctx->rom, 0x38000);
  t.ctx->window.cursor = 0x4007;  // just past the byte at ROM offset 0x38006
  // The bank's base is 0x38000 - 0x4000 = 0x34000, and 0x34000 + cursor 0x4007 = 0x38007. The
  // expected line names 0x38005, one before the byte at 0x38006.
  report_invalid_byte(*t.ctx, 0xC5, 0x38000 - 0x4000);
  EXPECT_EQ(t.console.bytes, crash_line(0xC5, 0x38005));
}

}  // namespace
}  // namespace quorin::test
