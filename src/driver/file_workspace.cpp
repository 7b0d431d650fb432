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

namespace {

// What a file the tool writes beside another starts with: a script's or a base's header, or a
// section of a review list. A leftover by that name is the tool's own when its bytes begin so (or
// it is empty): only then is it removed.
constexpr const char* kOwnStarts[] = {"#VAR(Table, TABLE)\r\n", "=== UPDATE_TEXT ",
                                      "\r\n=== UPDATE_TEXT "};

bool is_own_leftover(const char* path) {
  std::FILE* file = open_file(path, "rb");
  if (file == nullptr) return false;
  char start[32];
  const size_t got = std::fread(start, 1, sizeof start, file);
  const bool failed = std::ferror(file) != 0;
  // It was only read: closing it cannot lose anything.
  (void)std::fclose(file);
  if (failed) return false;
  if (got == 0) return true;
  for (const char* own : kOwnStarts) {
    const size_t n = std::strlen(own);
    if (std::memcmp(start, own, got < n ? got : n) == 0) return true;
  }
  return false;
}

// Starts a new file beside path: its name, in beside, is path followed by ".quorin-dump-new" (and a
// digit, when a file of somebody else's has that name). False when the folder takes none.
bool start_new_file(const char* path, char (&beside)[kFilePathSize], std::FILE** file) {
  // What a stopped run left goes first, when it is provably the tool's own; a file of somebody
  // else's by that name stays, and the next name is tried.
  constexpr char kLastAttempt = '9';
  for (char attempt = '1'; attempt <= kLastAttempt; ++attempt) {
    if (!new_file_path(path, beside, sizeof beside - 1)) return false;
    if (attempt > '1') {
      const size_t n = std::strlen(beside);
      beside[n] = attempt;
      beside[n + 1] = '\0';
    }
    const PathKind kind = path_kind(beside);
    if (kind == PathKind::kRegular && is_own_leftover(beside)) (void)remove_file(beside);
    if (kind != PathKind::kAbsent && path_kind(beside) != PathKind::kAbsent) continue;
    *file = create_new_file(beside);
    return *file != nullptr;
  }
  return false;
}

}  // namespace

FileWorkspace::FileWorkspace(TextBlocks& blocks) {
  for (size_t slot = 0; slot < kTextSlots; ++slot)
    texts_[slot].through = BlockText(blocks.open[slot]);
  for (size_t slot = 0; slot < kNewSlots; ++slot)
    new_[slot].through = BlockText(blocks.fresh[slot]);
}

