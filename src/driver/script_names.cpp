/*
 * Builds the paths of a script's companion files by cutting four characters off its path as the
 * stem and appending a middle mark and ".txt". It also reads a kept set's number back from a file
 * name. Each builder returns false without writing into out when the result would not fit.
 */
#include "driver/script_names.h"

#include <cstring>

#include "io/numbers.h"

namespace quorin {

namespace {

constexpr char kScriptSuffix[] = ".txt";
constexpr size_t kScriptSuffixSize = sizeof kScriptSuffix - 1;
constexpr char kBaseMark[] = ".dump";
constexpr char kReviewMark[] = ".review";
constexpr int kDecimalBase = 10;

// The script's path without its ".txt": the stem every other name is made from.
size_t stem_size(const char* script_path) {
  const size_t n = std::strlen(script_path);
  // A path shorter than the suffix is kept whole, and its ending is never checked.
  return n >= kScriptSuffixSize ? n - kScriptSuffixSize : n;
}

// Writes the stem, `middle` and ".txt" into out; false when they do not fit.
bool stem_with(const char* script_path, const char* middle, size_t middle_size, char* out,
               size_t capacity) {
  const size_t stem = stem_size(script_path);
  // The >= leaves a byte for the terminator: "a/s.txt" with ".dump" takes 3 + 5 + 4 = 12
  // characters, so capacity must be 13 at least.
  if (stem + middle_size + kScriptSuffixSize >= capacity) return false;
  std::memcpy(out, script_path, stem);
  std::memcpy(out + stem, middle, middle_size);
  std::memcpy(out + stem + middle_size, kScriptSuffix, kScriptSuffixSize + 1);
  return true;
}

// "." and the number, with `mark` after it: the middle of a kept file's name.
bool kept_path(const char* script_path, uint32_t n, const char* mark, char* out, size_t capacity) {
  // Room for the dot, the digits and ".dump", the longest mark passed here.
  uint8_t middle[1 + kMaxDecimalDigits + sizeof kBaseMark];
  middle[0] = '.';
  uint8_t* end = put_decimal(middle + 1, n);
  const size_t mark_size = std::strlen(mark);
  std::memcpy(end, mark, mark_size);
  end += mark_size;
  // Set 3 with the base mark makes the middle ".3.dump": "text/script.txt" becomes
  // "text/script.3.dump.txt".
  return stem_with(script_path, reinterpret_cast<const char*>(middle),
                   static_cast<size_t>(end - middle), out, capacity);
}

}  // namespace

bool base_path(const char* script_path, char* out, size_t capacity) {
  return stem_with(script_path, kBaseMark, sizeof kBaseMark - 1, out, capacity);
}

bool review_path(const char* script_path, char* out, size_t capacity) {
  return stem_with(script_path, kReviewMark, sizeof kReviewMark - 1, out, capacity);
}

bool kept_script_path(const char* script_path, uint32_t n, char* out, size_t capacity) {
  return kept_path(script_path, n, "", out, capacity);
}

bool kept_base_path(const char* script_path, uint32_t n, char* out, size_t capacity) {
  return kept_path(script_path, n, kBaseMark, out, capacity);
}

bool new_file_path(const char* path, char* out, size_t capacity) {
  const size_t n = std::strlen(path);
  // sizeof counts the suffix's terminator, so an exact fit passes.
  if (n + sizeof kNewFileSuffix > capacity) return false;
  std::memcpy(out, path, n);
  std::memcpy(out + n, kNewFileSuffix, sizeof kNewFileSuffix);
  return true;
}

uint32_t kept_set_number(const char* script_path, const char* name) {
  // The script's own file name: what follows the last '/' of its path.
  const char* slash = std::strrchr(script_path, '/');
  const char* own = slash != nullptr ? slash + 1 : script_path;
  const size_t own_stem = stem_size(own);
  // For "script.txt", "script.7.dump.txt" passes here, leaving "7.dump.txt".
  if (std::strncmp(name, own, own_stem) != 0 || name[own_stem] != '.') return 0;
  const char* digits = name + own_stem + 1;
  uint32_t n = 0;
  size_t count = 0;
  // Stops at the first non-digit; leading zeros are taken, so "script.07.txt" gives 7.
  for (; digits[count] >= '0' && digits[count] <= '9'; ++count) {
    n = n * kDecimalBase + static_cast<uint32_t>(digits[count] - '0');
    if (n > kMaxKeptNumber) return 0;
  }
  // No digits returns 0, as a set numbered 0 does at the end.
  if (count == 0) return 0;
  const char* rest = digits + count;
  // The ".dump" mark is optional, so a kept script and its base give the same number.
  if (std::strncmp(rest, kBaseMark, sizeof kBaseMark - 1) == 0) rest += sizeof kBaseMark - 1;
  if (std::strcmp(rest, kScriptSuffix) != 0) return 0;
  return n;
}

}  // namespace quorin
