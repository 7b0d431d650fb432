// Runs the built tool in a fresh temporary working directory and collects what it did.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace quorin::test {

struct ToolRun {
  int status;           // the process exit status as a POSIX caller sees it (0-255)
  std::string out;      // standard output
  std::string err;      // standard error
  std::string console;  // both streams through one pipe, in the order written
};

// How a single run of the tool is started (POSIX only; Windows runs take neither).
struct RunLimits {
  // Every file the tool writes fails to grow past this many bytes, as on a full disk (a multiple
  // of 512; 0 for no limit). Its console goes to files as well and must stay below it.
  uint64_t file_size = 0;
  // Run as a user who is not root, so that permissions hold (root passes them all).
  bool unprivileged = false;
};

// Names of files and folders are UTF-8 throughout, on every system.
class ToolDirectory {
 public:
  // A fresh directory; with a working_folder name, that folder inside a fresh directory.
  explicit ToolDirectory(const std::string& working_folder = "");
  ~ToolDirectory();
  ToolDirectory(const ToolDirectory&) = delete;
  ToolDirectory& operator=(const ToolDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes bytes to a file below the directory, creating its parent directories.
  void write_file(const std::string& relative, const std::string& bytes) const;
  void write_file(const std::string& relative, const std::vector<uint8_t>& bytes) const;
  // The bytes of a file below the directory; empty when it does not exist.
  std::string read_file(const std::string& relative) const;
  bool exists(const std::string& relative) const;
  // Removes a file or folder below the directory with all it holds, read-only files too.
  void remove(const std::string& relative) const;
  // Runs the tool here with the given arguments (each passed as one word), twice: once with its
  // streams apart and once with them together, which fills `console` too.
  ToolRun run(const std::vector<std::string>& args) const;
  // Runs the tool here once, with its streams apart (`console` stays empty): for runs that leave
  // the folder other than they found it.
  ToolRun run_once(const std::vector<std::string>& args, const RunLimits& limits = {}) const;
  // Starts the tool here with its console discarded and kills it after `delay` if it is still
  // running then; returns true when it was killed, false when it had ended.
  bool run_killed(const std::vector<std::string>& args, std::chrono::microseconds delay) const;
  // Runs the tool here the same way, its standard input read from a file below the directory.
  ToolRun run_with_input(const std::vector<std::string>& args, const std::string& input) const;
  // Runs another built program (its UTF-8 path) here the same way.
  ToolRun run_program(const char* program, const std::vector<std::string>& args) const;
  // Runs another built program (its UTF-8 path) here once, as run_once does.
  ToolRun run_program_once(const std::string& program, const std::vector<std::string>& args,
                           const RunLimits& limits = {}) const;

 private:
  ToolRun run_program(const char* program, const std::vector<std::string>& args,
                      const std::filesystem::path& input) const;
  // The capture files of one run: standard output, standard error, both together.
  std::filesystem::path capture(const char* stream) const;
  // Runs what start starts with the capture files, once with the streams apart and once together,
  // and checks that both runs end alike.
  template <class Start>
  ToolRun run_twice(const Start& start) const;

  std::filesystem::path top_;
  std::filesystem::path path_;
};

// The path of a UTF-8 name.
std::filesystem::path utf8_path(const std::string& name);

// The path of a program or file the tests use, by the name that gives it (QUORIN_DUMP_EXE,
// QUORIN_README; tests/CMakeLists.txt lists them): the environment's value, which ctest sets, or
// else the one in quorin_tests.env beside the test program, which the build writes for runs by
// hand. Throws, naming the name, when neither gives it. The text lasts as long as the program.
const char* test_path(const char* name);

// A pipe, named by a path that the tool can be given as its ROM, that holds a few bytes. A named
// pipe keeps a writer for as long as it lives; an anonymous one has none left.
class RomPipe {
 public:
  enum class Kind { kAnonymous, kNamed };
  // Makes the pipe (a named one in dir) and puts bytes in it. Windows has only named pipes to open
  // by path; there each reader that opens one gets the bytes, then its end.
  RomPipe(Kind kind, const ToolDirectory& dir, const std::vector<uint8_t>& bytes);
  ~RomPipe();
  RomPipe(const RomPipe&) = delete;
  RomPipe& operator=(const RomPipe&) = delete;

  const std::string& path() const { return path_; }
  // The bytes still in the pipe, taken out of it (POSIX only).
  std::vector<uint8_t> drain();

 private:
  std::string path_;
#ifdef _WIN32
  std::vector<std::thread> writers_;
#else
  int read_end_ = -1;
  int write_end_ = -1;
#endif
};

}  // namespace quorin::test
