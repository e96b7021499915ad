"""Every cause of a compared report worked out again from report.json
alone: the figures each cause quotes must be the lines' own, and they must
add up to the whole parting (or the cause says what is left over)."""
import math


def half_away(v):
    return int(math.floor(abs(v) + 0.5)) * (1 if v >= 0 else -1)


def page_units(v, sy):
    return half_away(v / sy)


def check_causes(report):
    """Problems found, as sentences; none when every cause adds up."""
    face = report["exact_face"]
    pages = {p["program_plan"]: p["page"] for p in report["programs"]}
    problems = []
    by_place = {}
    for row in report["rows"]:
        by_place.setdefault((row["program"], row["dpi"]), []).append(row)

    def cell(em):
        per = em / face["units_per_em"]
        return half_away(face["win_ascent"] * per) + half_away(face["win_descent"] * per)

    def step(page, h):
        return int(h / 2) if page == "WorldScalePage" else h

    for (program, dpi), rows in by_place.items():
        rows.sort(key=lambda r: r["line"])
        for build in ("linux", "wine"):
            above = 0
            for row in rows:
                e, v = row["exact"], row.get(build)
                where = f"{build} program {program} line {row['line']} at {dpi} dpi"
                parts = row["parts"].get(build, [])
                parted = {p["what"]: p for p in parts}
                for p in parts:
                    why = p.get("why")
                    if p.get("cause") and not why:
                        problems.append(f"{where}: {p['what']} has a sentence without its figures")
                    if not why:
                        continue
                    wrong = check_one(why, p, e, v, parted, cell, above)
                    if wrong:
                        problems.append(f"{where}: {p['what']} ({why['kind']}): {wrong}")
                if v is not None and v.get("height") is not None:
                    above += step(pages[program], v["height"]) - step(pages[program], e["height"])
    return problems


def check_one(why, p, e, v, parted, cell, above):
    kind = why["kind"]
    if kind == "em_truncated":
        n, d = e["unit_px"]
        value = abs(e["lf_height"]) * n / d
        if abs(value - why["rule_em"]) > 1e-4 or why["unit_px"] != [n, d]:
            return f"the value rounded is {value}, the cause says {why['rule_em']} ({why['unit_px']})"
        if int(value) != p["got"] or half_away(value) != p["exact"] or why["em"] != p["got"]:
            return f"{value} truncated is {int(value)}, rounded {half_away(value)}: drawn {p['got']}, rule {p['exact']}"
    elif kind == "follows_em":
        em = parted.get("em")
        if not em or (em["got"], em["exact"]) != (why["em"], why["ppem"]):
            return f"the em does not part as said ({em})"
    elif kind == "whole_world_units":
        if why["unit"] != v["tm"]["sx"] or abs(p["got"] - p["exact"]) > why["unit"] / 2:
            return f"{p['got']} is not within half of a {v['tm']['sx']}-pixel unit of {p['exact']}"
    elif kind in ("leading", "height_follows_em"):
        sy = e["ideal_em"] / e["ideal_height"]
        em = v.get("em") or e["ppem"]
        at_em = page_units(cell(em), sy) - page_units(cell(em) - em, sy)
        if why["em"] != em or why["at_em"] != at_em or v["tm"]["tm_height"] != page_units(cell(em), sy):
            return f"at {em} pixels the rule states {at_em} with a cell of {page_units(cell(em), sy)}"
        if why["by_em"] != p["exact"] - at_em or why["by_em"] + why["by_leading"] != p["exact"] - p["got"]:
            return f"{why['by_em']} + {why['by_leading']} is not {p['exact']} - {p['got']}"
        if kind == "leading" and (why["tm_internal_leading"] != v["tm"]["tm_internal_leading"] or
                                  why["rule_leading"] != page_units(cell(em) - em, sy)):
            return "the leadings quoted are not the lines'"
    elif kind == "monochrome_hinting":
        if e["grey"] or p["got"] != e["advance_mono"] or p["exact"] != e["advance"]:
            return f"grey {e['grey']}, monochrome {e['advance_mono']}, drawn {p['got']}"
    elif kind == "scaled_up":
        if p["got"] != e["advance_scaled_up"]:
            return f"scaled up is {e['advance_scaled_up']}, drawn {p['got']}"
    elif kind == "follows_heights":
        moved = p["got"] - p["exact"]
        if why["moved"] != moved or why["above"] != above or why.get("left", 0) != moved - above:
            return f"moved {moved}, the lines above {above}; the cause says {why}"
    else:
        return "a kind of cause this check does not know"
    return None
