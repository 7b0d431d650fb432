// The lines of the scripts that the tool writes around the text, as the insertion tool reads them:
// the two headers, the group heads and #WRITE lines of the main script, the block heads and
// commands of the intro, the section trailers. The dumps write them and the script readers look
// for them, from this one description.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorin {

// "//" and 57 hyphens.
inline constexpr char kRuleLine[] = "//---------------------------------------------------------";
// 58 slashes: the last line of every section trailer.
inline constexpr char kSlashes[] = "//////////////////////////////////////////////////////////";
// One line per pointer of a group.
inline constexpr char kWriteCommand[] = "#WRITE(PtrTable)";

// The header of the main script, a line each (the last one empty).
inline constexpr const char* kMainHeaderLines[] = {
    "#VAR(Table, TABLE)",
    "#ADDTBL(\"quorin_table.txt\", Table)",
    "#ACTIVETBL(Table)",
    "",
    "#SMA(\"LINEAR\")",
    "",
    "#VAR(MyPtr, CUSTOMPOINTER)",
    "#VAR(PtrTable, POINTERTABLE)",
    "",
    "#CREATEPTR(MyPtr, \"GB4xxx\", $0, 24)",
    "#PTRTBL(PtrTable, $38000, 3, MyPtr)",
    "",
    kRuleLine,
    kRuleLine,
    "",
    "#SETINDEX($0000,1)",
    "",
    "#JMP($C0000)",
    "",
};

// The header of the intro script, a line each (the last one empty).
inline constexpr const char* kIntroHeaderLines[] = {
    "#VAR(Table, TABLE)",
    "#ADDTBL(\"quorin_intro.txt\", Table)",
    "#ACTIVETBL(Table)",
    "",
    "#SMA(\"LINEAR\")",
    "",
    kRuleLine,
    kRuleLine,
    "",
};

// Room for any one structure line below, with room to spare.
inline constexpr size_t kStructureLineMax = 64;

// Each writes one structure line at out, without a line break, and returns its size.
// "//[%06X = %04X]": a group's head, the ROM offset of its string and its first entry index.
size_t put_group_head(uint8_t* out, uint32_t string_offset, uint32_t entry_index);
// "//[FILE] %06X-%06X": a section's trailer, its first offset and the offset just past it.
size_t put_trailer(uint8_t* out, uint32_t start, uint32_t end);
// "#JMP($%X)": where an intro block is written.
size_t put_jump(uint8_t* out, uint32_t address);
// "//[%06X]": an intro block's head.
size_t put_block_head(uint8_t* out, uint32_t address);
// "#WARN($%X, \"Intro $%X\")": the address just past an intro block, twice.
size_t put_warn(uint8_t* out, uint32_t end);

}  // namespace quorin
