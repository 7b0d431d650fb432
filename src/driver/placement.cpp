#include "driver/placement.h"

#include "driver/job.h"
#include "driver/script_names.h"

namespace quorin {

namespace {

// The scripts whose sets share one numbering.
constexpr const char* kScripts[] = {kMainScriptPath, kIntroScriptPath};

// Puts the dump in kDumpNew in place as the base at path, unless the base there holds its bytes.
bool put_base(Workspace& workspace, const char* path) {
  if (workspace.kind_of(path) == PathKind::kRegular && workspace.new_same_as(kDumpNew, path)) {
    workspace.drop_new(kDumpNew);
    return true;
  }
  return workspace.put_in_place(kDumpNew, true);
}

}  // namespace

bool choose_kept_set(Workspace& workspace, KeptSet& set) {
  if (set.number != 0) return true;
  const uint32_t highest = workspace.highest_kept_set(kScripts, std::size(kScripts));
  if (highest >= kMaxKeptNumber) return false;
  set.number = highest + 1;
  return true;
}

bool place_script(Workspace& workspace, const char* script_path, bool from_dump, KeptSet& set,
                  KeptScript& kept) {
  kept = KeptScript{};
  char base[kFilePathSize];
  char kept_base[kFilePathSize];
  if (workspace.written_in_place(kScriptNew)) {
    workspace.drop_new(kDumpNew);
    return true;
  }
  if (!base_path(script_path, base, sizeof base)) {
    workspace.drop_new(kScriptNew);
    workspace.drop_new(kDumpNew);
    return false;
  }
  // A base that already holds the new script's bytes stays as it is: no copy is made.
  const bool base_current = !from_dump && workspace.kind_of(base) == PathKind::kRegular &&
                            workspace.new_same_as(kScriptNew, base);
  if (!from_dump && !base_current && !workspace.copy_new(kScriptNew, kDumpNew, base)) {
    workspace.drop_new(kScriptNew);
    workspace.drop_new(kDumpNew);
    return false;
  }
  const bool earlier = workspace.kind_of(script_path) == PathKind::kRegular;
  if (earlier && workspace.new_same_as(kScriptNew, script_path)) {
    workspace.drop_new(kScriptNew);
  } else {
    kept_base[0] = '\0';
    const bool has_base = workspace.kind_of(base) == PathKind::kRegular;
    if (earlier && !(has_base && workspace.same_files(script_path, base))) {
      // The translator's work: kept, with the base it belongs to, before anything replaces it.
      const bool kept_all =
          choose_kept_set(workspace, set) &&
          kept_script_path(script_path, set.number, kept.path, sizeof kept.path) &&
          workspace.keep_as(script_path, kept.path) &&
          (!has_base || (kept_base_path(script_path, set.number, kept_base, sizeof kept_base) &&
                         workspace.keep_as(base, kept_base)));
      if (!kept_all) {
        if (kept.path[0] != '\0') (void)workspace.remove(kept.path);
        kept = KeptScript{};
        workspace.drop_new(kScriptNew);
        workspace.drop_new(kDumpNew);
        return false;
      }
      kept.set = set.number;
      kept.with_base = has_base;
    }
    if (!workspace.put_in_place(kScriptNew, false)) {
      // The earlier script is still in place: its second names are not needed.
      if (kept.path[0] != '\0') (void)workspace.remove(kept.path);
      if (kept_base[0] != '\0') (void)workspace.remove(kept_base);
      kept = KeptScript{};
      workspace.drop_new(kDumpNew);
      return false;
    }
  }
  if (!base_current && !put_base(workspace, base)) {
    // A base that no longer belongs to the script beside it would make a later update carry the
    // wrong text: better none.
    (void)workspace.remove(base);
    return false;
  }
  return true;
}

bool place_base(Workspace& workspace, const char* script_path) {
  char base[kFilePathSize];
  if (!base_path(script_path, base, sizeof base)) {
    workspace.drop_new(kDumpNew);
    return false;
  }
  return put_base(workspace, base);
}

bool holds_translation(Workspace& workspace) {
  for (const char* script : kScripts) {
    char base[kFilePathSize];
    if (base_path(script, base, sizeof base) && workspace.kind_of(script) == PathKind::kRegular &&
        workspace.kind_of(base) == PathKind::kRegular && !workspace.same_files(script, base))
      return true;
  }
  return false;
}

}  // namespace quorin
