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


UNIT_NAMES = {"px": "pixels", "twips": "twips", "1/720 in": "units of 1/720 in", "units": "units"}


def cause(kind, text, **numbers):
    """A cause: what explains a parting (`kind`), the figures it rests on,
    and its sentence."""
    return {"kind": kind, "text": text, **numbers}


def wine_cause(what, e, v, face, parted, units="px"):
    """Why a Wine line parts on `what`, from the true figures, as a cause
    with its numbers; None when nothing known explains it."""
    em, rule = v.get("em"), e["ppem"]
    tm = v.get("tm") or {}
    unit_name = UNIT_NAMES.get(units, units)
    if what == "em":
        n, d = e.get("unit_px", [1, 1])
        value = e.get("rule_em", e["ideal_em"])
        if em is not None and em != rule and em == int(value):
            return cause("em_truncated",
                         f"Wine truncates the em: {abs(e['lf_height'])} {unit_name} × {n}/{d} pixels a unit is "
                         f"{value:.3f} pixels, drawn at {em} where the rule rounds it to {rule}",
                         lf_height=e["lf_height"], unit_px=[n, d], rule_em=value, em=em, ppem=rule)
        return None
    if what in ("ave_width", "advance") and "em" in parted:
        return cause("follows_em", f"follows the em ({em} pixels where the rule has {rule})", em=em, ppem=rule)
    unit = tm.get("sx", 0)
    if what in ("ave_width", "advance") and unit >= 1 and abs(v[what] - e[what]) <= unit / 2:
        return cause("whole_world_units",
                     f"Wine gives widths in whole world units ({unit:g} pixels each): {v[what]} is within half a "
                     f"unit of {e[what]}", unit=unit, exact=e[what], got=v[what])
    if what == "height" and tm:
        # The rule's figures for the em Wine draws, in the page's units: the
        # difference is what the smaller em takes and what the leading does.
        sy = e["ideal_em"] / e["ideal_height"] if e["ideal_height"] else 1.0
        drawn_em = em if em else rule
        rule_cell = page_units(cell(face, drawn_em), sy)
        rule_leading = page_units(cell(face, drawn_em) - drawn_em, sy)
        if tm["tm_height"] != rule_cell:
            return None
        at_em = rule_cell - rule_leading
        by_em, by_leading = e["height"] - at_em, at_em - v["height"]
        if by_leading == 0:
            return cause("height_follows_em",
                         f"follows the em: {drawn_em} pixels state {at_em} {unit_name} where the rule's {rule} "
                         f"state {e['height']}", em=drawn_em, ppem=rule, at_em=at_em, exact=e["height"],
                         got=v["height"], by_em=by_em, by_leading=0)
        text = (f"internal leading from the font's own leading: {tm['tm_internal_leading']} {unit_name} where the "
                f"cell less the em ({drawn_em} pixels) is {rule_leading}, {by_leading} {unit_name}")
        if by_em:
            text += (f"; and the smaller em ({drawn_em} pixels where the rule has {rule}), {by_em} {unit_name}: "
                     f"{e['height']} → {at_em} → {v['height']}")
        return cause("leading", text, em=drawn_em, ppem=rule, tm_internal_leading=tm["tm_internal_leading"],
                     rule_leading=rule_leading, at_em=at_em, exact=e["height"], got=v["height"], by_em=by_em,
                     by_leading=by_leading)
    if what == "advance" and not e.get("grey", True) and v.get("advance") == e.get("advance_mono"):
        return cause("monochrome_hinting",
                     f"the face's gasp table turns greyscale off at {e['ppem']} pixels per em: drawn with "
                     f"monochrome hinting, whose advances sum to {e['advance_mono']}, where greyscale hinting "
                     f"gives {e['advance']}", ppem=e["ppem"], advance_mono=e["advance_mono"], advance=e["advance"])
    if what == "advance" and e["advance_scaled_up"] != e["advance"] and v.get("advance") == e["advance_scaled_up"]:
        return cause("scaled_up",
                     f"each glyph's hinted advance at the em, scaled to the width and rounded up "
                     f"({e['advance_scaled_up']}), where the rule hints the glyphs at the stretched size "
                     f"({e['advance']})", advance_scaled_up=e["advance_scaled_up"], advance=e["advance"])
    return None


# How far down each kind of page moves after a line, from the height the
# line states: the transform page moves half of it (C's division).
STEP = {"WorldScalePage": lambda h: int(h / 2)}


def step(page, h):
    return STEP.get(page, lambda x: x)(h)


def position_cause(e, v, above, unit_name):
    """A position that parts by what the lines above state: `above` is the
    sum of their stated heights' differences (got less exact)."""
    moved = v["y"] - e["y"]
    if moved == above:
        return cause("follows_heights", f"follows the heights of the lines above it: they move it {above:+d} "
                     f"{unit_name}", moved=moved, above=above)
    return cause("follows_heights", f"follows the heights of the lines above it, which move it {above:+d} "
                 f"{unit_name} of the {moved:+d}; {moved - above:+d} left over", moved=moved, above=above,
                 left=moved - above)


