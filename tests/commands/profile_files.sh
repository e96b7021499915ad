#!/bin/sh
# profile_files.sh BIN-FOLDER MAN-PAGE
# Which profile file the print command reads, a case a line: the
# environment, where a profile is put (relative to a scratch folder), and
# whether the command read it. Each profile names a driver that is not
# known, so a profile that was read says so on standard error and no job is
# sent. The manual page must name each file that is read and no other.
set -u
bin=$1
page=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
# environment (words, $W is the scratch folder) | profile path | read (yes/no)
while IFS='|' read -r setting profile read; do
  case $setting in '' | '#'*) continue ;; esac
  rm -rf "$work/case" && mkdir -p "$work/case"
  W=$work/case
  file=$W/$profile
  mkdir -p "$(dirname "$file")"
  printf '[windows]\ndevice=probe,NOSUCHDRIVER,none\n' >"$file"
  env_words=$(echo "$setting" | sed "s|\\\$W|$W|g")
  # shellcheck disable=SC2086
  err=$(env -u DISPLAY -u SIZEPROBE_WIN_INI -u XDG_CONFIG_HOME HOME="$W/home" $env_words \
    "$bin/sizeprobe-print" --program 1 2>&1 >/dev/null)
  got=no
  case $err in *NOSUCHDRIVER*) got=yes ;; esac
  if [ "$got" != "$read" ]; then
    echo "FAILED: $setting with $profile: read $got (want $read): $err"
    failures=$((failures + 1))
  fi
done <<'CASES'
SIZEPROBE_WIN_INI=$W/mine.ini|mine.ini|yes
XDG_CONFIG_HOME=$W/config|config/sizeprobe/win.ini|yes
XDG_CONFIG_HOME=|home/.config/sizeprobe/win.ini|yes
CUPS_SERVER=/nonexistent|home/.config/sizeprobe/win.ini|yes
XDG_CONFIG_HOME=$W/config|config/win.ini|no
CUPS_SERVER=/nonexistent|home/.config/win.ini|no
CASES

# The manual page names the files above, and not the ones that are not read.
for claim in 'SIZEPROBE_WIN_INI' '_$XDG_CONFIG_HOME/sizeprobe/win.ini_' '_~/.config/sizeprobe/win.ini_' \
  '_/etc/sizeprobe/win.ini_'; do
  grep -qF -- "$claim" "$page" || { echo "FAILED: $page does not name $claim"; failures=$((failures + 1)); }
done
if grep -qE '(XDG_CONFIG_HOME|\.config)/win\.ini' "$page"; then
  echo "FAILED: $page names a win.ini outside sizeprobe/"
  failures=$((failures + 1))
fi
[ $failures -eq 0 ] && echo "the print command reads the profile files its manual page names"
exit $((failures > 0))
