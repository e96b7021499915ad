#!/bin/sh
# full_disk.sh BIN-FOLDER
# ini-bench on a file system too small for its work: a tmpfs with no room
# for its first file, and one with room for the file but not for the
# library's replacement of it, and figures written to /dev/full. Each way it
# exits 1 with the reason and leaves no file behind. The tmpfs lives in a mount namespace of this test's
# own; without root (or unshare) the test is skipped (77).
set -u
bin=$(cd "$1" && pwd)
[ "$(id -u)" -eq 0 ] && command -v unshare >/dev/null || exit 77
work=$(mktemp -d /tmp/full-disk.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
# tmpfs size | standard output | the message ini-bench gives
while IFS='|' read -r size stdout message; do
  mkdir -p "$work/disk"
  unshare --mount sh -c '
    mount --make-rprivate / && mount -t tmpfs -o size=$1 tmpfs "$2/disk" || exit 99
    cd "$2/disk" && "$3/ini-bench" --reads=1 --writes=1 >"${4:-$2/out}" 2>"$2/err"
    echo $? >"$2/status"
    ls -A "$2/disk" >"$2/left"' sh "$size" "$work" "$bin" "$stdout"
  status=$(cat "$work/status" 2>/dev/null || echo none)
  if [ "$status" != 1 ] || ! grep -Eq -- "$message" "$work/err" || [ -s "$work/left" ]; then
    echo "FAILED: a tmpfs of $size: status $status (want 1), stderr lacks /$message/, left: $(cat "$work/left" 2>/dev/null)"
    sed 's/^/  err: /' "$work/err" 2>/dev/null | head -5
    failures=$((failures + 1))
  fi
  rm -rf "$work/disk" "$work/out" "$work/err" "$work/status" "$work/left"
done <<'CASES'
64k||^ini-bench: cannot write bench100x100.ini: No space left on device$
400k||^ini-bench: 100x100 write failed$
1m|/dev/full|^ini-bench: cannot write the figures: No space left on device$
CASES
[ $failures -eq 0 ] && echo "full disk: ini-bench fails and leaves nothing"
exit $((failures > 0))
