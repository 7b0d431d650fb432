#include "driver/console.h"

#include <cstdio>

#include "io/file_io.h"
#include "io/text_line.h"

#ifdef _WIN32
#include <conio.h>
#include <fcntl.h>
#include <io.h>

#include "driver/windows_api.h"
#endif

namespace quorin {

ConsoleSink::ConsoleSink(std::FILE* stream) : file_(stream, true) {
  unsigned width = 0;
  unsigned column = 0;
#ifdef _WIN32
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0 &&
      GetConsoleScreenBufferInfo(handle, &info) != 0) {
    // What the stream holds goes out before the window is written to directly.
    (void)std::fflush(stream);
    window_ = handle;
    width = static_cast<unsigned>(info.dwSize.X);
    column = static_cast<unsigned>(info.dwCursorPosition.X);
  }
#endif
  console_text_begin(text_, *this, width, column);
}

bool ConsoleSink::write(const uint8_t* data, size_t n) {
  // Only Windows tells a console window apart.
  if (window_ == nullptr) return file_.write(data, n);
#ifdef _WIN32
  // Another stream or program may have written to the window since.
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(window_, &info) != 0)
    console_text_at(text_, static_cast<unsigned>(info.dwCursorPosition.X));
#endif
  return console_text_write(text_, data, n);
}

bool ConsoleSink::show(const ConsoleUnit* units, size_t n) {
#ifdef _WIN32
  static_assert(sizeof(wchar_t) == sizeof(ConsoleUnit));
  wchar_t wide[kConsoleChunk];
  for (size_t i = 0; i < n; ++i)
    wide[i] = static_cast<wchar_t>(units[i]);
  DWORD shown = 0;
  return WriteConsoleW(window_, wide, static_cast<DWORD>(n), &shown, nullptr) != 0 && shown == n;
#else
  // Only a console window is shown to.
  (void)units;
  return n == 0;
#endif
}

void use_binary_console() {
#ifdef _WIN32
  (void)_setmode(_fileno(stdout), _O_BINARY);
  (void)_setmode(_fileno(stderr), _O_BINARY);
#endif
}

bool has_own_console() {
#ifdef _WIN32
  // Two slots: enough to tell one process from more.
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) != 1) return false;
  // The window must take keys too, or nothing would end the wait.
  HANDLE keys = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (keys == INVALID_HANDLE_VALUE) return false;
  DWORD mode = 0;
  const bool takes_keys = GetConsoleMode(keys, &mode) != 0;
  CloseHandle(keys);
  return takes_keys;
#else
  return false;
#endif
}

void wait_for_key(ByteSink& out) {
  TextLine line{};
  line_text(line, kPressAnyKey);
  // The wait is what matters: a prompt the console cannot show changes nothing.
  (void)send_line(out, line);
#ifdef _WIN32
  (void)_getwch();
#endif
}

int run_in_any_window(int argc, const char* const* argv, int (*run)(int, const char* const*),
                      bool (*was_told_enough)(int, const char* const*), const char* how_to_use) {
  const int status = run(argc, argv);
  ConsoleSink console(stdout);
  end_in_own_window(console, !was_told_enough(argc, argv), how_to_use);
  return status;
}

void end_in_own_window(ByteSink& out, bool explain, const char* how_to_use) {
  if (!has_own_console()) return;
  if (explain) {
    TextLine line{};
    line_text(line, how_to_use);
    (void)send_line(out, line);
  }
  wait_for_key(out);
}

}  // namespace quorin
