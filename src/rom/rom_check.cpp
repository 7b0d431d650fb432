#include "rom/rom_check.h"

#include <cstring>
#include <string_view>

#include "rom/game.h"
#include "rom/script_format.h"

namespace quorin {

namespace {

using std::string_view_literals::operator""sv;

// A file that starts with these bytes is of this kind.
struct Signature {
  std::string_view bytes;
  FileKind kind;
};

constexpr Signature kSignatures[] = {
    {"PK\x03\x04"sv, FileKind::kArchive},          // ZIP
    {"PK\x05\x06"sv, FileKind::kArchive},          // ZIP without a member
    {"PK\x07\x08"sv, FileKind::kArchive},          // ZIP written in one pass
    {"7z\xBC\xAF\x27\x1C"sv, FileKind::kArchive},  // 7z
    {"Rar!\x1A\x07"sv, FileKind::kArchive},        // RAR
    {"\x1F\x8B"sv, FileKind::kArchive},            // gzip
    {"\x89PNG\r\n\x1A\n"sv, FileKind::kPicture},   // PNG
    {"\xFF\xD8\xFF"sv, FileKind::kPicture},        // JPEG
    {"GIF87a"sv, FileKind::kPicture},              // GIF
    {"GIF89a"sv, FileKind::kPicture},              // GIF
    {"{\\rtf"sv, FileKind::kRichText},             // RTF
};

bool starts_with(const uint8_t* head, size_t n, std::string_view bytes) {
  return n >= bytes.size() && std::memcmp(head, bytes.data(), bytes.size()) == 0;
}

uint32_t little_endian_32(const uint8_t* at) {
  constexpr unsigned kByteBits = 8;
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = value << kByteBits | at[i];
  return value;
}

// A BMP picture: "BM" and the file's size, or a WebP one: "RIFF", a size, "WEBP". Two letters
// alone could start a text.
bool is_bmp_or_webp(const uint8_t* head, size_t n, uint64_t size) {
  constexpr size_t kBmpSizeAt = 2;
  constexpr size_t kWebpMarkAt = 8;
  if (starts_with(head, n, "BM"sv) && n >= kBmpSizeAt + 4)
    return little_endian_32(head + kBmpSizeAt) == size;
  return starts_with(head, n, "RIFF"sv) && n >= kWebpMarkAt &&
         starts_with(head + kWebpMarkAt, n - kWebpMarkAt, "WEBP"sv);
}

// A script or a base the tool wrote: its first header line, after a byte-order mark an editor
// may have added, then a line end.
bool is_script(const uint8_t* head, size_t n) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF"sv;
  if (starts_with(head, n, kMark)) {
    head += kMark.size();
    n -= kMark.size();
  }
  const std::string_view first = kMainHeaderLines[0];
  const size_t size = first.size();
  return starts_with(head, n, first) && n > size && (head[size] == '\r' || head[size] == '\n');
}

// Text: a byte-order mark of UTF-16 or UTF-32, or no control byte but tab, LF, CR and the
// end-of-text mark. A Game Boy ROM has zero bytes among them: the logo every cartridge holds for
// the check at power-on has some.
bool is_text(const uint8_t* head, size_t n) {
  if (starts_with(head, n, "\xFF\xFE"sv) || starts_with(head, n, "\xFE\xFF"sv) ||
      starts_with(head, n, "\x00\x00\xFE\xFF"sv))
    return true;
  constexpr uint8_t kFirstPrintable = 0x20;
  constexpr uint8_t kDelete = 0x7F;
  constexpr uint8_t kEndOfTextMark = 0x1A;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t b = head[i];
    const bool control = b < kFirstPrintable || b == kDelete;
    if (control && b != '\t' && b != '\n' && b != '\r' && b != kEndOfTextMark) return false;
  }
  return true;
}

}  // namespace

uint8_t header_checksum(const uint8_t* head) {
  uint8_t x = 0;
  for (uint32_t at = kHeaderSumFirst; at <= kHeaderSumLast; ++at)
    x = static_cast<uint8_t>(x - head[at] - 1);
  return x;
}

bool header_passes(const uint8_t* head, size_t n) {
  return n > kHeaderChecksumAt && head[kHeaderChecksumAt] == header_checksum(head);
}

FileKind file_kind(const uint8_t* head, size_t n, uint64_t size) {
  if (size == 0) return FileKind::kEmpty;
  // Signatures first: any file passes the header's one-byte checksum once in 256 times.
  for (const Signature& signature : kSignatures) {
    if (starts_with(head, n, signature.bytes)) return signature.kind;
  }
  if (is_bmp_or_webp(head, n, size)) return FileKind::kPicture;
  if (is_script(head, n)) return FileKind::kScript;
  if (is_text(head, n)) return FileKind::kText;
  if (header_passes(head, n)) return size >= kWholeRomSize ? FileKind::kRom : FileKind::kShortRom;
  return FileKind::kUnknown;
}

}  // namespace quorin
