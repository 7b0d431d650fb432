#include "driver/file_ops.h"

#include <cstddef>
#include <cstring>

#include "driver/script_names.h"
#include "driver/unicode_names.h"
#include "io/byte_io.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "driver/windows_api.h"
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace quorin {

namespace {

constexpr size_t kBlockSize = kReadBlockSize;
// Static: two blocks, one of each file compared, for the file system's scratch work.
uint8_t g_blocks[2][kBlockSize];

// Room for a folder's path: as long as a path may be.
constexpr size_t kFolderPathSize = 4096;

// Writes the folder part of path (up to and with its last '/', or "." without one) into folder.
void folder_of(const char* path, char (&folder)[kFolderPathSize]) {
  const char* slash = std::strrchr(path, '/');
  size_t n = slash != nullptr ? static_cast<size_t>(slash - path) + 1 : 0;
  if (n == 0 || n >= kFolderPathSize) {
    std::strcpy(folder, ".");
    return;
  }
  std::memcpy(folder, path, n);
  folder[n] = '\0';
}

// Copies the rest of in to out; false when a read or a write failed.
bool copy_bytes(std::FILE* in, std::FILE* out) {
  for (;;) {
    const size_t got = std::fread(g_blocks[0], 1, kBlockSize, in);
    if (got > 0 && std::fwrite(g_blocks[0], 1, got, out) != got) return false;
    if (got < kBlockSize) return std::ferror(in) == 0;
  }
}

#ifdef _WIN32

// Static: two UTF-16 names at a time, each as long as a command line may be.
wchar_t g_wide[2][kCommandLineUnits];

// path as the UTF-16 name Windows opens it by, in the static buffer `slot` (0 or 1); nullptr
// when it is not UTF-8.
const wchar_t* wide(const char* path, int slot) {
  wchar_t* name = g_wide[slot];
  return windows_path(path, name, kCommandLineUnits) == kNoFit ? nullptr : name;
}

#endif

}  // namespace

#ifdef _WIN32

std::FILE* create_new_file(const char* path) {
  const wchar_t* name = wide(path, 0);
  if (name == nullptr) return nullptr;
  HANDLE handle = CreateFileW(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY | _O_WRONLY);
  if (fd < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, "wb");
  if (file == nullptr) (void)_close(fd);
  return file;
}

#else

std::FILE* create_new_file(const char* path) {
  constexpr mode_t kNewFileMode = 0666;
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) (void)::close(fd);
  return file;
}

#endif

#ifdef _WIN32

PathKind path_kind(const char* path) {
  const wchar_t* name = wide(path, 0);
  const DWORD attributes = name != nullptr ? GetFileAttributesW(name) : INVALID_FILE_ATTRIBUTES;
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::kAbsent;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return PathKind::kOther;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return PathKind::kDirectory;
  return PathKind::kRegular;
}

bool remove_file(const char* path) {
  const wchar_t* name = wide(path, 0);
  return name != nullptr && DeleteFileW(name) != 0;
}

bool keep_file_as(const char* path, const char* kept) {
  const wchar_t* from = wide(path, 0);
  const wchar_t* to = wide(kept, 1);
  if (from == nullptr || to == nullptr) return false;
  if (CreateHardLinkW(to, from, nullptr) != 0) return true;
  const DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return false;
  return copy_to_new_file(path, kept, true);
}