def compare_line(e, v, build, face, above, units="px"):
    """The parts of one drawn line `v` against its exact line `e`; `above`
    is how much farther down the lines above it moved the page than the
    rule's, in the page's units, from the heights they state."""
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
        why = wine_cause(p["what"], e, v, face, parted, units) if build == "wine" else None
        if p["what"] == "y" and not why and above:
            why = position_cause(e, v, above, UNIT_NAMES.get(units, units))
        p["why"] = why
        # Fully accounted for, or the sentence says what is left over.
        p["cause"] = why["text"] if why and not why.get("left") else None
        if why and why.get("left"):
            p["left_over"] = why["text"]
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
            above = {b: 0 for b in BUILDS}
            for i, e in enumerate(lines):
                row = {"program": program, "line": i, "dpi": dpi,
                       "asked": {"decipoints": e["decipoints"], "width_decipoints": e["width_decipoints"],
                                 "scale": e["scale"]}, "exact": e, "parts": {}}
                for b in BUILDS:
                    v = drawn[b][i] if drawn[b] is not None and i < len(drawn[b]) else None
                    row[b] = v
                    parts = compare_line(e, v, b, face, above[b], units[program])
                    if v is not None and v.get("height") is not None:
                        above[b] += step(prog["page"], v["height"]) - step(prog["page"], e["height"])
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


# What paper is compared on: the em the job gives (printer dots), and where
# the page put the line (the trace's logical position; Wine gives no trace).
PAPER_QUANTITIES = [("em", "em (printer dots)"), ("em_x", "em across (printer dots)"),
                    ("y", "position (page units)")]


def paper_em_cause(v, e):
    ideal, got = e["ideal_em"], v["em"]
    if abs(ideal - int(ideal) - 0.5) < 1e-6 and got == int(ideal):
        return f"the ideal em is a half ({ideal:.2f} dots): printed at {got}, rounded down where the rule rounds up"
    if got == e["ppem"] - 1:
        return f"printed at the size below: {got} dots where the rule rounds {ideal:.2f} to {e['ppem']}"
    if got == e["ppem"] + 1:
        return f"printed at the size above: {got} dots where the rule rounds {ideal:.2f} to {e['ppem']}"
    return None


def paper_em_x_cause(v, e, across):
    if e["lf_width"] and abs(v["em_x_dots"] - v["em_dots"] * across) < 0.01:
        return (f"the job sets the font square ({v['em_x_dots']:g} dots across and {v['em_dots']:g} down): the width "
                f"asked, {e['x_scale'] * across:g} dots across, is not in the font's matrix")
    if abs(v["em_x_dots"] - v["em_dots"]) < 0.01 and across != 1:
        return (f"the glyphs are realised on square dots at the vertical resolution: {v['em_x_dots']:g} dots "
                f"across where the horizontal resolution gives {e['x_scale'] * across:g}")
    return None


def build_paper_rows(report):
    """The paper rows (a line of a page printed at a resolution) and their
    summary (a program at a resolution), each build against the exact
    column of the printer's context."""
    paper = report.get("paper") or {}
    rows, summary = [], []
    labels = dict(PAPER_QUANTITIES)
    for k in paper.get("resolutions", []):
        exact = paper.get("exact", {}).get(k)
        if exact is None:
            continue
        dpi = paper["devices"][k]["dpi"]
        across = dpi[0] / dpi[1]
        for prog in report["programs"]:
            program = prog["program_plan"]
            lines = [e for e in exact if e["program"] == program]
            printed = {b: paper["printed"].get(b, {}).get(k, {}).get(str(program)) for b in BUILDS}
            count = {b: 0 for b in BUILDS}
            for i, e in enumerate(lines):
                row = {"program": program, "line": i, "paper": k, "exact": e, "parts": {}}
                for b in BUILDS:
                    v = printed[b][i] if printed[b] is not None and i < len(printed[b]) else None
                    row[b] = v
                    if v is None:
                        continue
                    parts = []
                    for q, want in (("em", e["ppem"]), ("y", e["y"])):
                        if v.get(q) is not None and v[q] != want:
                            parts.append({"what": q, "label": labels[q], "exact": want, "got": v[q]})
                    # Across, to half a dot: the em's width is not rounded to
                    # whole dots where a logical unit is not square. A width
                    # asked on such a printer is not worked out across.
                    want_x = e["x_scale"] * across
                    if (across == 1 or not e["lf_width"]) and abs(v["em_x_dots"] - want_x) > 0.5:
                        parts.append({"what": "em_x", "label": labels["em_x"], "exact": round(want_x, 3),
                                      "got": v["em_x_dots"]})
                    parted = {x["what"] for x in parts}
                    rules = {"em": "an ideal em of exactly a half dot over is rounded down",
                             "em_x": "the glyphs are realised on square dots at the vertical resolution: the em "
                                     "across is as many dots as the em down", "y": "follows the lines above it"}
                    for part in parts:
                        if part["what"] == "em_x" and "em" in parted and \
                                abs(v["em_x_dots"] - v["em"] * across) < 0.5:
                            part["cause"] = part["rule"] = "follows the em"
                            continue
                        elif part["what"] == "y":
                            part["cause"] = "follows the heights of the lines above it" if i else None
                        elif part["what"] == "em":
                            part["cause"] = paper_em_cause(v, e)
                        else:
                            part["cause"] = paper_em_x_cause(v, e, across)
                        if part["cause"]:
                            part["rule"] = (
                                "the font is set square in the job: a width asked is not in its matrix"
                                if "matrix" in part["cause"] else rules[part["what"]]
                                if part["what"] != "em" or "half" in part["cause"] else
                                "printed at the size above" if "above" in part["cause"] else "printed at the size below")
                    if parts:
                        row["parts"][b] = parts
                        count[b] += 1
                rows.append(row)
            entry = {"program": program, "paper": k, "lines": len(lines)}
            for b in BUILDS:
                entry[f"{b}_printed"] = len(printed[b]) if printed[b] is not None else None
                entry[f"parts_{b}"] = count[b] if printed[b] is not None else None
            entry["agreement"] = paper.get("agreement", {}).get(k, {}).get(str(program))
            summary.append(entry)
    return rows, summary
