/*
 * Reads table text into a CharacterTable one line at a time, in pieces of any size.
 * table_load_feed keeps the first kLineKeep bytes of each line in the loader's buffer and at each
 * LF hands them to finish_line. finish_line drops a byte-order mark from the first line,
 * classifies the line with read_line, stores an entry and tells any observer. Calls go begin, feed
 * any number of times, then end, which hands over a last line that has no LF.
 */
#include "table/table_loader.h"

#include "io/numbers.h"

namespace quorin {

namespace {

constexpr uint8_t kByteOrderMark[] = {0xEF, 0xBB, 0xBF};
constexpr size_t kByteOrderMarkSize = sizeof kByteOrderMark;
// The rule of the format for one line; inlined into the loader's line loop.
inline TableLine read_line(const uint8_t* line, size_t n, bool longer) {
  TableLine read{};
  read.text = line;
  read.size = n;
  read.longer = longer;
  read.kind = LineKind::kIgnored;
  // Each failed rule returns with the kind set just before it. For example "0Z=ab" ends as
  // kKeyNotHex.
  if (n == 0 || !is_letter_or_digit(line[0])) return read;
  read.kind = LineKind::kNoKeyWidth;
  for (size_t candidate : kKeyWidths) {
    // Offset 2 is tried first. So in "0123=x" offset 2 holds '2', and offset 4 gives width 4.
    // candidate < n keeps the '=' inside the kept bytes.
    if (candidate < n && line[candidate] == '=') {
      read.key_width = candidate;
      break;
    }
  }
  if (read.key_width == 0) return read;
  read.kind = LineKind::kKeyNotHex;
  uint32_t key = 0;
  for (size_t i = 0; i < read.key_width; ++i) {
    const int digit = hex_digit_value(line[i]);
    if (digit < 0) return read;
    // At most 8 digits, so even FFFFFFFF fits in uint32_t before the range test.
    key = key * 16 + static_cast<uint32_t>(digit);
  }
  read.key = key;
  read.kind = LineKind::kKeyTooLarge;
  if (key >= kSlotCount) return read;
  read.kind = LineKind::kEntry;
  const uint8_t* value = line + read.key_width + 1;
  const size_t available = n - read.key_width - 1;
  size_t length = 0;
  while (length < available && value[length] != '\r' && value[length] != '\0')
    ++length;
  read.value = value;
  read.cut = length > kSlotTextMax;
  read.stored = read.cut ? kSlotTextMax : length;
  // A CR that is the line's last byte is the first half of its CR LF.
  if (length < available && value[length] == '\0') {
    read.stop = ValueStop::kNul;
  } else if (length < available && (length + 1 < available || longer)) {
    read.stop = ValueStop::kCarriageReturn;
  } else {
    read.stop = ValueStop::kLineEnd;
  }
  return read;
}

void store_line(CharacterTable& table, const TableLine& read) {
  if (read.kind == LineKind::kEntry)
    table_set(table, static_cast<uint16_t>(read.key), read.value, read.stored);
}

void finish_line(TableLoader& loader) {
  const uint8_t* line = loader.line;
  size_t n = loader.kept;
  const bool mark = loader.first_line && n >= kByteOrderMarkSize && line[0] == kByteOrderMark[0] &&
                    line[1] == kByteOrderMark[1] && line[2] == kByteOrderMark[2];
  if (mark) {
    line += kByteOrderMarkSize;
    n -= kByteOrderMarkSize;
  }
  ++loader.lines;
  // Two copies of the same steps: without an observer the line's description never leaves the
  // registers.
  if (loader.observer == nullptr) {
    store_line(*loader.table, read_line(line, n, loader.longer));
  } else {
    const TableLine read = read_line(line, n, loader.longer);
    store_line(*loader.table, read);
    loader.observer->line(loader.observer->context, loader.lines, mark, read);
  }
  loader.kept = 0;
  loader.longer = false;
  loader.first_line = false;
}

}  // namespace

TableLine read_table_line(const uint8_t* line, size_t n, bool longer) {
  return read_line(line, n, longer);
}

void table_load_begin(TableLoader& loader, CharacterTable& table, const TableObserver* observer) {
  // Clearing first makes the text replace the table's earlier contents.
  table_clear(table);
  loader.table = &table;
  loader.observer = observer;
  loader.kept = 0;
  loader.longer = false;
  loader.first_line = true;
  loader.stopped = false;
  loader.lines = 0;
}

void table_load_feed(TableLoader& loader, const uint8_t* data, size_t n) {
  size_t i = 0;
  for (; i < n && !loader.stopped; ++i) {
    uint8_t c = data[i];
    // The loop ends right after the mark, so i then points past it and the mark is not passed to
    // ignored.
    if (c == kEndOfText) {
      loader.stopped = true;
      if (loader.observer != nullptr)
        loader.observer->end_of_text(loader.observer->context, loader.lines + 1);
    } else if (c == '\n') {
      finish_line(loader);
    } else if (loader.kept < kLineKeep) {
      loader.line[loader.kept++] = c;
    } else {
      // Bytes past kLineKeep are never stored; the line is only flagged as longer.
      loader.longer = true;
    }
  }
  // After a stop, each later piece goes here whole, since i stays 0.
  if (loader.observer != nullptr && i < n)
    loader.observer->ignored(loader.observer->context, data + i, n - i);
}

void table_load_end(TableLoader& loader) {
  // A text that ends with an LF has kept 0 here, so no empty last line is counted.
  if (loader.kept > 0) finish_line(loader);
  loader.stopped = true;
}

void load_table_text(TableLoader& loader, CharacterTable& table, const uint8_t* data, size_t n,
                     const TableObserver* observer) {
  table_load_begin(loader, table, observer);
  table_load_feed(loader, data, n);
  table_load_end(loader);
}

}  // namespace quorin
