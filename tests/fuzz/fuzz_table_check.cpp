// Fuzz target: arbitrary bytes as a table file, checked as quorin-table-check checks it.
//
// - The table the check describes from the loader's reports alone is the table the dump builds
//   from the same bytes without them, slot for slot, and the check's count of entries is the
//   number of slots that hold text: the check can never describe another table than the dump's.
// - The bytes are checked twice, whole and in pieces of varying size: the report is the same byte
//   for byte, whatever the reads look like.
// - The report is whole lines, each ending in CR LF, each starting with the file's name: the
//   summary line, then one line per counted error or warning; past the findings about lines shown,
//   a closing line counts the rest (a few about the whole file come besides).
//
// The check clears its line numbers and both of its tables for every file, so this target runs
// slower than fuzz_table, which fuzzes the loader alone.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "check/table_check.h"
#include "io/script_writer.h"
#include "table/character_table.h"
#include "table/table_loader.h"

namespace {

using namespace quorin;

constexpr char kName[] = "t.txt";
constexpr size_t kPieceSizes[] = {1, 2, 3, 7, 8, 9, 64, 4096};
// Findings about the whole file that a report can hold, beside those about lines.
constexpr size_t kFileFindingsMax = 3;

// The harness's own checks are not what the fuzzer should learn from.
#define HARNESS_ONLY __attribute__((no_sanitize("coverage")))

class StringSink final : public ByteSink {
 public:
  bool write(const uint8_t* data, size_t n) override {
    bytes.append(reinterpret_cast<const char*>(data), n);
    return true;
  }
  std::string bytes;
};

// Several megabytes, all zero at first as the check and the loader require.
struct State {
  TableCheck whole;
  TableCheck pieces;
  TableLoader loader;
  CharacterTable dump_table;
  ScriptWriter whole_writer;
  ScriptWriter pieces_writer;
  StringSink whole_report;
  StringSink pieces_report;
};

State& state() {
  // Value-initialised: the tables and buffers start as zeros.
  static State* s = new State();
  return *s;
}

HARNESS_ONLY void require(bool holds) {
  if (!holds) std::abort();
}

// Both tables are written through table_set and emptied through table_clear, which keep a slot
// without text all zero (fuzz_table proves it of the loaded table): the lengths and the texts of
// the slots that hold one say everything.
HARNESS_ONLY void check_same_table(const TableCheck& check, const CharacterTable& dump_table) {
  require(std::memcmp(check.described.length, dump_table.length, sizeof dump_table.length) == 0);
  require(std::memcmp(check.loaded.length, dump_table.length, sizeof dump_table.length) == 0);
  uint32_t entries = 0;
  for (size_t key = 0; key < kSlotCount; ++key) {
    if (dump_table.length[key] == 0) continue;
    ++entries;
    require(std::memcmp(check.described.text[key], dump_table.text[key], kSlotSize) == 0);
    require(std::memcmp(check.loaded.text[key], dump_table.text[key], kSlotSize) == 0);
  }
  require(check.counts.entries == entries);
}

HARNESS_ONLY void check_report_lines(const std::string& report, const CheckCounts& counts) {
  size_t lines = 0;
  size_t start = 0;
  bool closed = false;  // a line counts the findings past those shown
  while (start < report.size()) {
    const size_t end = report.find("\r\n", start);
    require(end != std::string::npos);
    const std::string line = report.substr(start, end - start);
    require(line.compare(0, std::strlen(kName), kName) == 0);
    require(line.find('\r') == std::string::npos && line.find('\n') == std::string::npos);
    closed = closed || line.find(" not shown (at most ") != std::string::npos;
    ++lines;
    start = end + 2;
  }
  const size_t findings = static_cast<size_t>(counts.errors) + counts.warnings;
  if (closed) {
    require(lines - 2 < findings && lines - 2 <= kFindingsShownMax + kFileFindingsMax);
  } else {
    require(lines == findings + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  State& s = state();
  s.whole_report.bytes.clear();
  s.pieces_report.bytes.clear();
  script_begin(s.whole_writer, s.whole_report);
  script_begin(s.pieces_writer, s.pieces_report);

  const CheckCounts whole = check_table_text(s.whole, kName, data, size, s.whole_writer);
  require(script_flush(s.whole_writer));

  check_begin(s.pieces, kName, s.pieces_writer);
  const size_t piece = kPieceSizes[size % std::size(kPieceSizes)];
  for (size_t at = 0; at < size; at += piece)
    check_feed(s.pieces, data + at, std::min(piece, size - at));
  const CheckCounts pieces = check_end(s.pieces);
  require(script_flush(s.pieces_writer));

  load_table_text(s.loader, s.dump_table, data, size, nullptr);

  check_same_table(s.whole, s.dump_table);
  check_same_table(s.pieces, s.dump_table);
  require(s.whole_report.bytes == s.pieces_report.bytes);
  require(whole.errors == pieces.errors && whole.warnings == pieces.warnings &&
          whole.entries == pieces.entries);
  check_report_lines(s.whole_report.bytes, whole);
  return 0;
}
