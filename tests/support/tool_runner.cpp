#include "support/tool_runner.h"

#ifdef _WIN32
#include <process.h>

#include "driver/windows_api.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace quorin::test {

namespace fs = std::filesystem;

namespace {

// The UTF-8 name of a path.
std::string to_utf8(const fs::path& path) {
  const std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

#ifdef _WIN32

// The exit code's low byte: what a POSIX caller (also one that starts the tool under wine) sees.
constexpr DWORD kPosixStatusMask = 0xFF;

int process_id() {
  return _getpid();
}

std::wstring widen(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  const int wide = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring result(static_cast<size_t>(wide), L'\0');
  if (wide == 0 || MultiByteToWideChar(CP_UTF8, 0, text.data(), size, result.data(), wide) != wide)
    throw std::runtime_error("argument is not UTF-8: " + text);
  return result;
}

// One word of a command line as the C runtime splits it back into argv: in quotes, with the
// backslashes before a quote (or before the closing quote) doubled.
std::wstring quote(const std::wstring& word) {
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

constexpr int kStartAttempts = 3;
constexpr DWORD kStartRetryMilliseconds = 500;

// An inheritable handle that the child writes one stream to; closed when it goes.
class ChildFile {
 public:
  ChildFile(const fs::path& file, DWORD access, DWORD creation) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    handle_ = CreateFileW(file.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                          creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + to_utf8(file));
  }
  ChildFile(const ChildFile&) = delete;
  ChildFile& operator=(const ChildFile&) = delete;
  ~ChildFile() { CloseHandle(handle_); }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// Runs command (started as application when given, else as its first word) in dir, its standard
// input from in (NUL when empty), its standard output to out and its standard error to err (one
// file, written in order, when both name the same); returns its exit status.
int run_command(const wchar_t* application, std::wstring command, const fs::path& dir,
                const fs::path& in, const fs::path& out, const fs::path& err) {
  ChildFile input(in.empty() ? fs::path(L"NUL") : in, GENERIC_READ, OPEN_EXISTING);
  ChildFile output(out, GENERIC_WRITE, CREATE_ALWAYS);
  std::unique_ptr<ChildFile> errors;
  if (err != out) errors = std::make_unique<ChildFile>(err, GENERIC_WRITE, CREATE_ALWAYS);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.get();
  startup.hStdOutput = output.get();
  startup.hStdError = errors != nullptr ? errors->get() : output.get();
  PROCESS_INFORMATION process{};
  // Under wine on a loaded machine a start fails now and then for no fault of the tool's; a
  // start that keeps failing is reported with the system's error code.
  bool started = false;
  DWORD start_error = 0;
  for (int attempt = 0; attempt < kStartAttempts && !started; ++attempt) {
    started = CreateProcessW(application, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                             dir.wstring().c_str(), &startup, &process) != 0;
    if (!started) {
      start_error = GetLastError();
      Sleep(kStartRetryMilliseconds);
    }
  }
  if (!started)
    throw std::runtime_error("could not start " + to_utf8(fs::path(command)) + " (error " +
                             std::to_string(start_error) + ")");
  DWORD code = 0;
  const bool ended = WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                     GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (!ended) throw std::runtime_error("lost track of " + to_utf8(fs::path(command)));
  return static_cast<int>(code & kPosixStatusMask);
}

// The command line that starts program with args.
std::wstring command_line(const char* program, const std::vector<std::string>& args) {
  std::wstring command = quote(fs::absolute(utf8_path(program)).wstring());
  for (const std::string& arg : args)
    command += L" " + quote(widen(arg));
  return command;
}

// Runs program in dir with args, as run_command does.
int run_tool(const char* program, const fs::path& dir, const std::vector<std::string>& args,
             const fs::path& in, const fs::path& out, const fs::path& err,
             const RunLimits& limits = {}) {
  if (limits.file_size != 0 || limits.unprivileged)
    throw std::runtime_error("Windows runs take no limits");
  return run_command(nullptr, command_line(program, args), dir, in, out, err);
}

// Starts program in dir with args and its console discarded; ends it after delay if it is still
// running. Returns true when it was ended so.
bool run_and_end(const char* program, const fs::path& dir, const std::vector<std::string>& args,
                 std::chrono::microseconds delay) {
  ChildFile input(fs::path(L"NUL"), GENERIC_READ, OPEN_EXISTING);
  ChildFile output(fs::path(L"NUL"), GENERIC_WRITE, OPEN_EXISTING);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.get();
  startup.hStdOutput = output.get();
  startup.hStdError = output.get();
  PROCESS_INFORMATION process{};
  std::wstring command = command_line(program, args);
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      dir.wstring().c_str(), &startup, &process))
    throw std::runtime_error("could not start " + std::string(program));
  const auto milliseconds = static_cast<DWORD>(delay.count() / 1000);
  const bool running = WaitForSingleObject(process.hProcess, milliseconds) == WAIT_TIMEOUT;
  if (running) (void)TerminateProcess(process.hProcess, 1);
  (void)WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return running;
}

#else

int process_id() {
  return static_cast<int>(::getpid());
}

std::string quote(const std::string& word) {
  std::string quoted = "'";
  for (char c : word)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

constexpr uint64_t kShellBlockSize = 512;  // the unit of the shell's ulimit -f
constexpr int kNobody = 65534;             // the user and group of the unprivileged runs

// Runs program in dir with args, its standard input from in (the caller's when empty), its
// standard output to out and its standard error to err (one file, written in order, when both name
// the same), within limits; returns its exit status.
int run_tool(const char* program, const fs::path& dir, const std::vector<std::string>& args,
             const fs::path& in, const fs::path& out, const fs::path& err,
             const RunLimits& limits = {}) {
  std::string command = "cd " + quote(dir.string()) + " && ";
  // A write past the limit fails with an error instead of ending the process.
  if (limits.file_size != 0)
    command +=
        "trap '' XFSZ && ulimit -f " + std::to_string(limits.file_size / kShellBlockSize) + " && ";
  if (limits.unprivileged && ::geteuid() == 0)
    command += "setpriv --reuid=" + std::to_string(kNobody) +
               " --regid=" + std::to_string(kNobody) + " --clear-groups ";
  command += quote(program);
  for (const std::string& arg : args)
    command += " " + quote(arg);
  if (!in.empty()) command += " <" + quote(in.string());
  command += " >" + quote(out.string());
  command += err == out ? std::string(" 2>&1") : " 2>" + quote(err.string());
  const int raw = std::system(command.c_str());
  if (raw == -1 || !WIFEXITED(raw)) throw std::runtime_error("could not run: " + command);
  return WEXITSTATUS(raw);
}

bool run_and_end(const char* program, const fs::path& dir, const std::vector<std::string>& args,
                 std::chrono::microseconds delay) {
  // Everything the child needs is made before it starts: it only changes folder and starts.
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);
  const std::string folder = dir.string();
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("could not start " + std::string(program));
  if (child == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    if (::chdir(folder.c_str()) != 0 || null < 0 || ::dup2(null, 0) < 0 || ::dup2(null, 1) < 0 ||
        ::dup2(null, 2) < 0)
      ::_exit(127);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  std::this_thread::sleep_for(delay);
  (void)::kill(child, SIGKILL);
  int status = 0;
  if (::waitpid(child, &status, 0) != child) throw std::runtime_error("lost track of the tool");
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

#endif

// The bytes of a capture file, which goes.
std::string take_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  in.close();
  fs::remove(file);
  return bytes.str();
}

// The file of paths the build writes beside the test program: one NAME=PATH line each.
constexpr char kTestPathsFile[] = "quorin_tests.env";

// The folder the running test program is in.
fs::path program_folder() {
#ifdef _WIN32
  constexpr DWORD kLongestPath = 32768;
  std::wstring name(kLongestPath, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, name.data(), kLongestPath);
  if (length == 0 || length == kLongestPath)
    throw std::runtime_error("cannot tell where the test program is");
  name.resize(length);
  return fs::path(name).parent_path();
#else
  return fs::read_symlink("/proc/self/exe").parent_path();
#endif
}

// The path the file of paths gives name; empty when the file or the name is not there.
std::string path_from_file(const std::string& name) {
  std::ifstream in(program_folder() / kTestPathsFile, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (line.size() > name.size() && line.compare(0, name.size(), name) == 0 &&
        line[name.size()] == '=')
      return line.substr(name.size() + 1);
  }
  return "";
}

// Removes path with all it holds. Read-only files (the bases) are made writable first: Windows
// deletes no read-only file.
void remove_writable(const fs::path& path, std::error_code& error) {
  if (fs::is_directory(path, error)) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path, error))
      fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, error);
  }
  fs::remove_all(path, error);
}

}  // namespace

