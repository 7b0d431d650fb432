// In-memory byte sinks and sources, a script written into one, and helpers that build ROM bytes:
// what the tests of every layer use, from io up. Includes no header above io.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "io/byte_io.h"
#include "io/script_writer.h"

namespace quorin::test {

// Collects everything written to it; can be told to fail from a given byte count on.
class StringSink final : public ByteSink {
 public:
  bool write(const uint8_t* data, size_t n) override {
    if (bytes.size() + n > fail_after) return false;
    bytes.append(reinterpret_cast<const char*>(data), n);
    return true;
  }
  std::string bytes;
  size_t fail_after = SIZE_MAX;  // writes that would pass this many bytes fail
};

// Hands out a string in pieces of at most `piece` bytes; reports a read error when `broken`.
class StringSource final : public ByteSource {
 public:
  explicit StringSource(std::string text, size_t piece = SIZE_MAX, bool broken = false)
      : text_(std::move(text)), piece_(piece), broken_(broken) {}
  long read(uint8_t* dst, size_t n) override {
    if (broken_) return -1;
    const size_t part = std::min({n, piece_, text_.size() - offset_});
    std::memcpy(dst, text_.data() + offset_, part);
    offset_ += part;
    return static_cast<long>(part);
  }

 private:
  std::string text_;
  size_t offset_ = 0;
  size_t piece_;
  bool broken_;
};

// A script writer (its buffer is a megabyte: on the heap) writing into `sink`, started empty.
class ScriptCapture {
 public:
  ScriptCapture() : writer_(std::make_unique<ScriptWriter>()) { begin(); }
  ScriptCapture(const ScriptCapture&) = delete;  // the writer points at `sink`
  ScriptCapture& operator=(const ScriptCapture&) = delete;

  ScriptWriter& writer() { return *writer_; }
  // Starts the script afresh: nothing written, no failure.
  void begin() {
    sink.bytes.clear();
    script_begin(*writer_, sink);
  }
  // Flushes the writer's buffer and returns everything written so far.
  const std::string& bytes() {
    script_flush(*writer_);
    return sink.bytes;
  }

  StringSink sink;

 private:
  std::unique_ptr<ScriptWriter> writer_;
};

// The text with each "\n" turned into CR LF.
inline std::string crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Places bytes into rom at offset.
inline void put_bytes(std::vector<uint8_t>& rom, uint32_t offset,
                      const std::vector<uint8_t>& bytes) {
  std::copy(bytes.begin(), bytes.end(), rom.begin() + offset);
}

// A ROM of `size` bytes of `fill` with `bytes` placed at `offset`.
inline std::vector<uint8_t> rom_with(size_t size, uint8_t fill, uint32_t offset,
                                     const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> rom(size, fill);
  put_bytes(rom, offset, bytes);
  return rom;
}

}  // namespace quorin::test
