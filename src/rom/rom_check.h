// What a file given as the game's ROM is. A Game Boy ROM has a cartridge header whose checksum
// every Game Boy checks at power-on (it will not start a cartridge that fails it), and a ROM of
// this game reaches past its last text bank. A file that is not such a ROM is told apart by its
// first bytes: an archive, a picture, a script the tool wrote, rich text, other text, an empty
// file. The drop target refuses what is no ROM before anything is written, the page sends each
// dropped file to its place, and the table checker names a file that is no table, all by this one
// rule; the command line dumps whatever it is given.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorin {

// The cartridge header's checksum: the byte at kHeaderChecksumAt, over the bytes from
// kHeaderSumFirst to kHeaderSumLast (the title to the mask ROM version).
inline constexpr uint32_t kHeaderSumFirst = 0x134;
inline constexpr uint32_t kHeaderSumLast = 0x14C;
inline constexpr uint32_t kHeaderChecksumAt = 0x14D;
// The first bytes of a file that tell what it is: up to the end of the cartridge header.
inline constexpr size_t kFileHeadSize = 0x150;

// What a file seems to be.
enum class FileKind : uint8_t {
  kRom,       // a Game Boy ROM (its header passes) that reaches past the last text bank
  kShortRom,  // a Game Boy ROM that ends before the last text bank: another game, or cut short
  kEmpty,     // no byte at all
  kArchive,   // a ZIP archive, or a 7z, RAR or gzip one
  kPicture,   // a PNG, JPEG, GIF, BMP or WebP picture
  kScript,    // a script, or the base of one, as the tool writes them
  kText,      // other text, such as a table: no control byte but tab, CR, LF
  kUnknown,   // none of these nor rich text: its header fails the check
  kRichText,  // a rich-text document (RTF), as a word processor or a Mac's TextEdit saves text
};

// The checksum a Game Boy computes over head[kHeaderSumFirst..kHeaderSumLast]: starting from 0,
// each byte and 1 more are taken away, modulo 256. head holds at least kHeaderSumLast + 1 bytes.
uint8_t header_checksum(const uint8_t* head);

// Whether head[0..n) holds a whole cartridge header whose checksum byte is header_checksum's.
bool header_passes(const uint8_t* head, size_t n);

// What a file of `size` bytes is, from its first n bytes at head (n is the smaller of size and
// kFileHeadSize; fewer when fewer could be read).
FileKind file_kind(const uint8_t* head, size_t n, uint64_t size);

}  // namespace quorin
