// The working directory as real files, opened in binary mode by UTF-8 names. A script is written
// to an unfinished file beside it and put in place when it is complete, so that the script a
// translator had is never cut short: it holds its earlier bytes or the new ones, whatever stops
// the run. An earlier script with other bytes is kept under a numbered name.
#pragma once

#include <cstdint>
#include <cstdio>

#include "driver/job.h"
#include "io/file_io.h"

namespace quorin {

// Paths relative to the process's working directory.
class FileWorkspace final : public Workspace {
 public:
  FileWorkspace() = default;
  FileWorkspace(const FileWorkspace&) = delete;
  FileWorkspace& operator=(const FileWorkspace&) = delete;
  ~FileWorkspace() override;
  ByteSource* open_table(const char* path) override;
  void close_table() override;
  ByteSink* create_script(const char* path) override;
  bool close_script(KeptScript& kept) override;
  void discard_script() override;

 private:
  enum class Mode : uint8_t {
    kNone,     // no script is being written
    kInPlace,  // written straight into the script's path (a link, a device, or no room beside)
    kReplace,  // written to the unfinished file, then renamed over the script's path
  };

  // Puts the complete unfinished file in place of the script, keeping an earlier one that
  // differs; false when that failed, with the earlier script as it was.
  bool put_in_place(KeptScript& kept);

  std::FILE* table_file_ = nullptr;
  std::FILE* script_file_ = nullptr;
  FileSource table_{nullptr};
  FileSink script_{nullptr, false};
  Mode mode_ = Mode::kNone;
  bool earlier_ = false;  // an earlier script stands at the script's path as a file of its own
  char script_path_[kKeptPathSize] = {};
  char unfinished_path_[kKeptPathSize] = {};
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
