// Where bytes go and where they come from: files, the console, the ROM, or memory in tests.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorin {

// Where bytes go: a file, the console, or memory in tests.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes all n bytes; returns false when any of them could not be written.
  virtual bool write(const uint8_t* data, size_t n) = 0;
};

// Where bytes come from, in order: a table file, or memory in tests.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to n bytes into dst; returns the count read, 0 at the end, -1 on a read error.
  virtual long read(uint8_t* dst, size_t n) = 0;
};

// Files are read, copied and compared in blocks of this size.
inline constexpr size_t kReadBlockSize = size_t{1} << 16;

// How feed_blocks ended.
enum class FeedEnd : uint8_t {
  kEnd,        // the source has no more bytes
  kReadError,  // a read failed; every block read before it was fed
  kStopped,    // feed asked to stop
};

// Reads source from where it stands to its end, a block at a time into block, and hands each block
// read to feed(bytes, n), which returns false to stop.
template <class Feed>
FeedEnd feed_blocks(ByteSource& source, uint8_t (&block)[kReadBlockSize], Feed&& feed) {
  for (;;) {
    const long got = source.read(block, kReadBlockSize);
    if (got < 0) return FeedEnd::kReadError;
    if (got == 0) return FeedEnd::kEnd;
    if (!feed(static_cast<const uint8_t*>(block), static_cast<size_t>(got)))
      return FeedEnd::kStopped;
  }
}

// A file read at any offset, in blocks: a script, its base, a dump read back.
class TextFile {
 public:
  virtual ~TextFile() = default;
  // Reads up to n bytes from byte `offset` on into dst; returns the count read (0 at or past the
  // end), -1 on a read error.
  virtual long read_at(uint64_t offset, uint8_t* dst, size_t n) = 0;
};

// A text read through a block of memory: a read that falls within the bytes the block holds costs
// no read of the text below, and a read past them fills the block from its offset on, so that the
// many short reads of a script's units, one after another, cost one read of the text per block. A
// read as large as the block goes straight to the text.
class BlockText final : public TextFile {
 public:
  // block: kReadBlockSize bytes the caller owns for as long as this reads through it.
  explicit BlockText(uint8_t* block) : block_(block) {}
  // Reads text from now on (nullptr: nothing), forgetting what the block held.
  void attach(TextFile* text);
  long read_at(uint64_t offset, uint8_t* dst, size_t n) override;

 private:
  TextFile* text_ = nullptr;
  uint8_t* block_;
  uint64_t start_ = 0;   // the text's offset of the block's first byte
  size_t held_ = 0;      // the bytes the block holds
  bool at_end_ = false;  // the block holds the text's last byte
};

// Text held in memory.
class MemoryText final : public TextFile {
 public:
  MemoryText(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}
  long read_at(uint64_t offset, uint8_t* dst, size_t n) override;

 private:
  const uint8_t* bytes_;
  size_t size_;
};

// The ROM image, read in positioned blocks.
class RomSource {
 public:
  virtual ~RomSource() = default;
  // Reads up to n bytes from ROM offset `offset` into dst; returns the count read, 0 when the
  // offset cannot be reached or read. dst past the returned count may hold anything.
  virtual size_t read_at(uint32_t offset, uint8_t* dst, size_t n) = 0;
  // The image's size in bytes; kUnknownSize when it cannot be told.
  virtual uint64_t size() = 0;
};

inline constexpr uint64_t kUnknownSize = UINT64_MAX;

// A ROM image held in memory.
class MemoryRom final : public RomSource {
 public:
  MemoryRom(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}
  size_t read_at(uint32_t offset, uint8_t* dst, size_t n) override;
  uint64_t size() override { return size_; }

 private:
  const uint8_t* bytes_;
  size_t size_;
};

}  // namespace quorin
