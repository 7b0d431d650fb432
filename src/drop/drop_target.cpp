#include "drop/drop_target.h"

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <iterator>

#include "driver/command_line.h"
#include "driver/console.h"
#include "driver/file_ops.h"
#include "driver/file_workspace.h"
#include "driver/job.h"
#include "driver/placement.h"
#include "driver/run_summary.h"
#include "driver/table_findings.h"
#include "driver/unicode_names.h"
#include "driver/version.h"
#include "driver/windows_api.h"
#include "io/file_io.h"
#include "io/text_line.h"
#include "rom/rom_check.h"

namespace quorin {

namespace {

constexpr char kUsage[] =
    "dump-rom.exe, quorin-dump " QUORIN_VERSION_TEXT
    "\n"
    "\n"
    "dump-rom.exe dumps the text of a Quorin ROM into text\\script.txt and\n"
    "text\\script_intro.txt, in the folder that holds dump-rom.exe, through the tables\n"
    "table\\table_dump.txt and table\\table_intro.txt there. When text\\ holds your\n"
    "translation of an earlier dump, it is carried into the new scripts.\n"
    "\n"
    "To use it, drag the ROM file (the game's .gb file) onto dump-rom.exe in Explorer.\n";

constexpr SummaryNames kNames{"text\\script.txt",
                              "text\\script_intro.txt",
                              "table\\table_dump.txt",
                              "table\\table_intro.txt",
                              "text\\",
                              "written"};

// What the summary asks of the user, in the words of the drop target's folder.
constexpr const char* kCheckTable = "Drop it onto quorin-table-check.exe for the whole list.";
constexpr const char* kCommandPrompt =
    "in a Command Prompt opened in this folder, run quorin-dump.exe";
constexpr const char* kRunAgain = "drop the ROM onto dump-rom.exe again";
constexpr const char* kUpgradeGuide = "\"Upgrading from 1.0.0 or 1.1.0\" in README.md";

// The checker's findings in the tables the dump used: megabytes, in static storage.
TableFindingsContext g_table_check;
TableFindings g_table_findings[kJobCount];

// The folders of its own that hold no ROM.
constexpr const wchar_t* kOwnFolders[] = {L"table", L"text"};

// What the drop target says is put together here and written whole.
constexpr size_t kSayingSize = 4 * 1024 + 3 * kCommandLineUnits;
Text<kSayingSize> g_saying;

void say(const char* text) {
  line_text(g_saying, text);
}

// Appends a UTF-16 name as UTF-8.
void say_name(const wchar_t* name) {
  static char utf8[3 * kCommandLineUnits];
  if (utf16_to_utf8(name, utf8, sizeof utf8) != kNoFit) say(utf8);
}

// Writes what was put together to out and starts afresh.
void send(ByteSink& out) {
  // The console is what is said: nothing is left to tell of a console that fails.
  (void)send_line(out, g_saying);
  g_saying.length = 0;
}

// Static: paths may be as long as a command line.
wchar_t g_dropped[kCommandLineUnits];  // the dropped file's full path
wchar_t g_folder[kCommandLineUnits];   // the program's own folder
wchar_t g_scratch[kCommandLineUnits];
char g_dropped_utf8[3 * kCommandLineUnits];

// Where the file system keeps a folder: the same folder gives the same identity by any name.
struct Identity {
  DWORD volume;
  DWORD high;
  DWORD low;
};

// The identity of the folder at path; false when it cannot be told.
bool identity_of(const wchar_t* path, Identity& identity) {
  HANDLE handle = CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  identity = Identity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
  return known;
}

// True when the dropped file lies in one of the program's own folders table\ and text\ (the
// working directory is the program's folder by now).
bool in_own_folder(const wchar_t* dropped) {
  std::wcscpy(g_scratch, dropped);
  wchar_t* last = std::wcsrchr(g_scratch, L'\\');
  if (last == nullptr) return false;
  // The folder that holds the file; a drive's root keeps its backslash.
  last[last == g_scratch + 2 ? 1 : 0] = L'\0';
  Identity holder;
  if (!identity_of(g_scratch, holder)) return false;
  for (const wchar_t* folder : kOwnFolders) {
    Identity own;
    if (identity_of(folder, own) && own.volume == holder.volume && own.high == holder.high &&
        own.low == holder.low)
      return true;
  }
  return false;
}

// What the drop target says of a dropped file that is no ROM of the game, by what it seems to be:
// the words before its path, and what to do.
struct NotARom {
  FileKind kind;
  const char* what;
  const char* advice;
};
constexpr NotARom kNotARom[] = {
    {FileKind::kEmpty, "The dropped file is empty (0 bytes), not a Game Boy ROM: ",
     "A download or a copy may not have finished. Drop the game's ROM file (its .gb file)."},
    {FileKind::kArchive,
     "The dropped file is a ZIP archive (or another compressed archive), not a Game Boy ROM: ",
     "Unpack it first (a ZIP: right-click it, Extract All), then drop the .gb file it holds onto "
     "dump-rom.exe."},
    {FileKind::kPicture, "The dropped file is a picture, not a Game Boy ROM: ",
     "Drop the game's ROM file (its .gb file) onto dump-rom.exe."},
    {FileKind::kScript, "The dropped file is a script, not a Game Boy ROM: ",
     "dump-rom.exe writes the scripts; drop the game's ROM file (its .gb file) onto it."},
    {FileKind::kRichText,
     "The dropped file is a rich-text document (RTF: a table saved as rich text, perhaps), not a "
     "Game Boy ROM: ",
     "Drop the game's ROM file (its .gb file) onto dump-rom.exe. A table must be saved as plain "
     "text; check it by dropping it onto quorin-table-check.exe."},
    {FileKind::kText, "The dropped file is a text file (a table, perhaps), not a Game Boy ROM: ",
     "Drop the game's ROM file (its .gb file) onto dump-rom.exe. Tables are checked by dropping "
     "them onto quorin-table-check.exe."},
    {FileKind::kShortRom, "The dropped file is a Game Boy ROM, but too short to be this game's: ",
     "It ends before the game's last text bank does: it is another game, or a download or copy "
     "that was cut short. Drop the game's whole ROM file (its .gb file)."},
    {FileKind::kUnknown, "The dropped file is not a Game Boy ROM: ",
     "Its cartridge header fails the check every Game Boy makes when it is switched on. Drop the "
     "game's ROM file (its .gb file), unpacked and whole."},
};

// Says why nothing was written and returns the refusal's status.
int refuse(ByteSink& out, const char* why) {
  say(why);
  say("\nNothing was written.\n");
  send(out);
  return kDropRefused;
}

// The dropped file's full path into g_dropped (and as UTF-8); false when it cannot be made.
bool take_dropped(const char* path) {
  if (windows_path(path, g_scratch, kCommandLineUnits) == kNoFit) return false;
  const DWORD length = GetFullPathNameW(g_scratch, kCommandLineUnits, g_dropped, nullptr);
  return length != 0 && length < kCommandLineUnits &&
         utf16_to_utf8(g_dropped, g_dropped_utf8, sizeof g_dropped_utf8) != kNoFit;
}

// Finds the program's own folder (g_folder names it); false when it cannot be told.
bool find_own_folder() {
  const DWORD length = GetModuleFileNameW(nullptr, g_folder, kCommandLineUnits);
  if (length == 0 || length >= kCommandLineUnits) return false;
  wchar_t* last = std::wcsrchr(g_folder, L'\\');
  if (last == nullptr) return false;
  *last = L'\0';
  return true;
}

// True when the program runs from a folder that Windows made while it shows a ZIP archive
// (Explorer's "Temp1_name.zip" below the temporary folder): a folder of the path is named like a
// ZIP, and no text\ stands beside the program.
bool started_inside_zip() {
  constexpr wchar_t kZip[] = L".zip";
  constexpr size_t kZipSize = std::size(kZip) - 1;
  std::wcscpy(g_scratch, g_folder);
  std::wcscat(g_scratch, L"\\text");
  const DWORD text = GetFileAttributesW(g_scratch);
  if (text != INVALID_FILE_ATTRIBUTES && (text & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
  for (const wchar_t* end = std::wcschr(g_folder, L'\\'); end != nullptr;
       end = std::wcschr(end + 1, L'\\')) {
    if (end - g_folder >= static_cast<ptrdiff_t>(kZipSize) &&
        _wcsnicmp(end - kZipSize, kZip, kZipSize) == 0)
      return true;
  }
  const size_t length = std::wcslen(g_folder);
  return length >= kZipSize && _wcsicmp(g_folder + length - kZipSize, kZip) == 0;
}

// Makes the program's own folder the working directory; false when it cannot.
bool enter_own_folder() {
  return SetCurrentDirectoryW(g_folder) != 0;
}

// The dropped file is opened as rom: what it is, from its first bytes and its size.
FileKind kind_of_rom(std::FILE* rom) {
  FileRom file(rom);
  static uint8_t head[kFileHeadSize];
  const uint64_t size = file.size();
  const size_t n = file.read_at(0, head, sizeof head);
  return file_kind(head, n, size);
}

// Says that the dropped file is no ROM of the game and what to do; returns the refusal's status.
int refuse_kind(ByteSink& out, FileKind kind) {
  for (const NotARom& not_a_rom : kNotARom) {
    if (not_a_rom.kind != kind) continue;
    say(not_a_rom.what);
    say_name(g_dropped);
    say("\n");
    return refuse(out, not_a_rom.advice);
  }
  return refuse(out, "The dropped file is not a Game Boy ROM.");
}

int drop(ToolContext& ctx, int argc, const char* const* argv, ByteSink& console, ByteSink& errors) {
  if (!find_own_folder())
    return refuse(console, "dump-rom.exe cannot tell which folder it was started from.");
  if (started_inside_zip()) {
    say("dump-rom.exe runs from a folder that Windows made while it shows the ZIP archive, not "
        "from the unpacked folder, and its text\\ folder is not there: ");
    say_name(g_folder);
    return refuse(console,
                  "\nUnpack the ZIP first (right-click it, Extract All), then drop the ROM onto "
                  "dump-rom.exe in the unpacked folder.");
  }
  if (argc < 2) {
    say(kUsage);
    send(console);
    return kDropRefused;
  }
  if (argc > 2) {
    return refuse(console,
                  "More than one file was dropped onto dump-rom.exe. Drop one ROM file at a "
                  "time: each dump writes the same two scripts.");
  }
  if (!take_dropped(argv[1]))
    return refuse(console, "dump-rom.exe cannot tell which file was dropped onto it.");
  if (path_kind(g_dropped_utf8) == PathKind::kDirectory) {
    say("A folder was dropped onto dump-rom.exe: ");
    say_name(g_dropped);
    return refuse(console, "\nDrop the ROM file itself (the game's .gb file), not its folder.");
  }
  if (!enter_own_folder()) {
    say("dump-rom.exe cannot work in its own folder: ");
    say_name(g_folder);
    return refuse(console, "\nMove the unpacked folder to a place you may write in.");
  }
  std::FILE* rom = open_rom_file(g_dropped_utf8);
  if (rom == nullptr) {
    const int status = report_fatal(errors, Fatal::kNoRomFile);
    say("Nothing was written: the dropped file cannot be read: ");
    say_name(g_dropped);
    say("\nIs it still being downloaded or copied, or open in another program?\n");
    send(console);
    return status;
  }
  // Only a ROM of the game is dumped, wherever it lies, its own folders too; anything else is
  // named before anything is written.
  const FileKind kind = kind_of_rom(rom);
  if (kind != FileKind::kRom) {
    // It was only read: closing it cannot lose anything.
    (void)std::fclose(rom);
    if (in_own_folder(g_dropped)) {
      say("The dropped file is one of dump-rom.exe's own tables or scripts, not a ROM: ");
      say_name(g_dropped);
      return refuse(console,
                    "\nDrop the game's ROM file (its .gb file) onto dump-rom.exe instead. Tables "
                    "are checked by dropping them onto quorin-table-check.exe.");
    }
    return refuse_kind(console, kind);
  }
  // A translation beside its base is carried into the new dump; anything else is dumped afresh.
  Command command = Command::kDumpText;
  {
    FileWorkspace folder(ctx.blocks);
    if (holds_translation(folder)) command = Command::kUpdateText;
  }
  const RunReport report = run_on_rom_file(ctx, command, 0, rom, console, errors);
  // The summary stands apart from the console lines, which end without a line break.
  say("\n\n");
  send(console);
  SummaryExtras extras{{nullptr, nullptr}, kCheckTable,       kCommandPrompt, kRunAgain,
                       kUpgradeGuide,      &ctx.check.digest, nullptr};
  if (report.fatal == Fatal::kNone) {
    // Each table the dump read is checked: an entry it lost shows in the scripts.
    for (size_t i = 0; i < kJobCount; ++i) {
      if (report.table_missing[i]) continue;
      find_table_errors(g_table_check, kJobTables[i], g_table_findings[i]);
      extras.tables[i] = &g_table_findings[i];
    }
  }
  (void)write_run_summary(report, kNames, console, &extras);
  say("The folders table\\ and text\\ are those in ");
  say_name(g_folder);
  say("\n");
  send(console);
  return exit_status(report);
}

}  // namespace

int run_drop_target(ToolContext& ctx, int argc, const char* const* argv) {
  use_binary_console();
  ConsoleSink console(stdout);
  ConsoleSink errors(stderr);
  const int status = drop(ctx, argc, argv, console, errors);
  end_in_own_window(console, false, "");
  return status;
}

}  // namespace quorin
