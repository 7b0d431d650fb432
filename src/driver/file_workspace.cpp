#include "driver/file_workspace.h"

#include <cerrno>
#include <cstring>

#include "driver/file_ops.h"
#include "driver/script_names.h"
#include "driver/unicode_names.h"

#ifdef _WIN32
#include <io.h>

#include "driver/windows_api.h"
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

// The error number of a failed opening of path. Windows refuses to open a folder as a file with
// EACCES, as POSIX does a folder it may not read: a folder is EISDIR on every system.
int opening_error(const char* path, int error) {
  if (error == EACCES && path_kind(path) == PathKind::kDirectory) return EISDIR;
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
  discard_script();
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
  discard_script();
  const size_t length = std::strlen(path);
  if (length >= sizeof script_path_ ||
      !unfinished_script_path(path, unfinished_path_, sizeof unfinished_path_))
    return nullptr;
  std::memcpy(script_path_, path, length + 1);
  const PathKind kind = path_kind(path);
  if (kind == PathKind::kDirectory) return nullptr;
  earlier_ = kind == PathKind::kRegular;
  if (earlier_) {
    // An earlier script that cannot be written is refused now, as it always was, before its dump
    // runs. Opened for writing without being cut short, it keeps its bytes.
    std::FILE* probe = open_file(path, "r+b");
    if (probe == nullptr) return nullptr;
    // Nothing was written through it: closing it cannot lose anything.
    (void)std::fclose(probe);
  }
  if (kind != PathKind::kOther) {
    // What a stopped run left behind goes first.
    (void)remove_file(unfinished_path_);
    script_file_ = create_new_file(unfinished_path_);
    mode_ = Mode::kReplace;
  }
  if (script_file_ == nullptr) {
    // A link or a device is written through as it stands, and so is a script in a folder that
    // takes no new file: there is no room to keep anything beside it.
    script_file_ = open_file(path, "wb");
    mode_ = Mode::kInPlace;
  }
  if (script_file_ == nullptr) {
    mode_ = Mode::kNone;
    return nullptr;
  }
  if (mode_ == Mode::kReplace && earlier_) copy_permissions(path, script_file_);
  // The script writer already hands over large blocks.
  std::setvbuf(script_file_, nullptr, _IONBF, 0);
  script_ = FileSink(script_file_, false);
  return &script_;
}

bool FileWorkspace::close_script(KeptScript& kept) {
  kept.path[0] = '\0';
  const Mode mode = mode_;
  std::FILE* file = script_file_;
  mode_ = Mode::kNone;
  script_file_ = nullptr;
  if (file == nullptr) return true;
  if (mode == Mode::kInPlace) return close_written_file(file, false);
  // The new bytes reach the disk before they take an earlier script's place, so that a power cut
  // cannot leave that name on a file whose bytes never arrived. With no earlier script there is
  // nothing to lose, and the sync (a large script's slowest step) is spared.
  if (!close_written_file(file, earlier_) || !put_in_place(kept)) {
    (void)remove_file(unfinished_path_);
    return false;
  }
  return true;
}

bool FileWorkspace::put_in_place(KeptScript& kept) {
  if (earlier_) {
    // The same bytes again: the earlier script stays as it is, and nothing is kept.
    if (same_bytes(script_path_, unfinished_path_)) {
      (void)remove_file(unfinished_path_);
      return true;
    }
    // A script another program holds open may not be replaceable: then nothing is kept either.
    if (!can_be_replaced(script_path_)) return false;
    // The earlier script gets its second name before the new one takes its first, so that it is
    // never without a name. A number already taken (a file made since the folder was read, or
    // one that differs only in case) is passed over.
    constexpr uint32_t kAttempts = 100;
    const uint32_t first = highest_kept_number(script_path_) + 1;
    bool kept_one = false;
    for (uint32_t n = first; n < first + kAttempts && n <= kMaxKeptNumber && !kept_one; ++n) {
      kept_one = kept_script_path(script_path_, n, kept.path, sizeof kept.path) &&
                 keep_file_as(script_path_, kept.path);
    }
    if (!kept_one) {
      kept.path[0] = '\0';
      return false;
    }
  }
  if (!replace_file(unfinished_path_, script_path_)) {
    // The earlier script is still in place: its second name is not needed.
    if (kept.path[0] != '\0') (void)remove_file(kept.path);
    kept.path[0] = '\0';
    return false;
  }
  if (earlier_) sync_folder_of(script_path_);
  return true;
}

void FileWorkspace::discard_script() {
  if (script_file_ == nullptr) return;
  // The script is given up: what reached it no longer matters.
  (void)std::fclose(script_file_);
  script_file_ = nullptr;
  if (mode_ == Mode::kReplace) (void)remove_file(unfinished_path_);
  mode_ = Mode::kNone;
}

}  // namespace quorin
