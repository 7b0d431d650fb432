// dump-rom.exe, the drop target of the Windows archive: a ROM file dropped onto it in Explorer is
// dumped in the program's own folder, whatever folder it was started from, with the console lines
// as they come and a summary in plain words; in a window of its own it then waits for a key. It
// refuses, before anything is written, a drop of no file, of several files, of a folder, and of a
// file that is no Game Boy ROM of the game's size (rom_check.h), named as what it seems to be (or
// as one of its own tables or scripts, in its table\ or text\ folders); and it refuses to run
// from a folder Windows made while it shows the ZIP archive, which has no text\ folder.
#pragma once

namespace quorin {

struct ToolContext;

// The exit status of a drop that was refused.
inline constexpr int kDropRefused = 1;

// Runs the drop target with the dump's context ctx on its UTF-8 arguments (argv[1] the dropped
// file); returns the exit status: the dump's (0 or -1), or kDropRefused.
int run_drop_target(ToolContext& ctx, int argc, const char* const* argv);

}  // namespace quorin
