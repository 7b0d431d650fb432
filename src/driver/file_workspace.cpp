#include "driver/file_workspace.h"

#include <cerrno>

#include "driver/unicode_names.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <io.h>
#include <windows.h>
#endif

namespace quorin {

namespace {

// False when the first read fails, as it does where a directory can be opened for reading. The
// byte read is put back, so a pipe loses nothing.
bool first_read_succeeds(std::FILE* file) {
  const int first = std::fgetc(file);
  if (first == EOF) return std::ferror(file) == 0;
  return std::ungetc(first, file) == first;
}

// True when the file can be read at any offset: a regular file or a disk, not a pipe, a socket or
// a terminal. Reads nothing.
bool can_be_positioned(std::FILE* file) {
#ifdef _WIN32
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  return GetFileType(handle) == FILE_TYPE_DISK;
#else
  return std::fseek(file, 0, SEEK_SET) == 0;
#endif
}

// The error number of a failed opening of path: Windows refuses to open a directory as a file
// with EACCES, which is told apart from a refused file here.
int opening_error(const char* path, int error) {
#ifdef _WIN32
  static wchar_t wide_path[kCommandLineUnits];
  if (error == EACCES && utf8_to_utf16(path, wide_path, kCommandLineUnits) != kNoFit) {
    const DWORD attributes = GetFileAttributesW(wide_path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
      return EISDIR;
  }
#else
  (void)path;
#endif
  // A name that cannot even be converted names no file.
  return error != 0 ? error : ENOENT;
}

// Opens path for binary reading; nullptr when it cannot be opened, when it must be positioned
// and cannot be (asked before a byte is read), or when its first read fails, with the system's
// error number in *error.
std::FILE* open_for_reading(const char* path, bool positioned, int* error) {
  errno = 0;
  std::FILE* file = open_file(path, "rb");
  if (file == nullptr) {
    *error = opening_error(path, errno);
    return nullptr;
  }
  errno = 0;
  if ((positioned && !can_be_positioned(file)) || !first_read_succeeds(file)) {
    *error = errno != 0 ? errno : EIO;
    (void)std::fclose(file);
    return nullptr;
  }
  return file;
}

}  // namespace

std::FILE* open_readable_file(const char* path, int* error) {
  int ignored = 0;
  return open_for_reading(path, false, error != nullptr ? error : &ignored);
}

std::FILE* open_rom_file(const char* path) {
  int ignored = 0;
  return open_for_reading(path, true, &ignored);
}

FileWorkspace::~FileWorkspace() {
  close_table();
  if (script_file_ != nullptr) (void)close_script();
}

ByteSource* FileWorkspace::open_table(const char* path) {
  close_table();
  table_file_ = open_file(path, "rb");
  if (table_file_ == nullptr) return nullptr;
  table_ = FileSource(table_file_);
  return &table_;
}

void FileWorkspace::close_table() {
  // The table was only read: closing it cannot lose anything.
  if (table_file_ != nullptr) (void)std::fclose(table_file_);
  table_file_ = nullptr;
}

ByteSink* FileWorkspace::create_script(const char* path) {
  script_file_ = open_file(path, "wb");
  if (script_file_ == nullptr) return nullptr;
  // The script writer already hands over large blocks.
  std::setvbuf(script_file_, nullptr, _IONBF, 0);
  script_ = FileSink(script_file_, false);
  return &script_;
}

bool FileWorkspace::close_script() {
  if (script_file_ == nullptr) return true;
  bool ok = std::fflush(script_file_) == 0;
  ok = std::ferror(script_file_) == 0 && ok;
  ok = std::fclose(script_file_) == 0 && ok;
  script_file_ = nullptr;
  return ok;
}

}  // namespace quorin