bool replace_file(const char* from, const char* to) {
  const wchar_t* source = wide(from, 0);
  const wchar_t* target = wide(to, 1);
  return source != nullptr && target != nullptr &&
         MoveFileExW(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool can_be_replaced(const char* path) {
  const wchar_t* name = wide(path, 0);
  if (name == nullptr) return false;
  // Replacing a file deletes its old name: asking for that right fails as the replacement would.
  HANDLE handle = CreateFileW(name, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  CloseHandle(handle);
  return true;
}

namespace {

// Opens the existing file called name for writing, sharing it with every other opener;
// INVALID_HANDLE_VALUE when that fails (GetLastError says why).
HANDLE open_for_writing(const wchar_t* name) {
  return CreateFileW(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

bool held_open_elsewhere(const char* path) {
  const wchar_t* name = wide(path, 0);
  if (name == nullptr) return false;
  HANDLE handle = open_for_writing(name);
  if (handle != INVALID_HANDLE_VALUE) {
    CloseHandle(handle);
    return false;
  }
  const DWORD error = GetLastError();
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

bool close_written_file(std::FILE* file, bool sync) {
  bool ok = std::fflush(file) == 0 && std::ferror(file) == 0;
  if (sync) ok = _commit(_fileno(file)) == 0 && ok;
  return std::fclose(file) == 0 && ok;
}

bool sync_file(const char* path) {
  const wchar_t* name = wide(path, 0);
  if (name == nullptr) return false;
  HANDLE handle = open_for_writing(name);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool ok = FlushFileBuffers(handle) != 0;
  return CloseHandle(handle) != 0 && ok;
}

void sync_folder_of(const char* /*path*/) {
  // The replacing move is made with MOVEFILE_WRITE_THROUGH: nothing is left to sync.
}

void copy_permissions(const char* /*path*/, std::FILE* /*file*/) {
  // A new file takes the permissions of its folder, as the earlier script did.
}

uint32_t highest_kept_set(const char* const* script_paths, size_t count) {
  if (count == 0) return 0;
  char folder[kFolderPathSize];
  folder_of(script_paths[0], folder);
  std::strncat(folder, "*", kFolderPathSize - std::strlen(folder) - 1);
  const wchar_t* pattern = wide(folder, 0);
  if (pattern == nullptr) return 0;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern, &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  uint32_t highest = 0;
  // A file name has at most MAX_PATH units, each at most three bytes.
  char name[3 * MAX_PATH + 1];
  do {
    if (utf16_to_utf8(found.cFileName, name, sizeof name) == kNoFit) continue;
    for (size_t i = 0; i < count; ++i) {
      const uint32_t n = kept_set_number(script_paths[i], name);
      if (n > highest) highest = n;
    }
  } while (FindNextFileW(search, &found) != 0);
  FindClose(search);
  return highest;
}

bool mark_read_only(const char* path) {
  const wchar_t* name = wide(path, 0);
  if (name == nullptr) return false;
  const DWORD attributes = GetFileAttributesW(name);
  return attributes != INVALID_FILE_ATTRIBUTES &&
         SetFileAttributesW(name, attributes | FILE_ATTRIBUTE_READONLY) != 0;
}

void allow_replacing(const char* path) {
  const wchar_t* name = wide(path, 0);
  if (name == nullptr) return;
  const DWORD attributes = GetFileAttributesW(name);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0) return;
  // When this fails, the replacement fails and says so.
  (void)SetFileAttributesW(name, attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
}

namespace {

// Copies with the system's own call when the copy need not be synced: a copy that must reach the
// disk goes the portable way, which commits it (a copy of a read-only file could not be opened to
// flush it). False when that failed or was not tried (nothing is left at to then).
bool system_copy(const char* from, const char* to, bool sync) {
  if (sync) return false;
  const wchar_t* source = wide(from, 0);
  const wchar_t* target = wide(to, 1);
  return source != nullptr && target != nullptr && CopyFileW(source, target, TRUE) != 0;
}

}  // namespace

#else

PathKind path_kind(const char* path) {
  struct stat status;
  if (::lstat(path, &status) != 0) return PathKind::kAbsent;
  if (S_ISREG(status.st_mode)) return PathKind::kRegular;
  if (S_ISDIR(status.st_mode)) return PathKind::kDirectory;
  return PathKind::kOther;
}

bool remove_file(const char* path) {
  return ::unlink(path) == 0;
}

bool keep_file_as(const char* path, const char* kept) {
  if (::link(path, kept) == 0) return true;
  if (errno == EEXIST) return false;
  // A file system without hard links (FAT on a memory stick) gets a copy.
  return copy_to_new_file(path, kept, true);
}

bool replace_file(const char* from, const char* to) {
  return std::rename(from, to) == 0;
}

bool can_be_replaced(const char* /*path*/) {
  // Renaming over a file depends on its folder alone.
  return true;
}

bool held_open_elsewhere(const char* /*path*/) {
  // Opening a file does not depend on who else has it open.
  return false;
}

bool close_written_file(std::FILE* file, bool sync) {
  bool ok = std::fflush(file) == 0 && std::ferror(file) == 0;
  if (sync) ok = ::fsync(::fileno(file)) == 0 && ok;
  return std::fclose(file) == 0 && ok;
}

bool sync_file(const char* path) {
  // A descriptor for reading syncs the file as well, whatever the permissions it was given.
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

void sync_folder_of(const char* path) {
  char folder[kFolderPathSize];
  folder_of(path, folder);
  const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // Some file systems cannot sync a folder; the names are then as safe as the system makes them.
  (void)::fsync(fd);
  (void)::close(fd);
}

void copy_permissions(const char* path, std::FILE* file) {
  constexpr mode_t kPermissionBits = 07777;
  struct stat status;
  // The new file keeps the permissions it was made with when the earlier one's cannot be read.
  if (::stat(path, &status) == 0) (void)::fchmod(::fileno(file), status.st_mode & kPermissionBits);
}

uint32_t highest_kept_set(const char* const* script_paths, size_t count) {
  if (count == 0) return 0;
  char folder[kFolderPathSize];
  folder_of(script_paths[0], folder);
  DIR* dir = ::opendir(folder);
  if (dir == nullptr) return 0;
  uint32_t highest = 0;
  while (const dirent* entry = ::readdir(dir)) {
    for (size_t i = 0; i < count; ++i) {
      const uint32_t n = kept_set_number(script_paths[i], entry->d_name);
      if (n > highest) highest = n;
    }
  }
  (void)::closedir(dir);
  return highest;
}

bool mark_read_only(const char* path) {
  constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;
  struct stat status;
  return ::stat(path, &status) == 0 && ::chmod(path, status.st_mode & ~kWriteBits & 07777) == 0;
}

void allow_replacing(const char* /*path*/) {
  // Renaming over a file depends on its folder alone.
}

namespace {

// Copies with the system's own call, which may share the bytes on the disk, and syncs the copy
// when sync; false when that failed or the system has no such call (nothing is left at to then).
bool system_copy(const char* from, const char* to, bool sync) {
#ifdef __linux__
  const int in = ::open(from, O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat status;
  if (::fstat(in, &status) != 0) {
    (void)::close(in);
    return false;
  }
  constexpr mode_t kNewFileMode = 0666;
  const int out = ::open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
  if (out < 0) {
    (void)::close(in);
    return false;
  }
  bool ok = ::fchmod(out, status.st_mode & 07777) == 0;
  off_t left = status.st_size;
  while (ok && left > 0) {
    const ssize_t copied =
        ::copy_file_range(in, nullptr, out, nullptr, static_cast<size_t>(left), 0);
    if (copied <= 0) {
      ok = false;
      break;
    }
    left -= copied;
  }
  if (sync) ok = ::fsync(out) == 0 && ok;
  ok = ::close(out) == 0 && ok;
  (void)::close(in);
  if (!ok) (void)::unlink(to);
  return ok;
#else
  (void)from;
  (void)to;
  (void)sync;
  return false;
#endif
}

}  // namespace

#endif

bool append_file(const char* from, const char* path) {
  std::FILE* in = open_file(from, "rb");
  if (in == nullptr) return false;
  std::FILE* out = open_file(path, "ab");
  if (out == nullptr) {
    (void)std::fclose(in);
    return false;
  }
  bool ok = copy_bytes(in, out);
  ok = close_written_file(out, true) && ok;
  // The source was only read: closing it cannot lose anything.
  (void)std::fclose(in);
  return ok;
}

bool copy_to_new_file(const char* from, const char* to, bool sync) {
  if (system_copy(from, to, sync)) return true;
  std::FILE* in = open_file(from, "rb");
  if (in == nullptr) return false;
  std::FILE* out = create_new_file(to);
  if (out == nullptr) {
    (void)std::fclose(in);
    return false;
  }
  copy_permissions(from, out);
  bool ok = copy_bytes(in, out);
  ok = close_written_file(out, sync) && ok;
  // The source was only read: closing it cannot lose anything.
  (void)std::fclose(in);
  if (!ok) (void)remove_file(to);
  return ok;
}

bool same_bytes(const char* a, const char* b) {
  std::FILE* first = open_file(a, "rb");
  std::FILE* second = open_file(b, "rb");
  bool same = first != nullptr && second != nullptr;
  while (same) {
    const size_t got = std::fread(g_blocks[0], 1, kBlockSize, first);
    same = std::fread(g_blocks[1], 1, kBlockSize, second) == got &&
           std::memcmp(g_blocks[0], g_blocks[1], got) == 0;
    if (got < kBlockSize) {
      same = same && std::ferror(first) == 0 && std::ferror(second) == 0;
      break;
    }
  }
  // Both were only read: closing them cannot lose anything.
  if (first != nullptr) (void)std::fclose(first);
  if (second != nullptr) (void)std::fclose(second);
  return same;
}

}  // namespace quorin
