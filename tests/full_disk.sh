#!/usr/bin/env bash
# A disk that fills up while the generator writes over a hard-linked tile set:
# once while the new text is made (the disk cannot hold it) and once only at
# the copy over the earlier file (the new text fits, but not twice). Either
# way the run fails with the write error and the earlier file keeps its text
# and its links. The disk is a small tmpfs in a mount namespace of its own,
# so the test needs root; elsewhere it is skipped (status 77).
#
#   full_disk.sh BIN_DIR MACHINE
set -euo pipefail

bin_dir=$1
machine=$2
if [ "$(id -u)" != 0 ] || ! unshare -m true 2>/dev/null; then
  echo "skipped: needs root and a mount namespace"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin_dir/brickweave" -tm "$machine" -out "$work/new.txt" >/dev/null
size=$(stat -c %s "$work/new.txt")

# disk size in KiB: too small for the new text, or big enough for it once
# beside the earlier file but not for the copy as well
earlier=$(printf 'earlier tile set\n' | cksum)
failed=0
for kib in $((size / 2048)) $((size * 3 / 2048)); do
  # what is left on the disk: the run's status, the tile set's checksum and
  # number of names, whether also.txt is still the same file, the names
  found=$(unshare -m bash -c '
    set -e
    disk=$1/disk
    mkdir -p "$disk"
    mount -t tmpfs -o size="$2"k tmpfs "$disk"
    printf "earlier tile set\n" >"$disk/tiles.txt"
    ln "$disk/tiles.txt" "$disk/also.txt"
    status=0
    "$3/brickweave" -tm "$4" -out "$disk/tiles.txt" >"$1/stdout" || status=$?
    echo "status $status"
    echo "tiles.txt $(cksum <"$disk/tiles.txt"), $(stat -c %h "$disk/tiles.txt") names"
    [ "$disk/tiles.txt" -ef "$disk/also.txt" ] && echo "also.txt the same file"
    echo "files:" $(ls -A "$disk")
  ' full_disk "$work" "$kib" "$bin_dir" "$machine")
  expected="status 1
tiles.txt $earlier, 2 names
also.txt the same file
files: also.txt tiles.txt"
  if [ "$found" != "$expected" ]; then
    printf 'a disk of %s KiB left\n%s\ninstead of\n%s\n' "$kib" "$found" "$expected"
    failed=1
  fi
  if ! tail -1 "$work/stdout" | grep -qx "Error:  Failed to write the output file '.*tiles.txt'"; then
    echo "a disk of $kib KiB: the run did not report the write error:"
    cat "$work/stdout"
    failed=1
  fi
done
exit "$failed"