FileWorkspace::~FileWorkspace() {
  close_table();
  for (size_t slot = 0; slot < kNewSlots; ++slot)
    drop_new(static_cast<NewSlot>(slot));
  for (size_t slot = 0; slot < kTextSlots; ++slot)
    close_text(static_cast<TextSlot>(slot));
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

TextFile* FileWorkspace::open_text(TextSlot slot, const char* path, bool* unreadable) {
  close_text(slot);
  *unreadable = false;
  const PathKind kind = path_kind(path);
  if (kind == PathKind::kAbsent || kind == PathKind::kDirectory) return nullptr;
  int error = 0;
  std::FILE* file = open_readable_file(path, &error);
  if (file == nullptr) {
    *unreadable = error != ENOENT;
    return nullptr;
  }
  texts_[slot].file = file;
  texts_[slot].reader = FileText(file);
  texts_[slot].through.attach(&texts_[slot].reader);
  return &texts_[slot].through;
}

void FileWorkspace::close_text(TextSlot slot) {
  // Texts are only read: closing them cannot lose anything.
  if (texts_[slot].file != nullptr) (void)std::fclose(texts_[slot].file);
  texts_[slot].file = nullptr;
  texts_[slot].through.attach(nullptr);
}

bool FileWorkspace::start_beside(NewFile& file, const char* path) {
  return start_new_file(path, file.beside, &file.file);
}

ByteSink* FileWorkspace::create_new(NewSlot slot, const char* path) {
  drop_new(slot);
  NewFile& file = new_[slot];
  const size_t length = std::strlen(path);
  if (length >= sizeof file.path) return nullptr;
  std::memcpy(file.path, path, length + 1);
  const PathKind kind = path_kind(path);
  if (kind == PathKind::kDirectory) return nullptr;
  file.earlier = kind == PathKind::kRegular;
  if (file.earlier && slot == kScriptNew) {
    // An earlier script that cannot be written is refused now, as it always was, before its dump
    // runs. Opened for writing without being cut short, it keeps its bytes. (A base is the tool's
    // own and is replaced whatever its mark.) A script that another program holds open is no
    // folder's fault: it cannot be put in place later, and the run fails as a write that failed.
    std::FILE* probe = open_file(path, "r+b");
    if (probe == nullptr && !held_open_elsewhere(path)) return nullptr;
    // Nothing was written through it: closing it cannot lose anything.
    if (probe != nullptr) (void)std::fclose(probe);
  }
  if (kind != PathKind::kOther && start_beside(file, path)) {
    file.mode = Mode::kWriting;
    if (file.earlier && slot == kScriptNew) copy_permissions(path, file.file);
  } else if (slot == kScriptNew) {
    // A link or a device is written through as it stands, and so is a script in a folder that
    // takes no new file: there is no room to keep anything beside it.
    file.file = open_file(path, "wb");
    file.mode = Mode::kInPlace;
  }
  if (file.file == nullptr) {
    file.mode = Mode::kNone;
    return nullptr;
  }
  // The script writer already hands over large blocks.
  std::setvbuf(file.file, nullptr, _IONBF, 0);
  file.sink = FileSink(file.file, false);
  return &file.sink;
}

bool FileWorkspace::written_in_place(NewSlot slot) {
  return new_[slot].mode == Mode::kInPlace || new_[slot].mode == Mode::kPlaced;
}

bool FileWorkspace::finish_new(NewSlot slot, bool sync) {
  NewFile& file = new_[slot];
  if (file.file == nullptr) return file.mode == Mode::kFinished || file.mode == Mode::kPlaced;
  // A file written in place is where it stays; one beside its path is synced only if it is put in
  // place.
  const bool in_place = file.mode == Mode::kInPlace;
  const bool ok = close_written_file(file.file, sync && in_place);
  file.file = nullptr;
  file.mode = in_place ? Mode::kPlaced : Mode::kFinished;
  file.sync_due = sync && !in_place;
  return ok;
}

TextFile* FileWorkspace::read_new(NewSlot slot) {
  NewFile& file = new_[slot];
  close_reader(file);
  if (file.mode != Mode::kFinished && file.mode != Mode::kPlaced) return nullptr;
  file.read_file = open_file(file.mode == Mode::kFinished ? file.beside : file.path, "rb");
  if (file.read_file == nullptr) return nullptr;
  file.reader = FileText(file.read_file);
  file.through.attach(&file.reader);
  return &file.through;
}

void FileWorkspace::close_reader(NewFile& file) {
  // It was only read: closing it cannot lose anything.
  if (file.read_file != nullptr) (void)std::fclose(file.read_file);
  file.read_file = nullptr;
  file.through.attach(nullptr);
}

bool FileWorkspace::new_same_as(NewSlot slot, const char* path) {
  const NewFile& file = new_[slot];
  return file.mode == Mode::kFinished && same_bytes(file.beside, path);
}

bool FileWorkspace::copy_new(NewSlot from, NewSlot to, const char* path) {
  drop_new(to);
  const NewFile& source = new_[from];
  NewFile& target = new_[to];
  const size_t length = std::strlen(path);
  if (source.mode != Mode::kFinished || length >= sizeof target.path) return false;
  std::memcpy(target.path, path, length + 1);
  target.earlier = path_kind(path) == PathKind::kRegular;
  // The name is taken as a new file would take it; the copy then writes a file of its own there.
  std::FILE* taken = nullptr;
  if (!start_new_file(path, target.beside, &taken)) return false;
  (void)std::fclose(taken);
  (void)remove_file(target.beside);
  // Its bytes reach the disk before they take an earlier file's place, as a new file's do.
  if (!copy_to_new_file(source.beside, target.beside, false)) return false;
  target.mode = Mode::kFinished;
  target.sync_due = target.earlier;
  return true;
}

bool FileWorkspace::put_in_place(NewSlot slot, bool read_only) {
  NewFile& file = new_[slot];
  close_reader(file);
  if (file.mode == Mode::kPlaced) {
    file.mode = Mode::kNone;
    return true;
  }
  if (file.mode != Mode::kFinished) return false;
  // A script another program holds open may not be replaceable (Windows).
  bool ok = !file.earlier || can_be_replaced(file.path);
  // Its bytes reach the disk before they take the earlier file's place.
  if (ok && file.sync_due) ok = sync_file(file.beside);
  file.sync_due = false;
  if (ok && read_only) ok = mark_read_only(file.beside);
  if (ok && file.earlier) allow_replacing(file.path);
  ok = ok && replace_file(file.beside, file.path);
  if (!ok) {
    (void)remove_file(file.beside);
    file.mode = Mode::kNone;
    return false;
  }
  if (file.earlier) sync_folder_of(file.path);
  file.mode = Mode::kNone;
  return true;
}

bool FileWorkspace::append_new(NewSlot slot, const char* path) {
  NewFile& file = new_[slot];
  close_reader(file);
  if (file.mode != Mode::kFinished || !append_file(file.beside, path)) return false;
  (void)remove_file(file.beside);
  file.mode = Mode::kNone;
  return true;
}

void FileWorkspace::drop_new(NewSlot slot) {
  NewFile& file = new_[slot];
  close_reader(file);
  // The file is given up: what reached it no longer matters.
  if (file.file != nullptr) (void)std::fclose(file.file);
  file.file = nullptr;
  if (file.mode == Mode::kWriting || file.mode == Mode::kFinished) (void)remove_file(file.beside);
  file.mode = Mode::kNone;
  file.sync_due = false;
}

PathKind FileWorkspace::kind_of(const char* path) {
  return path_kind(path);
}

bool FileWorkspace::same_files(const char* a, const char* b) {
  return same_bytes(a, b);
}

bool FileWorkspace::keep_as(const char* path, const char* kept) {
  // A file is kept because it is about to be replaced. One that another program holds open
  // without allowing that gets no second name, which could not be taken back while it is held.
  return can_be_replaced(path) && keep_file_as(path, kept);
}

uint32_t FileWorkspace::highest_kept_set(const char* const* script_paths, size_t count) {
  return quorin::highest_kept_set(script_paths, count);
}

bool FileWorkspace::remove(const char* path) {
  return remove_file(path);
}

}  // namespace quorin
