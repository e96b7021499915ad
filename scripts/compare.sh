#!/usr/bin/env bash
# One picture of both builds a page: each program's page drawn by the Linux
# build (sizeprobe-render) and by the Windows build under Wine (into a memory
# context, SizeprobeLines.exe), at the same size and resolution (Wine's
# screen), side by side in out/compare/pageN.png with the face and the
# heights each build reported written under it.
#   bash scripts/compare.sh          (WINEPREFIX: the Wine prefix to use;
#                                     by default out/compare/prefix, made here
#                                     with the face of scripts/wine-fonts.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
out=$PWD/out/compare
mkdir -p "$out/linux" "$out/wine"
export WINEPREFIX=${WINEPREFIX:-$out/prefix} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# A prefix made here is 32-bit, as the programs are; an existing one (a
# user's 64-bit ~/.wine among them) is used as it is: Wine refuses to open a
# prefix as another architecture than it was made. The font script makes a
# new prefix, then gives it the face.
unset WINEARCH
if [ ! -d "$WINEPREFIX/drive_c/windows" ]; then
  WINEARCH=win32 bash scripts/wine-fonts.sh
elif [ ! -e "$WINEPREFIX/drive_c/windows/Fonts/timesbd.ttf" ]; then
  bash scripts/wine-fonts.sh
fi
wine build-win/bin/SizeprobeLines.exe "$(winepath -w "$out/wine")" | tr -d '\r' >"$out/wine/lines.txt"
read -r _ width height mm_x mm_y dpi_x dpi_y < <(grep '^screen' "$out/wine/lines.txt")
echo "compare: pages of ${width}x${height} pixels at $dpi_y dpi (${mm_x}x${mm_y} mm), Wine prefix $WINEPREFIX"

while IFS=$'\t' read -r number name _; do
  build/bin/sizeprobe-render --program "$number" --width "$width" --height "$height" --dpi "$dpi_y" \
    --physical-mm "${mm_x}x${mm_y}" --png "$out/linux/page$number.png" --trace "$out/linux/page$number.jsonl"
  convert "$out/wine/page$number.bmp" "$out/wine/page$number.png"
  # The captions: face and heights as each build reported them.
  python3 - "$number" "$name" "$out" <<'PY'
import json
import re
import sys

number, name, out = int(sys.argv[1]), sys.argv[2], sys.argv[3]


def heights(lines):
    """The heights stated in the texts, or else the spacing of the lines."""
    stated = [re.search(r"(\d+) (pixels|twips|units) high", t) for _, t in lines]
    if all(stated):
        return "heights " + " ".join(m.group(1) for m in stated) + " " + stated[0].group(2)
    ys = [y for y, _ in lines]
    return "line spacing " + " ".join(str(abs(b - a)) for a, b in zip(ys, ys[1:])) + " units"


with open(f"{out}/linux/page{number}.jsonl") as f:
    events = [e for e in map(json.loads, f) if e["op"] == "text"]
faces = sorted({e["face"] for e in events})
linux = [(e["y"], e["text"]) for e in events]
wine, wine_face = [], "?"
with open(f"{out}/wine/lines.txt") as f:
    for line in f:
        fields = line.rstrip("\n").split("\t")
        if fields[0] == "face":
            wine_face = f"{fields[1]}, weight {fields[2]}"
        elif fields[0] == str(number) and len(fields) == 4:
            wine.append((int(fields[2]), fields[3]))
with open(f"{out}/linux/caption{number}.txt", "w") as f:
    f.write(f"{name}, Linux build: {', '.join(faces)}\n{heights(linux)}\n")
with open(f"{out}/wine/caption{number}.txt", "w") as f:
    f.write(f"{name}, Windows build under Wine: {wine_face}\n{heights(wine)}\n")
PY
  side() {
    convert "$1/page$number.png" -bordercolor gray60 -border 2 \
      \( -size "$((width + 4))x" -background white -fill black -pointsize 18 caption:"$(cat "$1/caption$number.txt")" \) \
      -background white -append "$1/side$number.png"
  }
  side "$out/linux"
  side "$out/wine"
  convert "$out/linux/side$number.png" "$out/wine/side$number.png" -background white -splice 20x0 +append \
    "$out/page$number.png"
  echo "compare: $out/page$number.png"
done <build/programs.txt