fs::path utf8_path(const std::string& name) {
  return fs::path(std::u8string(name.begin(), name.end()));
}

const char* test_path(const char* name) {
  static std::map<std::string, std::string> known;
  const auto found = known.find(name);
  if (found != known.end()) return found->second.c_str();
  const char* given = std::getenv(name);
  const std::string path = given != nullptr && *given != '\0' ? given : path_from_file(name);
  if (path.empty()) {
    const std::string message =
        std::string(name) + " is not set, and " + to_utf8(program_folder() / kTestPathsFile) +
        " does not give it: run the tests through ctest, or set " + name + " to the path it names";
    // Also said at once: a test whose helper thread still runs ends the program when the exception
    // leaves it, before GoogleTest could show it.
    std::fprintf(stderr, "%s\n", message.c_str());
    throw std::runtime_error(message);
  }
  return known.emplace(name, path).first->second.c_str();
}

ToolDirectory::ToolDirectory(const std::string& working_folder) {
  static std::atomic<int> counter{0};
  // A name no directory has yet: one left by an earlier process of the same number (wine reuses
  // them) that could not be removed is passed over.
  do {
    top_ = fs::temp_directory_path() /
           ("quorin-test-" + std::to_string(process_id()) + "-" + std::to_string(counter++));
    std::error_code ignored;
    remove_writable(top_, ignored);
  } while (fs::exists(top_));
  path_ = working_folder.empty() ? top_ : top_ / utf8_path(working_folder);
  fs::create_directories(path_);
}

