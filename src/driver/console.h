// The process's console: its streams pass bytes unchanged to a file or a pipe and show text as
// written in a Windows console window, and on Windows a program can tell whether its console window
// is its own, made for it when Explorer started it and closed when it ends, so that it waits for a
// key before its words vanish.
#pragma once

#include <cstdio>

#include "driver/console_text.h"
#include "io/byte_io.h"
#include "io/file_io.h"

namespace quorin {

// Standard output or standard error as the tool writes to them. Into a file or a pipe the bytes
// go unchanged, each write flushed at once, so that the console lines appear whole and in order.
// In a Windows console window the UTF-8 text is shown through the console's wide call, wrapped to
// the window (console_text.h), so that every name and table text shows as written whatever the
// window's code page.
class ConsoleSink final : public ByteSink, private ConsoleOut {
 public:
  explicit ConsoleSink(std::FILE* stream);
  ConsoleSink(const ConsoleSink&) = delete;
  ConsoleSink& operator=(const ConsoleSink&) = delete;
  bool write(const uint8_t* data, size_t n) override;

 private:
  bool show(const ConsoleUnit* units, size_t n) override;

  FileSink file_;
  void* window_ = nullptr;  // the console's handle when the stream is a console window
  ConsoleText text_{};
};

inline constexpr char kPressAnyKey[] = "\nPress any key to close this window.";

// Makes standard output and standard error pass bytes unchanged (Windows: binary mode), so that
// every line break stays the CR LF the tool writes.
void use_binary_console();
// True on Windows when this process is the only one in its console window, which takes keys:
// started from Explorer, which closes the window when the program ends. False from a Command
// Prompt or a script (the window has other processes, or there is none), and elsewhere.
bool has_own_console();
// Writes kPressAnyKey to out and waits for a key from the console.
void wait_for_key(ByteSink& out);
// In a console window of its own (has_own_console), which closes when the program ends: writes
// `how_to_use` to out first when `explain`, then waits for a key. Elsewhere does nothing.
void end_in_own_window(ByteSink& out, bool explain, const char* how_to_use);
// Runs a program's entry point run; in a console window of its own it then ends as
// end_in_own_window does, explaining itself when was_told_enough says its arguments were not a
// whole command. Returns what run returns.
int run_in_any_window(int argc, const char* const* argv, int (*run)(int, const char* const*),
                      bool (*was_told_enough)(int, const char* const*), const char* how_to_use);

}  // namespace quorin
