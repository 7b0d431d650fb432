// Measures quorin-dump on the four benchmark ROMs of make_bench_rom and, in the same rounds, `cat`
// moving the same bytes, then prints the medians and their ratios against the targets: DUMP_TEXT
// on each ROM, and UPDATE_TEXT carrying a translation of every string of the realistic and the
// worst-case dump into a dump through a fixed table.
//
// Usage: bench_runner QUORIN_DUMP MAKE_BENCH_ROM WORK_DIR
//        bench_runner --realistic RUNS QUORIN_DUMP MAKE_BENCH_ROM WORK_DIR
// The second form times only the realistic ROM's whole process, RUNS times after a warm-up run, and
// prints each run's milliseconds alone, one a line, for the web page's benchmark to compare with.
//
// Every command runs as a child process; its wall time is taken around fork and wait, its peak
// resident memory from the child's rusage. Files a command writes are removed before it runs (not
// timed) and the disk is synced, so every run creates its output anew on a quiet disk.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 5;  // timed runs per command, after one warm-up run
constexpr double kBytesPerMegabyte = 1e6;
constexpr double kKibPerMib = 1024.0;

constexpr double kWorstDiskTarget = 1.5;
constexpr double kUpdateTarget = 1.5;
constexpr double kWorstNullTarget = 1.5;
constexpr double kNoRepeatTarget = 2.0;
constexpr double kRealisticTarget = 2.0;
constexpr double kMemoryTargetMib = 8.0;

const char kScript[] = "text/script.txt";
const char kIntroScript[] = "text/script_intro.txt";
const char kRom[] = "bench.gb";
const char kDumpTable[] = "table/table_dump.txt";
const char kIntroTable[] = "table/table_intro.txt";
const char kCopy[] = "copy.txt";
// A file of the no-repeat script's bytes, for cat to read.
const char kScriptCopy[] = "script-copy.txt";
const char kDevNull[] = "/dev/null";
const char kBase[] = "text/script.dump.txt";
const char kIntroBase[] = "text/script_intro.dump.txt";
// What an update starts from, kept beside the working folder: the translator's script and its
// base.
const char kTranslation[] = "translation.txt";
const char kTranslationBase[] = "translation.dump.txt";
// The table line the translator fixes before the update, and what it becomes.
const char kTableLineBefore[] = "00=A\r\n";
const char kTableLineAfter[] = "00=@\r\n";

struct Run {
  double seconds;
  long max_rss_kib;
};

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "bench_runner: %s\n", what.c_str());
  std::exit(1);
}

double now_seconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CHECK_TEXT's status when it found something: the benchmark's fixed table leaves warnings.
constexpr int kCheckFindingsStatus = 1;

// Runs argv in dir with standard output sent to out_path (created or truncated); fails the
// benchmark unless it exits with 0 (or with also_accepted).
Run run(const std::vector<std::string>& argv, const fs::path& dir, const char* out_path,
        int also_accepted = 0) {
  std::vector<char*> args;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const double start = now_seconds();
  const pid_t pid = fork();
  if (pid < 0) fail("fork failed");
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int out = open(out_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || dup2(out, STDOUT_FILENO) < 0) _exit(126);
    close(out);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) fail("wait failed");
  }
  const double seconds = now_seconds() - start;
  if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != also_accepted))
    fail("command failed: " + argv[0]);
  return {seconds, usage.ru_maxrss};
}

void remove_file(const fs::path& path) {
  std::error_code error;
  fs::remove(path, error);
  if (error) fail("cannot remove " + path.string());
}

// One command measured over the rounds.
struct Series {
  std::vector<Run> runs;
  void add(const Run& r) { runs.push_back(r); }
  double median() const {
    std::vector<double> t;
    for (const Run& r : runs)
      t.push_back(r.seconds);
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
  }
  double peak_mib() const {
    long peak = 0;
    for (const Run& r : runs)
      peak = std::max(peak, r.max_rss_kib);
    return static_cast<double>(peak) / kKibPerMib;
  }
};

