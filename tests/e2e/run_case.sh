#!/usr/bin/env bash
# Runs one end-to-end case: the program on the case's arguments, in a fresh
# folder that holds the shared machines (machines/: the examples and the
# few machines of the tests alone) and the case's own input files (in/),
# then compares console output, exit status and output files.
#
# A case folder holds:
#   args      the arguments after the program name, one per line
#   program   the program to run (default: brickweave)
#   setup     optional bash run in the work folder before the program; its
#             status 77 skips the case (one that needs root, say)
#   file_size_limit
#             optional: no file may grow past this many KiB (ulimit -f) while
#             the program runs, and SIGXFSZ is ignored, so that writing past
#             it fails as on a full disk
#   stdout    the expected console output, byte for byte
#   stderr    the expected standard error, byte for byte (unchecked without)
#   status    the expected exit status (default: 0)
#   in/       files copied into the work folder
#   out/      expected files, compared byte for byte with what the run left
#   absent    files, one per line, that must not exist after the run
#
# The usage text and the template are fixed texts shared by several cases:
# their stdout and out/ files are links to the one copy in expected/.
set -euo pipefail

bin_dir=$1
case_dir=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT

mkdir "$work/machines"
cp "$here/../../examples/"*.tm "$here/machines/"*.tm "$work/machines/"
[ -d "$case_dir/in" ] && cp -r "$case_dir/in/." "$work/"

program=brickweave
[ -f "$case_dir/program" ] && program=$(<"$case_dir/program")
args=()
[ -f "$case_dir/args" ] && mapfile -t args <"$case_dir/args"
expected_status=0
[ -f "$case_dir/status" ] && expected_status=$(<"$case_dir/status")

cd "$work"
if [ -f "$case_dir/setup" ]; then
  setup_status=0
  bash "$case_dir/setup" || setup_status=$?
  [ "$setup_status" = 77 ] && echo "skipped by its setup" && exit 77
  [ "$setup_status" = 0 ] || exit "$setup_status"
fi
limit=unlimited
[ -f "$case_dir/file_size_limit" ] && limit=$(<"$case_dir/file_size_limit")
status=0
(
  ulimit -f "$limit"
  trap '' XFSZ
  exec "$bin_dir/$program" "${args[@]}"
) >"$work/.stdout" 2>"$work/.stderr" || status=$?

failed=0
if [ "$status" != "$expected_status" ]; then
  echo "exit status $status, expected $expected_status"
  failed=1
fi
if [ -f "$case_dir/stdout" ] && ! cmp -s "$case_dir/stdout" "$work/.stdout"; then
  echo "console output differs (expected, actual):"
  diff <(od -c "$case_dir/stdout") <(od -c "$work/.stdout") | head -40 || true
  failed=1
fi
if [ -f "$case_dir/stderr" ] && ! cmp -s "$case_dir/stderr" "$work/.stderr"; then
  echo "standard error differs (expected, actual):"
  diff <(od -c "$case_dir/stderr") <(od -c "$work/.stderr") | head -40 || true
  failed=1
fi
if [ -d "$case_dir/out" ]; then
  while IFS= read -r -d '' expected; do
    name=${expected#"$case_dir/out/"}
    if [ ! -f "$work/$name" ]; then
      echo "missing output file $name"
      failed=1
    elif ! cmp -s "$expected" "$work/$name"; then
      echo "output file $name differs (expected, actual):"
      diff "$expected" "$work/$name" | head -40 || true
      failed=1
    fi
  done < <(find "$case_dir/out" -xtype f -print0)
fi
if [ -f "$case_dir/absent" ]; then
  while IFS= read -r name; do
    [ -z "$name" ] && continue
    if [ -e "$work/$name" ]; then
      echo "file $name exists, but the run should not have created it"
      failed=1
    fi
  done <"$case_dir/absent"
fi
# An output's temporary stand-in (.NAME.XXXXXX) never outlives the run.
debris=$(find "$work" -name '.*' -type f ! -path "$work/.stdout" ! -path "$work/.stderr")
if [ -n "$debris" ]; then
  echo "the run left $debris"
  failed=1
fi
if [ "$failed" != 0 ]; then
  echo "--- stderr:"
  cat "$work/.stderr"
fi
exit "$failed"