ToolDirectory::~ToolDirectory() {
  std::error_code ignored;
  remove_writable(top_, ignored);
}

void ToolDirectory::remove(const std::string& relative) const {
  std::error_code error;
  remove_writable(path_ / utf8_path(relative), error);
  if (error) throw std::runtime_error("could not remove " + relative + ": " + error.message());
}

void ToolDirectory::write_file(const std::string& relative, const std::string& bytes) const {
  const fs::path target = path_ / utf8_path(relative);
  fs::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw std::runtime_error("could not write " + to_utf8(target));
}

void ToolDirectory::write_file(const std::string& relative,
                               const std::vector<uint8_t>& bytes) const {
  write_file(relative, std::string(bytes.begin(), bytes.end()));
}

std::string ToolDirectory::read_file(const std::string& relative) const {
  std::ifstream in(path_ / utf8_path(relative), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool ToolDirectory::exists(const std::string& relative) const {
  return fs::exists(fs::symlink_status(path_ / utf8_path(relative)));
}

ToolRun ToolDirectory::run(const std::vector<std::string>& args) const {
  return run_program(test_path("QUORIN_DUMP_EXE"), args);
}

ToolRun ToolDirectory::run_once(const std::vector<std::string>& args,
                                const RunLimits& limits) const {
  return run_program_once(test_path("QUORIN_DUMP_EXE"), args, limits);
}

ToolRun ToolDirectory::run_program_once(const std::string& program,
                                        const std::vector<std::string>& args,
                                        const RunLimits& limits) const {
  const fs::path out = capture("out");
  const fs::path err = capture("err");
  ToolRun result{};
  result.status = run_tool(program.c_str(), path_, args, fs::path(), out, err, limits);
  result.out = take_file(out);
  result.err = take_file(err);
  return result;
}

bool ToolDirectory::run_killed(const std::vector<std::string>& args,
                               std::chrono::microseconds delay) const {
  return run_and_end(test_path("QUORIN_DUMP_EXE"), path_, args, delay);
}

fs::path ToolDirectory::capture(const char* stream) const {
  return top_.parent_path() / (top_.filename().string() + "." + stream);
}

ToolRun ToolDirectory::run_with_input(const std::vector<std::string>& args,
                                      const std::string& input) const {
  return run_program(test_path("QUORIN_DUMP_EXE"), args, path_ / utf8_path(input));
}

ToolRun ToolDirectory::run_program(const char* program,
                                   const std::vector<std::string>& args) const {
  return run_program(program, args, fs::path());
}

ToolRun ToolDirectory::run_program(const char* program, const std::vector<std::string>& args,
                                   const fs::path& input) const {
  return run_twice([&](const fs::path& out, const fs::path& err) {
    return run_tool(program, path_, args, input, out, err);
  });
}

template <class Start>
ToolRun ToolDirectory::run_twice(const Start& start) const {
  const fs::path out = capture("out");
  const fs::path err = capture("err");
  const fs::path both = capture("both");
  // Once with the streams apart, once together to see their order. Scripts are rewritten the
  // same way both times.
  ToolRun result{};
  result.status = start(out, err);
  result.out = take_file(out);
  result.err = take_file(err);
  const int again = start(both, both);
  result.console = take_file(both);
  if (again != result.status) throw std::runtime_error("the two runs ended differently");
  return result;
}

#ifdef _WIN32

// A tool run may open the pipe twice (run_program runs it twice); each open takes an instance.
constexpr int kPipeInstances = 2;
constexpr DWORD kPipeBufferSize = 0x10000;

RomPipe::RomPipe(Kind kind, const ToolDirectory& dir, const std::vector<uint8_t>& bytes) {
  (void)dir;
  if (kind != Kind::kNamed) throw std::runtime_error("Windows has no anonymous pipe to name");
  static std::atomic<int> counter{0};
  path_ =
      "\\\\.\\pipe\\quorin-test-" + std::to_string(process_id()) + "-" + std::to_string(counter++);
  for (int i = 0; i < kPipeInstances; ++i) {
    HANDLE pipe =
        CreateNamedPipeW(widen(path_).c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT,
                         PIPE_UNLIMITED_INSTANCES, kPipeBufferSize, kPipeBufferSize, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot make pipe " + path_);
    // Each instance serves one reader: the bytes, then the end, so that a tool that wrongly
    // reads the pipe finishes instead of waiting for more.
    writers_.emplace_back([pipe, bytes] {
      if (ConnectNamedPipe(pipe, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED) {
        DWORD written = 0;
        (void)WriteFile(pipe, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
      }
      CloseHandle(pipe);
    });
  }
}

RomPipe::~RomPipe() {
  // An instance that no reader opened is still waiting for one: be that reader.
  for (size_t i = 0; i < writers_.size(); ++i) {
    HANDLE reader = CreateFileW(widen(path_).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
  }
  for (std::thread& writer : writers_)
    writer.join();
}

std::vector<uint8_t> RomPipe::drain() {
  throw std::runtime_error("a Windows pipe is not drained by its writer");
}

#else

RomPipe::RomPipe(Kind kind, const ToolDirectory& dir, const std::vector<uint8_t>& bytes) {
  if (kind == Kind::kAnonymous) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    read_end_ = ends[0];
    write_end_ = ends[1];
    // The tool inherits the read end alone and opens it by its descriptor's name.
    if (::fcntl(read_end_, F_SETFD, 0) != 0) throw std::runtime_error("cannot pass the pipe on");
    path_ = "/dev/fd/" + std::to_string(read_end_);
  } else {
    path_ = "rom.fifo";
    const std::string fifo = (dir.path() / path_).string();
    if (::mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("cannot make " + fifo);
    // Open for reading and writing, a named pipe opens at once and keeps this writer.
    read_end_ = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (read_end_ < 0) throw std::runtime_error("cannot open " + fifo);
    write_end_ = ::fcntl(read_end_, F_DUPFD_CLOEXEC, 0);
  }
  const auto written = ::write(write_end_, bytes.data(), bytes.size());
  if (written < 0 || static_cast<size_t>(written) != bytes.size())
    throw std::runtime_error("cannot fill the pipe " + path_);
  if (kind == Kind::kAnonymous) {
    // Without a writer, a tool that wrongly read the pipe would reach its end and not wait.
    (void)::close(write_end_);
    write_end_ = -1;
  }
}

RomPipe::~RomPipe() {
  (void)::close(read_end_);
  if (write_end_ >= 0) (void)::close(write_end_);
}

std::vector<uint8_t> RomPipe::drain() {
  if (::fcntl(read_end_, F_SETFL, O_NONBLOCK) != 0) throw std::runtime_error("cannot drain");
  std::vector<uint8_t> left;
  uint8_t block[4096];
  for (;;) {
    const auto got = ::read(read_end_, block, sizeof block);
    if (got > 0) {
      left.insert(left.end(), block, block + got);
      continue;
    }
    if (got < 0 && errno != EAGAIN) throw std::runtime_error("cannot drain " + path_);
    return left;
  }
}

#endif

}  // namespace quorin::test