// Lays out dir as the tool's working directory for one kind of benchmark ROM.
void prepare(const fs::path& dir, const std::string& maker, const char* kind) {
  std::error_code error;
  fs::remove_all(dir, error);
  fs::create_directories(dir / "table");
  fs::create_directories(dir / "text");
  const fs::path rom = dir / kRom;
  const fs::path table = dir / kDumpTable;
  run({maker, kind, rom.string(), table.string()}, dir, kDevNull);
  fs::copy_file(table, dir / kIntroTable, fs::copy_options::overwrite_existing);
}

uintmax_t size_of(const fs::path& path) {
  std::error_code error;
  const uintmax_t size = fs::file_size(path, error);
  if (error) fail("cannot read the size of " + path.string());
  return size;
}

// The files a dump writes: both scripts and their bases.
void remove_dump(const fs::path& dir) {
  for (const char* name : {kScript, kIntroScript, kBase, kIntroBase})
    remove_file(dir / name);
}

// Copies from to a new file at to (an earlier file there is removed first, read-only or not).
void copy_anew(const fs::path& from, const fs::path& to) {
  remove_file(to);
  std::error_code error;
  fs::copy_file(from, to, error);
  if (error) fail("cannot copy " + from.string() + " to " + to.string());
}

// A translator's work on a script: every letter outside a token in lower case, so that every string
// is translated; the lines of the structure (heads, commands, trailers) stay.
void translate(const fs::path& from, const fs::path& to) {
  std::FILE* in = std::fopen(from.c_str(), "rb");
  std::FILE* out = std::fopen(to.c_str(), "wb");
  if (in == nullptr || out == nullptr) fail("cannot translate " + from.string());
  bool line_start = true;
  bool structure = false;  // the line is a head, a command or a trailer
  bool in_token = false;
  for (int c; (c = std::fgetc(in)) != EOF;) {
    if (line_start) structure = c == '/' || c == '#';
    line_start = c == '\n';
    if (!structure) {
      if (c == '<') in_token = true;
      if (!in_token && c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
      if (c == '>') in_token = false;
    }
    if (std::fputc(c, out) == EOF) fail("cannot write " + to.string());
  }
  if (std::ferror(in) != 0 || std::fclose(out) != 0) fail("cannot translate " + from.string());
  std::fclose(in);
}

// Lays out dir for an update: a dump through the table as it was, its main script translated, and
// the table fixed afterwards.
void prepare_update(const fs::path& dir, const std::string& maker, const char* kind,
                    const std::vector<std::string>& dump) {
  prepare(dir, maker, kind);
  run(dump, dir, kDevNull);
  translate(dir / kScript, dir / kTranslation);
  copy_anew(dir / kBase, dir / kTranslationBase);
  const fs::path table = dir / kDumpTable;
  std::FILE* file = std::fopen(table.c_str(), "rb");
  if (file == nullptr) fail("cannot read " + table.string());
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;)
    text += static_cast<char>(c);
  std::fclose(file);
  const size_t at = text.find(kTableLineBefore);
  if (at == std::string::npos)
    fail("the benchmark table has no line " + std::string(kTableLineBefore));
  text.replace(at, std::strlen(kTableLineBefore), kTableLineAfter);
  file = std::fopen(table.c_str(), "wb");
  if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size() ||
      std::fclose(file) != 0)
    fail("cannot write " + table.string());
}

// Puts the translator's script and its base back as they were before an update, and removes what
// an update made (kept sets, review lists, new files).
void reset_update(const fs::path& dir) {
  copy_anew(dir / kTranslation, dir / kScript);
  copy_anew(dir / kTranslationBase, dir / kBase);
  for (const auto& entry : fs::directory_iterator(dir / "text")) {
    const std::string name = entry.path().filename().string();
    const bool made = name.find(".review.") != std::string::npos ||
                      name.find(".quorin-dump-new") != std::string::npos ||
                      (name.find(".1.") != std::string::npos);
    if (made) remove_file(entry.path());
  }
  sync();
}

