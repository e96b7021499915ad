#!/usr/bin/env bash
# Gives a Wine prefix the face the programs ask for: "Times New Roman" in its
# four styles, made here from Liberation Serif (same metrics) with Debian's
# font tools. The copies keep Liberation's copyright and licence records and
# live only in the prefix's windows/Fonts.
#   WINEPREFIX=~/.wine bash scripts/wine-fonts.sh     (the default prefix is ~/.wine)
# A prefix that does not exist yet is made first (wineboot -i, with
# WINEARCH as set), without the Mono and Gecko installers Wine would offer.
set -euo pipefail
prefix=${WINEPREFIX:-$HOME/.wine}
source_dir=${LIBERATION_DIR:-/usr/share/fonts/truetype/liberation2}
if [ ! -d "$prefix/drive_c/windows" ]; then
  if [ -e "$prefix" ] && [ -n "$(ls -A "$prefix" 2>/dev/null)" ]; then
    echo "wine-fonts: $prefix exists but is no Wine prefix (no drive_c/windows)" >&2
    exit 1
  fi
  echo "wine-fonts: making the Wine prefix $prefix" >&2
  log=$(mktemp)
  if ! WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >"$log" 2>&1 ||
    ! WINEPREFIX="$prefix" wineserver -w || [ ! -d "$prefix/drive_c/windows" ]; then
    cat "$log" >&2
    rm -f "$log"
    echo "wine-fonts: wineboot could not make $prefix" >&2
    exit 1
  fi
  rm -f "$log"
fi
fonts="$prefix/drive_c/windows/Fonts"
mkdir -p "$fonts"
# Debian's interpreter: the font tools are a Debian package (python3-fonttools).
/usr/bin/python3 - "$source_dir" "$fonts" <<'PY'
import os
import sys

from fontTools.ttLib import TTFont

source_dir, fonts = sys.argv[1:]
# Liberation's style -> the Windows file name and style name.
STYLES = [("Regular", "times.ttf", "Regular"), ("Bold", "timesbd.ttf", "Bold"),
          ("Italic", "timesi.ttf", "Italic"), ("BoldItalic", "timesbi.ttf", "Bold Italic")]
FAMILY = "Times New Roman"
for liberation, file_name, style in STYLES:
    font = TTFont(os.path.join(source_dir, f"LiberationSerif-{liberation}.ttf"))
    full = FAMILY if style == "Regular" else f"{FAMILY} {style}"
    postscript = "TimesNewRoman" + ("" if style == "Regular" else "-" + style.replace(" ", ""))
    names = font["name"]
    # Family, style, unique id, full name, PostScript name; the typographic
    # family records would name Liberation again.
    names.names = [n for n in names.names if n.nameID not in (16, 17, 21, 22)]
    for record in names.names:
        if record.nameID == 1:
            record.string = FAMILY
        elif record.nameID == 2:
            record.string = style
        elif record.nameID == 3:
            record.string = f"{full} (from Liberation Serif)"
        elif record.nameID == 4:
            record.string = full
        elif record.nameID == 6:
            record.string = postscript
    out = os.path.join(fonts, file_name)
    font.save(out)
    print(f"wine-fonts: {out}: {full}")
PY
# Wine reads the Fonts folder when its server starts.
WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
