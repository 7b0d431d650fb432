// What becomes of the files a translator has when a run writes a script: the one rule of what is
// kept and what is replaced, for every job and every front end.
//
// Every script written whole gets a base beside it, the exact bytes of the dump it was written
// from ("text//script.dump.txt"), marked read-only. An earlier script that holds other bytes than
// the new one is the translator's work unless it holds exactly its base's bytes (then it is the
// tool's own output, and nobody edited it); the translator's work is kept, with the base that
// belonged to it, under a set number N above every set of either script present
// ("script.N.txt", "script.N.dump.txt", "script_intro.N.txt", "script_intro.N.dump.txt"), one N
// for the whole run, never over an existing file. A script written through a link or a device
// gets no base and keeps nothing: there is no room beside it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "driver/job.h"
#include "driver/workspace.h"

namespace quorin {

// Room for a path of the working folder the tool makes, such as "text//script_intro.12.dump.txt".
inline constexpr size_t kFilePathSize = kKeptPathSize;

// The set number the run keeps earlier files under: 0 until the first file is kept.
struct KeptSet {
  uint32_t number;
};

// Chooses the run's set number when it has none yet: one above the highest set of either script
// in the folder. False when no number is left.
bool choose_kept_set(Workspace& workspace, KeptSet& set);

// Puts the finished new script (kScriptNew) in place of the script at script_path, with its base:
// the finished dump in kDumpNew when from_dump, else a copy of the new script. Keeps the earlier
// script and its base under the run's set first when they are the translator's (see above); kept
// says under which name and set the script was kept ("" for none) and whether its base was kept
// with it. False when that failed: the earlier
// script is then as it was, and its base too unless only the base could not be replaced (then
// the base is removed, so that no base stands beside a script it does not belong to).
bool place_script(Workspace& workspace, const char* script_path, bool from_dump, KeptSet& set,
                  KeptScript& kept);

// Puts the finished dump (kDumpNew) in place as the base of the script at script_path, leaving
// the script as it is; false when that failed.
bool place_base(Workspace& workspace, const char* script_path);

// Whether the folder holds a translation that a new dump can carry: a script of either job that
// stands beside its base and holds other bytes than it (by the rule above, the translator's work).
bool holds_translation(Workspace& workspace);

}  // namespace quorin
