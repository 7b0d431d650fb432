// The web page's front end: the dump and the table checker compiled to WebAssembly, with the
// page's script as the only way in and out. The script hands over the files the user chose and
// shows what comes back on the channels below; every rule, and every sentence about a rule, is
// here or below in the tool's own layers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "driver/commands.h"
#include "driver/job.h"
#include "driver/run_summary.h"

namespace quorin::web {

// A file larger than this is refused before it is read: it cannot be a ROM of the game.
inline constexpr uint64_t kMaxRomSize = uint64_t{8} << 20;
// A script that would grow past this stops the dump: the page holds every script whole until it
// is downloaded, and a ROM of the game gives far less.
inline constexpr uint64_t kMaxScriptSize = uint64_t{256} << 20;
// The findings of one table that the page shows at most; a table with more stops its check.
inline constexpr uint64_t kMaxFindingsSize = uint64_t{4} << 20;
// Room for a file's name as UTF-8, its terminating zero included.
inline constexpr size_t kNameSize = 1024;

// What a chosen file is to the dump. The page's script uses the same numbers.
enum Role : int {
  kRomRole = 0,
  kDumpTableRole = 1,
  kIntroTableRole = 2,
};
inline constexpr int kRoleCount = 3;

// Where the module's output goes in the page. The page's script uses the same numbers.
enum Channel : int {
  kConsoleChannel = 0,   // the tool's standard output: progress lines and faults
  kErrorsChannel = 1,    // the tool's standard error: the fatal error of a run
  kFindingsChannel = 4,  // the table checker's findings
  kSummaryChannel = 5,   // the run in plain words
  kNoticeChannel = 6,    // the front end's own sentences: a file refused, a dump stopped
};

// What quorin_run returns besides the tool's exit status (0, 1 or -1).
inline constexpr int kDumpStopped = 1;
inline constexpr int kDumpRefused = 2;  // the ROM is no ROM: nothing was dumped

// The last part of a path, after its last '/'.
constexpr const char* file_name_of(const char* path) {
  const char* name = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '/') name = p + 1;
  }
  return name;
}

// The page names the tool's files by their names: the scripts are downloads, the tables whatever
// files the user chose for them; the other files of text/ by their place there, which is where
// they go. A script the page made is ready, not yet saved.
inline constexpr SummaryNames kPageNames = {
    file_name_of(kMainScriptPath),
    file_name_of(kIntroScriptPath),
    file_name_of(kDumpTablePath),
    file_name_of(kIntroTablePath),
    "text/",
    "ready",
};

// The page's words for what a summary asks of its user (the table checker's findings, the command
// line); its own checks are added per run.
inline constexpr SummaryExtras kPageExtras = {
    {nullptr, nullptr},
    "Its findings are shown under \"2. The tables checked\" above.",
    "on the command line, run quorin-dump",
    "press Dump again",
    "the README",
    nullptr,
    nullptr,
};

// The page's words for a run of command: what to press to run it again.
constexpr SummaryExtras page_extras(Command command) {
  SummaryExtras extras = kPageExtras;
  if (command == Command::kUpdateText) extras.run_again = "press Update again";
  return extras;
}

// The role of a file called `name` (UTF-8): a table when it is named as the dump names the table
// (ASCII letters in any case, as on Windows), else the ROM.
Role role_of_name(const char* name);

}  // namespace quorin::web

// The page's script provides these; they only move bytes. Paths are the tool's own, such as
// "text//script.txt", zero-terminated ASCII.
extern "C" {
// Hands the n bytes at data to the page on channel.
void quorin_output(int channel, const uint8_t* data, size_t n);
// Copies up to n bytes of the table chosen for role, from offset on, to dst; returns the count
// copied, 0 at its end. Never fails: the page holds the whole file.
size_t quorin_read_table(int role, double offset, uint8_t* dst, size_t n);

// The working folder, whose files the page's script holds: the files the user gave, or those of
// the folder the browser opened, and what a run writes there.
// The size of the file at path; -1 when there is none, -2 when path names a folder.
double quorin_folder_size(const char* path);
// Copies up to n bytes of the file at path, from offset on, to dst; returns the count copied, 0 at
// its end or when there is no such file.
size_t quorin_folder_read(const char* path, double offset, uint8_t* dst, size_t n);
// Makes the file at path empty (made when there is none).
void quorin_folder_create(const char* path);
// Appends the n bytes at data to the file at path.
void quorin_folder_write(const char* path, const uint8_t* data, size_t n);
// Gives the file at from the name to, in place of any file there; from is then gone.
void quorin_folder_move(const char* from, const char* to);
// Gives the file at to the bytes of the file at from, in place of any file there.
void quorin_folder_copy(const char* from, const char* to);
// Marks the file at path so that an editor warns before saving over it, where the folder can.
void quorin_folder_mark_read_only(const char* path);
// Removes the file at path, if there is one.
void quorin_folder_remove(const char* path);
// The length of the path of the folder's file number index (from 0, in no order); -1 when there is
// no such file. The path goes to dst with its terminating zero when its length is below capacity.
int quorin_folder_name(uint32_t index, char* dst, size_t capacity);
}
