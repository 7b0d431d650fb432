// The working directory as real files, opened in binary mode by UTF-8 names.
#pragma once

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
  bool close_script() override;

 private:
  std::FILE* table_file_ = nullptr;
  std::FILE* script_file_ = nullptr;
  FileSource table_{nullptr};
  FileSink script_{nullptr, false};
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
