// File names and arguments as UTF-8 inside the tool. Windows hands them over as UTF-16 and opens
// files by UTF-16 names: this unit converts at those two edges, so that every name Windows
// allows, whatever the system's code page, reaches the file system unchanged.
#pragma once

#include <cstddef>
#include <cstdio>

namespace quorin {

// Returned by the conversions when the text does not fit or is not what they convert.
inline constexpr size_t kNoFit = static_cast<size_t>(-1);

// The longest command line Windows passes to a program, in UTF-16 units with its terminator.
inline constexpr size_t kCommandLineUnits = 32768;
// A unit becomes at most three bytes (a surrogate pair four for its two units), and each argument
// gains a terminator and takes a separator of the command line.
inline constexpr size_t kArgumentBytes = 4 * kCommandLineUnits;
inline constexpr size_t kMaxArguments = kCommandLineUnits;

// Writes text, UTF-16 with one code unit in each wchar_t and a 0 terminator, as UTF-8 with a
// terminator into dst. A surrogate without its partner becomes its own three-byte form, so that
// utf8_to_utf16 gives the same units back. Returns the bytes written before the terminator, or
// kNoFit when they do not fit in capacity or a wchar_t holds more than 16 bits.
size_t utf16_to_utf8(const wchar_t* text, char* dst, size_t capacity);

// Writes UTF-8 text (with the three-byte forms of lone surrogates) as UTF-16 with a terminator
// into dst. Returns the units written before the terminator, or kNoFit when the text is not
// such UTF-8 or does not fit in capacity.
size_t utf8_to_utf16(const char* text, wchar_t* dst, size_t capacity);

// The process's arguments as UTF-8: count words in one block of bytes.
struct Utf8Arguments {
  char bytes[kArgumentBytes];
  const char* words[kMaxArguments];
  int count;
};

// Converts argc UTF-16 arguments into args. Returns args.count: argc, or fewer when the rest
// does not fit or cannot be converted (neither happens with what Windows passes).
int utf8_arguments(int argc, const wchar_t* const* argv, Utf8Arguments& args);

// Runs a program's entry point on its UTF-16 arguments converted to UTF-8 (in a static block);
// returns what run returns.
int run_on_utf8_arguments(int argc, const wchar_t* const* argv,
                          int (*run)(int argc, const char* const* argv));

#ifdef _WIN32
// Windows opens a path of this many UTF-16 units or more only in its verbatim form (\\?\C:\...).
inline constexpr size_t kLongPathUnits = 260 - 12;

// Writes the UTF-8 path as the UTF-16 name Windows opens it by into dst (with a terminator): as it
// is, or for a long path, its full form behind the verbatim prefix "\\?\" ("\\?\UNC\" for a
// share). Returns the units before the terminator, or kNoFit when it is not UTF-8 or does not fit.
size_t windows_path(const char* path, wchar_t* dst, size_t capacity);
#endif

// Opens the file at a UTF-8 path with an fopen mode; nullptr when it cannot be opened. On Windows
// the path is opened by its UTF-16 name; elsewhere the bytes are the name.
std::FILE* open_file(const char* path, const char* mode);

}  // namespace quorin
