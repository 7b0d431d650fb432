/*
 * Drives a ScriptWriter that ScriptCapture ties to an in-memory sink. The tests check that line
 * breaks reach the sink as CR LF, that text larger than the buffer arrives whole and in order, and
 * that once a write fails the writer stays failed and drops what comes after.
 */
#include "io/script_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "support/memory_sinks.h"

namespace quorin::test {
namespace {

TEST(ScriptWriter, TextAndBytesArriveInOrderAcrossFlushes) {
  ScriptCapture script;
  ScriptWriter& w = script.writer();
  write_text(w, "a\nb\n\n");
  // This is 12345 bytes more than the buffer holds, so the text must pass through at least one
  // flush before the closing line break.
  const std::string big(kScriptBufferSize + 12345, 'q');
  write_bytes(w, big.data(), big.size());
  write_line_break(w);
  EXPECT_EQ(script.bytes(), "a\r\nb\r\n\r\n" + big + "\r\n");
}

TEST(ScriptWriter, AFailedWriteStaysFailedAndLaterBytesAreDropped) {
  ScriptCapture script;
  // The sink takes 10 bytes and then fails, and the 13-byte text goes past that.
  script.sink.fail_after = 10;
  ScriptWriter& w = script.writer();
  write_text(w, "0123456789abc");
  EXPECT_FALSE(script_flush(w));
  EXPECT_TRUE(w.failed);
  // The sink can now take any number of bytes, yet the flush still fails and the sink stays empty,
  // because w.failed is still set.
  script.sink.fail_after = SIZE_MAX;
  write_text(w, "more");
  EXPECT_FALSE(script_flush(w));
  EXPECT_EQ(script.sink.bytes, "");
}

}  // namespace
}  // namespace quorin::test
