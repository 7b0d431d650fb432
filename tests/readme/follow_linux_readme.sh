#!/bin/sh
# Follows the README's Linux lines word for word, as a new user pastes them, in a scratch home
# with nothing of this machine's environment but the system's PATH: only the source folder's name
# (this checkout) and the ROM's path (a sample ROM) are filled in. Then checks that a new shell
# finds the programs and that the dump in ~/quorin gave the scripts the test build gives.
#
# Run from .ci/run after the test workflow, which builds the sample ROM maker and the tool it
# compares with.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The lines of the README's first sh block, the ROM's path and the source folder filled in.
"$root/build/test/tools/make_sample_rom" "$scratch/game.gb"
sed -n '/^```sh$/,/^```$/p' "$root/README.md" | sed '1d;$d' >"$scratch/lines"
grep -qx 'cd quorin-dump' "$scratch/lines"
grep -q '/path/to/game.gb' "$scratch/lines"
sed -e "s|^cd quorin-dump\$|cd '$root'|" -e "s|/path/to/game.gb|'$scratch/game.gb'|" \
  "$scratch/lines" >"$scratch/pasted"
echo "follow_linux_readme: pasting these lines in a scratch home:"
sed 's/^/    /' "$scratch/pasted"

mkdir "$scratch/home"
env -i HOME="$scratch/home" PATH=/usr/sbin:/usr/bin:/sbin:/bin bash -e "$scratch/pasted" \
  >"$scratch/output" 2>&1 || {
  cat "$scratch/output"
  echo "follow_linux_readme: the README's lines failed" >&2
  exit 1
}

# A new interactive shell finds both programs.
for program in quorin-dump quorin-table-check; do
  found=$(env -i HOME="$scratch/home" PATH=/usr/sbin:/usr/bin:/sbin:/bin bash -i -c \
    "command -v $program" 2>/dev/null)
  [ "$found" = "$scratch/home/.local/bin/$program" ] || {
    echo "follow_linux_readme: a new shell finds '$found' for $program" >&2
    exit 1
  }
done

# The scripts are the test build's for the same ROM and the example tables.
mkdir -p "$scratch/expected/table" "$scratch/expected/text"
cp "$root/examples/table/table_dump.txt" "$root/examples/table/table_intro.txt" \
  "$scratch/expected/table/"
(cd "$scratch/expected" && "$root/build/test/quorin-dump" DUMP_TEXT "$scratch/game.gb" >/dev/null)
diff -r "$scratch/expected/text" "$scratch/home/quorin/text"
echo "follow_linux_readme: the README's Linux lines install, and dump in ~/quorin"