// cat reading the translator's script and its base and writing them to a new file, synced to the
// disk as the update syncs what replaces a translator's file: the same bytes read and written.
Run cat_and_sync(const fs::path& dir) {
  remove_file(dir / kCopy);
  sync();
  const double start = now_seconds();
  Run r = run({"cat", kScript, kBase}, dir, kCopy);
  const fs::path copy = dir / kCopy;
  const int fd = open(copy.c_str(), O_RDONLY);
  if (fd < 0 || fsync(fd) != 0) fail("cannot sync " + copy.string());
  close(fd);
  r.seconds = now_seconds() - start;
  return r;
}

void print_time(const char* label, const Series& s, uintmax_t bytes) {
  const double t = s.median();
  std::printf("  %-36s %10.2f ms %10.0f MB/s   peak RSS %5.2f MiB\n", label, t * 1e3,
              static_cast<double>(bytes) / kBytesPerMegabyte / t, s.peak_mib());
}

// Other work on the machine skews the figures, the short realistic run most.
void print_load() {
  std::FILE* file = std::fopen("/proc/loadavg", "r");
  if (file == nullptr) return;
  double one_minute = 0;
  if (std::fscanf(file, "%lf", &one_minute) == 1)
    std::printf("(load average over the last minute: %.2f on %ld cores)\n", one_minute,
                sysconf(_SC_NPROCESSORS_ONLN));
  std::fclose(file);
}

int g_missed = 0;

void print_ratio(const char* label, const Series& tool, const Series& reference, double target) {
  const double ratio = tool.median() / reference.median();
  const bool met = ratio <= target;
  if (!met) ++g_missed;
  std::printf("  %-36s %10.2fx   target <= %.1fx: %s\n", label, ratio, target,
              met ? "met" : "MISSED");
}

void print_memory(const Series& tool) {
  const bool met = tool.peak_mib() <= kMemoryTargetMib;
  if (!met) ++g_missed;
  std::printf("  %-36s %8.2f MiB   target <= %.0f MiB: %s\n", "quorin-dump peak resident memory",
              tool.peak_mib(), kMemoryTargetMib, met ? "met" : "MISSED");
}

// Prints a case whose script goes to /dev/null: the tool against cat reading the same bytes.
void print_null_case(const Series& tool, const Series& cat, uintmax_t bytes, double target) {
  print_time("quorin-dump, script -> /dev/null", tool, bytes);
  print_time("cat script > /dev/null", cat, bytes);
  print_ratio("quorin-dump / cat read", tool, cat, target);
  print_memory(tool);
}

}  // namespace

