"""Comparing: each build's lines against the exact column, quantity by
quantity, with the cause of every parting that the true figures explain.
Reads report.json's collected part only."""

BUILDS = ("linux", "wine")
BUILD_NAMES = {"linux": "Linux build", "wine": "Windows build under Wine"}
# The quantities a build can part on, in the order the page lists them.
QUANTITIES = [("em", "em (pixels)"), ("height", "stated height (page units)"), ("y", "position (page units)"),
              ("ave_width", "average width (pixels)"), ("advance", "advance (pixels)")]
LABELS = dict(QUANTITIES)


def page_units(v, sy):
    """Device pixels to the page's units, halves away from zero."""
    return int(abs(v) / sy + 0.5) * (1 if v >= 0 else -1)


def cell(face, ppem):
    per = ppem / face["units_per_em"]
    return int(face["win_ascent"] * per + 0.5) + int(face["win_descent"] * per + 0.5)


def twips_per_unit(program, dpi, units):
    return {"twips": 1.0, "1/720 in": 2.0}.get(units, 1440.0 / dpi)


def wine_cause(what, e, v, face, parted):
    """Why a Wine line parts on `what`, from the true figures; None when
    nothing known explains it."""
    em, rule = v.get("em"), e["ppem"]
    tm = v.get("tm") or {}
    if what == "em":
        if em == rule - 1:
            return (f"drawn at the size below: {em} pixels per em where the rule rounds {e['ideal_em']:.2f} "
                    f"to {rule}")
        return None
    if what in ("ave_width", "advance") and "em" in parted:
        return "follows the em"
    unit = tm.get("sx", 0)
    if what in ("ave_width", "advance") and unit >= 1 and abs(v[what] - e[what]) <= unit / 2:
        return (f"Wine gives widths in whole world units ({unit:g} pixels each): within half a unit of the "
                "exact figure")
    if what == "height" and tm:
        # The rule's figures for the em Wine draws, in the page's units.
        sy = e["ideal_em"] / e["ideal_height"] if e["ideal_height"] else 1.0
        drawn_em = em if em else rule
        rule_cell = page_units(cell(face, drawn_em), sy)
        rule_leading = page_units(cell(face, drawn_em) - drawn_em, sy)
        if "em" in parted and v.get("height") == rule_cell - rule_leading:
            return "follows the em"
        if tm["tm_internal_leading"] != rule_leading and tm["tm_height"] == rule_cell:
            return (f"internal leading from the font's own leading: {tm['tm_internal_leading']} where the cell "
                    f"less the em ({drawn_em} pixels) is {rule_leading} (page units)")
        return None
    if what == "advance" and e["advance_scaled_up"] != e["advance"] and v.get("advance") == e["advance_scaled_up"]:
        return (f"each glyph's hinted advance at the em, scaled to the width and rounded up ({e['advance_scaled_up']}), "
                f"where the rule hints the glyphs at the stretched size ({e['advance']})")
    return None


def compare_line(e, v, build, face, moved):
    """The parts of one drawn line `v` against its exact line `e`; `moved`
    says whether a line above parted on its height."""
    if v is None:
        return []
    parts = []
    for key, _ in QUANTITIES:
        got, want = v.get(key), e["ppem" if key == "em" else key]
        if got is None or got == want:
            continue
        parts.append({"what": key, "label": LABELS[key], "exact": want, "got": got})
    parted = {p["what"] for p in parts}
    for p in parts:
        cause = wine_cause(p["what"], e, v, face, parted) if build == "wine" else None
        if p["what"] == "y" and not cause and moved:
            cause = "follows the heights of the lines above it"
        p["cause"] = cause
    return parts


def delta(part, program, dpi, units):
    d = part["got"] - part["exact"]
    if part["what"] in ("em", "ave_width", "advance"):
        return d, d * 1440.0 / dpi
    tw = d * twips_per_unit(program, dpi, units)
    return tw * dpi / 1440.0, tw


def build_rows(report):
    """The rows (a line of a page at a resolution) and the summary (a
    program at a resolution) of the collected report."""
    face = report["exact_face"]
    units = {p["program_plan"]: p["units"] for p in report["programs"]}
    rows, summary = [], []
    for dpi in report["resolutions"]:
        exact = report["exact"][str(dpi)]
        for prog in report["programs"]:
            program = prog["program_plan"]
            lines = [e for e in exact if e["program"] == program]
            drawn = {b: report["drawn"][b].get(str(dpi), {}).get(str(program)) for b in BUILDS}
            count = {b: 0 for b in BUILDS}
            by_quantity = {b: {} for b in BUILDS}
            worst = {"px": 0.0, "twips": 0.0, "build": None}
            moved = {b: False for b in BUILDS}
            for i, e in enumerate(lines):
                row = {"program": program, "line": i, "dpi": dpi,
                       "asked": {"decipoints": e["decipoints"], "width_decipoints": e["width_decipoints"],
                                 "scale": e["scale"]}, "exact": e, "parts": {}}
                for b in BUILDS:
                    v = drawn[b][i] if drawn[b] is not None and i < len(drawn[b]) else None
                    row[b] = v
                    parts = compare_line(e, v, b, face, moved[b])
                    if any(p["what"] in ("height", "em") for p in parts):
                        moved[b] = True
                    if not parts:
                        continue
                    row["parts"][b] = parts
                    count[b] += 1
                    for p in parts:
                        p["delta_px"], p["delta_twips"] = (round(x, 3) for x in delta(p, program, dpi,
                                                                                       units[program]))
                        by_quantity[b][p["what"]] = by_quantity[b].get(p["what"], 0) + 1
                        own = p["what"] not in ("y", "advance") or prog["page"] == "WidthPage"
                        if own and abs(p["delta_px"]) > abs(worst["px"]):
                            worst = {"px": p["delta_px"], "twips": p["delta_twips"], "build": b}
                rows.append(row)
            entry = {"program": program, "dpi": dpi, "lines": len(lines),
                     "largest_px": worst["px"], "largest_twips": worst["twips"], "largest_build": worst["build"]}
            for b in BUILDS:
                entry[f"{b}_drawn"] = len(drawn[b]) if drawn[b] is not None else None
                entry[f"parts_{b}"] = count[b] if drawn[b] is not None else None
                entry[f"quantities_{b}"] = by_quantity[b] if drawn[b] is not None else None
            summary.append(entry)
    return rows, summary


def unexplained(rows):
    """(build, row, parts) for every line with a parting no cause explains."""
    out = []
    for row in rows:
        for b, parts in sorted(row["parts"].items()):
            left = [p for p in parts if not p.get("cause")]
            if left:
                out.append((b, row, left))
    return out


def quantity_totals(summary):
    """{build: {quantity: [lines, [(program, dpi), ...]]}}: which quantities
    part, on how many lines, and where."""
    out = {b: {} for b in BUILDS}
    for s in summary:
        for b in BUILDS:
            for q, n in (s.get(f"quantities_{b}") or {}).items():
                t = out[b].setdefault(q, [0, []])
                t[0] += n
                t[1].append((s["program"], s["dpi"]))
    return out
