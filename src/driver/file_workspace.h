// The working directory as real files, opened in binary mode by UTF-8 names. A new file is written
// beside the file it will replace, under that file's name followed by ".quorin-dump-new", and put
// in place when it is complete, so that a script a translator had is never cut short: it holds its
// earlier bytes or the new ones, whatever stops the run.
#pragma once

#include <cstdint>
#include <cstdio>

#include "driver/placement.h"
#include "driver/workspace.h"
#include "io/file_io.h"

namespace quorin {

// The blocks a FileWorkspace reads its texts through, one for each text it may hold open.
struct TextBlocks {
  uint8_t open[kTextSlots][kReadBlockSize];
  uint8_t fresh[kNewSlots][kReadBlockSize];
};

// Paths relative to the process's working directory.
class FileWorkspace final : public Workspace {
 public:
  // blocks: owned by the caller for as long as the workspace lives.
  explicit FileWorkspace(TextBlocks& blocks);
  FileWorkspace(const FileWorkspace&) = delete;
  FileWorkspace& operator=(const FileWorkspace&) = delete;
  ~FileWorkspace() override;

  ByteSource* open_table(const char* path) override;
  void close_table() override;
  TextFile* open_text(TextSlot slot, const char* path, bool* unreadable) override;
  void close_text(TextSlot slot) override;
  ByteSink* create_new(NewSlot slot, const char* path) override;
  bool written_in_place(NewSlot slot) override;
  bool finish_new(NewSlot slot, bool sync) override;
  TextFile* read_new(NewSlot slot) override;
  bool new_same_as(NewSlot slot, const char* path) override;
  bool copy_new(NewSlot from, NewSlot to, const char* path) override;
  bool put_in_place(NewSlot slot, bool read_only) override;
  bool append_new(NewSlot slot, const char* path) override;
  void drop_new(NewSlot slot) override;
  PathKind kind_of(const char* path) override;
  bool same_files(const char* a, const char* b) override;
  bool keep_as(const char* path, const char* kept) override;
  uint32_t highest_kept_set(const char* const* script_paths, size_t count) override;
  bool remove(const char* path) override;

 private:
  enum class Mode : uint8_t {
    kNone,      // no new file
    kWriting,   // written beside its path
    kInPlace,   // written straight into its path (a link, a device, or no room beside)
    kFinished,  // complete beside its path, not yet in place
    kPlaced,    // complete in its path (written in place)
  };
  struct NewFile {
    std::FILE* file = nullptr;
    FileSink sink{nullptr, false};
    Mode mode = Mode::kNone;
    bool earlier = false;   // a file of its own stood at its path when it was started
    bool sync_due = false;  // finished with sync: synced to the disk before it is put in place
    char path[kFilePathSize] = {};
    char beside[kFilePathSize] = {};
    std::FILE* read_file = nullptr;
    FileText reader{nullptr};
    BlockText through{nullptr};  // reader, read through a block
  };
  struct OpenText {
    std::FILE* file = nullptr;
    FileText reader{nullptr};
    BlockText through{nullptr};  // reader, read through a block
  };

  // Starts a file beside path for slot, after removing what a stopped run left there; false when
  // the folder takes none.
  bool start_beside(NewFile& file, const char* path);
  void close_reader(NewFile& file);

  std::FILE* table_file_ = nullptr;
  FileSource table_{nullptr};
  NewFile new_[kNewSlots];
  OpenText texts_[kTextSlots];
};

// Opens path (UTF-8) for binary reading when it names something that can be read as a file (not
// a directory); nullptr otherwise, with the system's error number in *error (EISDIR for a
// directory on every system) when error is not nullptr. Nothing is consumed: a pipe is read from
// its first byte.
std::FILE* open_readable_file(const char* path, int* error = nullptr);

// Opens the ROM at path (UTF-8) for binary reading when it can be read at any offset (a file or a
// disk, not a pipe, a socket or a terminal) and is not a directory; nullptr otherwise, before
// reading a byte.
std::FILE* open_rom_file(const char* path);

}  // namespace quorin
