#include "driver/script_names.h"

#include <cstring>

#include "io/numbers.h"

namespace quorin {

namespace {

constexpr char kScriptSuffix[] = ".txt";
constexpr size_t kScriptSuffixSize = sizeof kScriptSuffix - 1;
constexpr char kUnfinishedMark[] = ".unfinished";
constexpr int kDecimalBase = 10;

// The script's path without its ".txt": the stem every other name is made from.
size_t stem_size(const char* script_path) {
  const size_t n = std::strlen(script_path);
  return n >= kScriptSuffixSize ? n - kScriptSuffixSize : n;
}

// Writes the stem, `middle` and ".txt" into out; false when they do not fit.
bool stem_with(const char* script_path, const char* middle, size_t middle_size, char* out,
               size_t capacity) {
  const size_t stem = stem_size(script_path);
  if (stem + middle_size + kScriptSuffixSize >= capacity) return false;
  std::memcpy(out, script_path, stem);
  std::memcpy(out + stem, middle, middle_size);
  std::memcpy(out + stem + middle_size, kScriptSuffix, kScriptSuffixSize + 1);
  return true;
}

}  // namespace

bool unfinished_script_path(const char* script_path, char* out, size_t capacity) {
  return stem_with(script_path, kUnfinishedMark, sizeof kUnfinishedMark - 1, out, capacity);
}

bool kept_script_path(const char* script_path, uint32_t n, char* out, size_t capacity) {
  // "." and the number's digits.
  uint8_t middle[1 + kMaxDecimalDigits];
  middle[0] = '.';
  const uint8_t* end = put_decimal(middle + 1, n);
  return stem_with(script_path, reinterpret_cast<const char*>(middle),
                   static_cast<size_t>(end - middle), out, capacity);
}

uint32_t kept_script_number(const char* script_path, const char* name) {
  // The script's own file name: what follows the last '/' of its path.
  const char* slash = std::strrchr(script_path, '/');
  const char* base = slash != nullptr ? slash + 1 : script_path;
  const size_t base_stem = stem_size(base);
  if (std::strncmp(name, base, base_stem) != 0 || name[base_stem] != '.') return 0;
  const char* digits = name + base_stem + 1;
  uint32_t n = 0;
  size_t count = 0;
  for (; digits[count] >= '0' && digits[count] <= '9'; ++count) {
    n = n * kDecimalBase + static_cast<uint32_t>(digits[count] - '0');
    if (n > kMaxKeptNumber) return 0;
  }
  if (count == 0 || std::strcmp(digits + count, kScriptSuffix) != 0) return 0;
  return n;
}

}  // namespace quorin
