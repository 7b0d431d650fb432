#include "driver/unicode_names.h"

#include <cstdint>
#include <cstring>
#include <iterator>

#include "io/unicode.h"

#ifdef _WIN32
#include <cwchar>

#include "driver/windows_api.h"
#endif

namespace quorin {

namespace {

constexpr uint32_t kUnitMax = 0xFFFF;

// One length of UTF-8 sequence: the lead bytes that start it, the lead's payload bits and the
// smallest code point it may carry (anything smaller is an overlong form).
struct Form {
  unsigned lead_first;
  unsigned lead_last;
  unsigned lead_payload;
  size_t length;
  uint32_t min_code_point;
};

constexpr Form kForms[] = {
    {0x00, 0x7F, 0x7F, 1, 0x0},
    {0xC2, 0xDF, 0x1F, 2, 0x80},
    {0xE0, 0xEF, 0x0F, 3, 0x800},
    {0xF0, 0xF4, 0x07, 4, kSupplementaryFirst},
};

bool is_high_surrogate(uint32_t unit) {
  return unit >= kHighSurrogateFirst && unit < kLowSurrogateFirst;
}

bool is_low_surrogate(uint32_t unit) {
  return unit >= kLowSurrogateFirst && unit <= kLowSurrogateLast;
}

// The form whose lead byte is lead; nullptr when no sequence starts with it.
const Form* form_led_by(unsigned lead) {
  for (const Form& form : kForms)
    if (lead >= form.lead_first && lead <= form.lead_last) return &form;
  return nullptr;
}

uint32_t unit_of(wchar_t c) {
  return static_cast<uint32_t>(c);
}

}  // namespace

size_t utf16_to_utf8(const wchar_t* text, char* dst, size_t capacity) {
  if (capacity == 0) return kNoFit;
  size_t used = 0;
  for (size_t i = 0; text[i] != 0; ++i) {
    uint32_t code_point = unit_of(text[i]);
    if (code_point > kUnitMax) return kNoFit;
    if (is_high_surrogate(code_point) && is_low_surrogate(unit_of(text[i + 1]))) {
      code_point = kSupplementaryFirst + ((code_point - kHighSurrogateFirst) << kSurrogateBits) +
                   (unit_of(text[i + 1]) - kLowSurrogateFirst);
      ++i;
    }
    uint8_t bytes[kMaxUtf8Sequence];
    const size_t length = put_utf8(bytes, code_point);
    // The terminator needs a byte too.
    if (length >= capacity - used) return kNoFit;
    std::memcpy(dst + used, bytes, length);
    used += length;
  }
  dst[used] = '\0';
  return used;
}

size_t utf8_to_utf16(const char* text, wchar_t* dst, size_t capacity) {
  if (capacity == 0) return kNoFit;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  size_t used = 0;
  size_t i = 0;
  while (bytes[i] != 0) {
    const Form* form = form_led_by(bytes[i]);
    if (form == nullptr) return kNoFit;
    uint32_t code_point = bytes[i] & form->lead_payload;
    for (size_t k = 1; k < form->length; ++k) {
      // The terminator is no trail byte either, so a cut sequence stops here.
      if ((bytes[i + k] & kTrailMarkMask) != kTrailMark) return kNoFit;
      code_point = code_point << kTrailBits | (bytes[i + k] & kTrailPayload);
    }
    if (code_point < form->min_code_point || code_point > kCodePointMax) return kNoFit;
    i += form->length;
    const size_t units = code_point >= kSupplementaryFirst ? 2 : 1;
    if (units >= capacity - used) return kNoFit;
    if (units == 2) {
      const uint32_t offset = code_point - kSupplementaryFirst;
      dst[used++] = static_cast<wchar_t>(kHighSurrogateFirst + (offset >> kSurrogateBits));
      dst[used++] = static_cast<wchar_t>(kLowSurrogateFirst + (offset & kSurrogatePayload));
    } else {
      dst[used++] = static_cast<wchar_t>(code_point);
    }
  }
  dst[used] = L'\0';
  return used;
}

int utf8_arguments(int argc, const wchar_t* const* argv, Utf8Arguments& args) {
  args.count = 0;
  size_t used = 0;
  for (int i = 0; i < argc && static_cast<size_t>(i) < kMaxArguments; ++i) {
    const size_t length = utf16_to_utf8(argv[i], args.bytes + used, kArgumentBytes - used);
    if (length == kNoFit) break;
    args.words[i] = args.bytes + used;
    used += length + 1;
    args.count = i + 1;
  }
  return args.count;
}

int run_on_utf8_arguments(int argc, const wchar_t* const* argv,
                          int (*run)(int argc, const char* const* argv)) {
  // Static: as large as the longest command line.
  static Utf8Arguments arguments;
  const int count = utf8_arguments(argc, argv, arguments);
  return run(count, arguments.words);
}

#ifdef _WIN32

size_t windows_path(const char* path, wchar_t* dst, size_t capacity) {
  // Static: a path may be as long as a whole command line.
  static wchar_t given[kCommandLineUnits];
  const size_t units = utf8_to_utf16(path, given, kCommandLineUnits);
  if (units == kNoFit) return kNoFit;
  static constexpr wchar_t kVerbatim[] = L"\\\\?\\";
  static constexpr wchar_t kVerbatimShare[] = L"\\\\?\\UNC";
  constexpr size_t kVerbatimUnits = std::size(kVerbatim) - 1;
  constexpr size_t kVerbatimShareUnits = std::size(kVerbatimShare) - 1;
  const bool verbatim = std::wcsncmp(given, kVerbatim, kVerbatimUnits) == 0;
  if (units < kLongPathUnits || verbatim) {
    if (units >= capacity) return kNoFit;
    std::wmemcpy(dst, given, units + 1);
    return units;
  }
  // A long path is only opened whole from its full form behind the verbatim prefix, which
  // GetFullPathNameW gives with backslashes and without "." and "..".
  static wchar_t full[kCommandLineUnits];
  const DWORD length = GetFullPathNameW(given, kCommandLineUnits, full, nullptr);
  if (length == 0 || length >= kCommandLineUnits) return kNoFit;
  const bool share = full[0] == L'\\' && full[1] == L'\\';
  // A share's \\server\share becomes \\?\UNC\server\share: one of its two backslashes stays.
  const wchar_t* rest = share ? full + 1 : full;
  const size_t rest_units = share ? length - 1 : length;
  const wchar_t* prefix = share ? kVerbatimShare : kVerbatim;
  const size_t prefix_units = share ? kVerbatimShareUnits : kVerbatimUnits;
  if (prefix_units + rest_units >= capacity) return kNoFit;
  std::wmemcpy(dst, prefix, prefix_units);
  std::wmemcpy(dst + prefix_units, rest, rest_units + 1);
  return prefix_units + rest_units;
}

#endif

std::FILE* open_file(const char* path, const char* mode) {
#ifdef _WIN32
  // Static: a path may be as long as a whole command line.
  static wchar_t wide_path[kCommandLineUnits];
  constexpr size_t kModeUnits = 8;
  wchar_t wide_mode[kModeUnits];
  if (windows_path(path, wide_path, kCommandLineUnits) == kNoFit ||
      utf8_to_utf16(mode, wide_mode, kModeUnits) == kNoFit)
    return nullptr;
  return _wfopen(wide_path, wide_mode);
#else
  return std::fopen(path, mode);
#endif
}

}  // namespace quorin