// Times the realistic ROM alone, as main does, and prints each timed run in milliseconds.
int time_realistic(int runs, const std::string& tool, const std::string& maker,
                   const fs::path& work) {
  const fs::path realistic = work / "realistic";
  prepare(realistic, maker, "realistic");
  for (int round = 0; round <= runs; ++round) {
    remove_dump(realistic);
    sync();
    const Run r = run({tool, "DUMP_TEXT", kRom}, realistic, kDevNull);
    if (round > 0) std::printf("%.4f\n", r.seconds * 1e3);
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 6 && std::strcmp(argv[1], "--realistic") == 0) {
    const int runs = std::atoi(argv[2]);
    if (runs < 1) fail("RUNS must be at least 1");
    return time_realistic(runs, fs::absolute(argv[3]).string(), fs::absolute(argv[4]).string(),
                          fs::absolute(argv[5]));
  }
  if (argc != 4) {
    std::fprintf(stderr,
                 "usage: bench_runner QUORIN_DUMP MAKE_BENCH_ROM WORK_DIR\n"
                 "       bench_runner --realistic RUNS QUORIN_DUMP MAKE_BENCH_ROM WORK_DIR\n");
    return 2;
  }
  const std::string tool = fs::absolute(argv[1]).string();
  const std::string maker = fs::absolute(argv[2]).string();
  const fs::path work = fs::absolute(argv[3]);
  const std::vector<std::string> dump = {tool, "DUMP_TEXT", kRom};

  const fs::path realistic = work / "realistic";
  const fs::path worst = work / "worst";
  const fs::path worst_null = work / "worst-null";
  const fs::path norepeat = work / "norepeat";
  const fs::path longtext = work / "longtext";
  prepare(realistic, maker, "realistic");
  prepare(worst, maker, "worst");
  prepare(worst_null, maker, "worst");
  fs::create_symlink(kDevNull, worst_null / kScript);
  prepare(norepeat, maker, "norepeat");
  prepare(longtext, maker, "longtext");
  const fs::path realistic_update = work / "realistic-update";
  const fs::path worst_update = work / "worst-update";
  prepare_update(realistic_update, maker, "realistic", dump);
  prepare_update(worst_update, maker, "worst", dump);
  const std::vector<std::string> update = {tool, "UPDATE_TEXT", kRom};
  const std::vector<std::string> check = {tool, "CHECK_TEXT", kRom};
  // One untimed run leaves the script on disk for cat; the timed runs write to /dev/null.
  const auto script_to_null = [&dump](const fs::path& dir) {
    run(dump, dir, kDevNull);
    fs::rename(dir / kScript, dir / kScriptCopy);
    fs::create_symlink(kDevNull, dir / kScript);
    return size_of(dir / kScriptCopy);
  };
  const uintmax_t norepeat_bytes = script_to_null(norepeat);
  const uintmax_t longtext_bytes = script_to_null(longtext);

  Series real_tool, real_cat, disk_tool, disk_cat, null_tool, null_cat, norepeat_tool, norepeat_cat,
      longtext_tool, longtext_cat, real_update, real_update_cat, worst_update_tool,
      worst_update_cat, real_check;
  uintmax_t real_bytes = 0, worst_bytes = 0;
  for (int round = 0; round <= kRuns; ++round) {
    const bool timed = round > 0;

    remove_dump(realistic);
    sync();
    const Run rt = run(dump, realistic, kDevNull);
    const Run rc = run({"cat", kRom}, realistic, kDevNull);
    const uintmax_t rb = size_of(realistic / kScript);
    if (round > 0 && rb != real_bytes) fail("the realistic script changed size between runs");
    real_bytes = rb;

    remove_dump(worst);
    sync();
    const Run dt = run(dump, worst, kDevNull);
    const uintmax_t wb = size_of(worst / kScript);
    if (round > 0 && wb != worst_bytes) fail("the worst-case script changed size between runs");
    worst_bytes = wb;
    remove_file(worst / kCopy);
    sync();
    // The dump writes the script and its base: cat writes the script twice.
    const Run dc = run({"cat", kScript, kScript}, worst, kCopy);
    if (size_of(worst / kCopy) != 2 * worst_bytes) fail("cat copied a different number of bytes");

    remove_file(worst_null / kIntroScript);
    remove_file(worst_null / kIntroBase);
    const Run nt = run(dump, worst_null, kDevNull);
    const Run nc = run({"cat", kScript}, worst, kDevNull);

    remove_file(norepeat / kIntroScript);
    remove_file(norepeat / kIntroBase);
    const Run pt = run(dump, norepeat, kDevNull);
    const Run pc = run({"cat", kScriptCopy}, norepeat, kDevNull);

    remove_file(longtext / kIntroScript);
    remove_file(longtext / kIntroBase);
    const Run lt = run(dump, longtext, kDevNull);
    const Run lc = run({"cat", kScriptCopy}, longtext, kDevNull);

    reset_update(realistic_update);
    const Run ut = run(update, realistic_update, kDevNull);
    reset_update(realistic_update);
    const Run uc = cat_and_sync(realistic_update);
    // The check an update runs on what it wrote, run alone on the translator's files: part of
    // every update's time.
    reset_update(realistic_update);
    const Run ck = run(check, realistic_update, kDevNull, kCheckFindingsStatus);
    reset_update(worst_update);
    const Run wt = run(update, worst_update, kDevNull);
    reset_update(worst_update);
    const Run wc = cat_and_sync(worst_update);

    if (timed) {
      real_update.add(ut);
      real_update_cat.add(uc);
      real_check.add(ck);
      worst_update_tool.add(wt);
      worst_update_cat.add(wc);
      real_tool.add(rt);
      real_cat.add(rc);
      disk_tool.add(dt);
      disk_cat.add(dc);
      null_tool.add(nt);
      null_cat.add(nc);
      norepeat_tool.add(pt);
      norepeat_cat.add(pc);
      longtext_tool.add(lt);
      longtext_cat.add(lc);
    }
  }
  remove_file(worst / kCopy);
  remove_file(realistic_update / kCopy);
  remove_file(worst_update / kCopy);
  const uintmax_t real_update_bytes =
      size_of(realistic_update / kTranslation) + size_of(realistic_update / kTranslationBase);
  const uintmax_t worst_update_bytes =
      size_of(worst_update / kTranslation) + size_of(worst_update / kTranslationBase);

  const uintmax_t rom_bytes = size_of(realistic / kRom);
  std::printf("\nquorin-dump benchmark: median wall time of %d runs each, page cache warm\n",
              kRuns);
  std::printf("(MB = 10^6 bytes; MB/s counts the bytes each command moved)\n");
  print_load();
  std::printf("\n");

  std::printf("Realistic ROM: 3 banks of 800 short strings, %ju bytes of ROM\n", rom_bytes);
  std::printf("  script written: %ju bytes\n", real_bytes);
  print_time("quorin-dump, whole process", real_tool, real_bytes);
  print_time("cat ROM > /dev/null", real_cat, rom_bytes);
  print_ratio("quorin-dump / cat ROM", real_tool, real_cat, kRealisticTarget);
  print_memory(real_tool);

  std::printf("\nWorst case: 3 banks of 2048 pointers, strings running to the window's end\n");
  std::printf("  script written: %ju bytes\n", worst_bytes);
  print_time("quorin-dump, script on disk", disk_tool, worst_bytes);
  print_time("cat script script > copy (same disk)", disk_cat, 2 * worst_bytes);
  print_ratio("quorin-dump / cat copy", disk_tool, disk_cat, kWorstDiskTarget);
  print_memory(disk_tool);
  print_null_case(null_tool, null_cat, worst_bytes, kWorstNullTarget);

  std::printf("\nNo repeat: 3 banks of 256 different pointers into one run to the window's end\n");
  std::printf("  script written: %ju bytes\n", norepeat_bytes);
  print_null_case(norepeat_tool, norepeat_cat, norepeat_bytes, kNoRepeatTarget);

  std::printf("\nNo repeat, long text: the same ROM with 0x00 six letters long\n");
  std::printf("  script written: %ju bytes\n", longtext_bytes);
  print_null_case(longtext_tool, longtext_cat, longtext_bytes, kNoRepeatTarget);

  std::printf(
      "\nUPDATE_TEXT: every string of the main script translated, the table fixed (00=A became "
      "00=@)\n");
  std::printf("  realistic: script and base %ju bytes\n", real_update_bytes);
  print_time("quorin-dump UPDATE_TEXT", real_update, real_update_bytes);
  print_time("cat script base > copy, sync", real_update_cat, real_update_bytes);
  print_ratio("quorin-dump / cat and sync", real_update, real_update_cat, kUpdateTarget);
  print_memory(real_update);
  print_time("quorin-dump CHECK_TEXT alone", real_check, real_update_bytes);
  std::printf("  %-36s %10.2fx   (part of the update: no target)\n",
              "CHECK_TEXT alone / cat and sync", real_check.median() / real_update_cat.median());
  std::printf("  worst case: script and base %ju bytes\n", worst_update_bytes);
  print_time("quorin-dump UPDATE_TEXT", worst_update_tool, worst_update_bytes);
  print_time("cat script base > copy, sync", worst_update_cat, worst_update_bytes);
  print_ratio("quorin-dump / cat and sync", worst_update_tool, worst_update_cat, kUpdateTarget);
  print_memory(worst_update_tool);

  if (g_missed == 0) {
    std::printf("\nEvery target met.\n");
  } else {
    std::printf("\n%d target(s) missed.\n", g_missed);
  }
  return 0;
}
