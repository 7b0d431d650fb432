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
  FileSink console(stdout, true);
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
