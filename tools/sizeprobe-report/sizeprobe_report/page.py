"""The page: index.html from the compared report. No network: the styles,
the lookup's script and its data are in the page itself."""
import html
import json
import os

from .compare import BUILD_NAMES, BUILDS, LABELS, quantity_totals, unexplained

CSS = """
*{box-sizing:border-box}
body{font:15px/1.45 system-ui,sans-serif;margin:0 auto;max-width:1400px;padding:0 16px 40px;color:#1a1a1a}
h1{font-size:22px;margin:18px 0 4px}h2{font-size:19px;margin:30px 0 8px;border-bottom:1px solid #bbb}
h3{font-size:16px;margin:18px 0 6px}code{overflow-wrap:anywhere}
nav.toc{background:#f4f4f4;padding:8px 12px;border-radius:4px}nav.toc ol{margin:4px 0;padding-left:22px}
nav.toc a{color:#0b4fa0}
.scroll{overflow-x:auto;max-width:100%;-webkit-overflow-scrolling:touch}
table{border-collapse:collapse;margin:6px 0}td,th{border:1px solid #c8c8c8;padding:2px 6px;text-align:right}
caption{text-align:left;font-weight:600;padding:4px 0}
th{background:#efefef}td.l,th.l{text-align:left}tr.part td{background:#fff4e0}
td.cause{min-width:14em;text-align:left;overflow-wrap:anywhere}tbody th[scope=row]{min-width:7em}
.scroll tbody th[scope=row],.scroll thead th:first-child{position:sticky;left:0;z-index:1}
.scroll tbody th[scope=row]{box-shadow:1px 0 0 #c8c8c8}
.bad{color:#a00;font-weight:600}.ok{color:#06601e}.miss{color:#666}.unexplained td{background:#ffd6d6}
.note{background:#fff3cd;border-left:4px solid #b8860b;padding:6px 10px;margin:8px 0}
.rule{background:#f6f6f6;border-left:4px solid #777;padding:6px 10px;margin:8px 0}
figure{display:inline-block;margin:6px;vertical-align:top;max-width:100%}
figcaption{font-size:13px;color:#333;max-width:760px}
img{max-width:100%;height:auto}img.thumb{border:1px solid #999}
.pair{display:flex;gap:14px;flex-wrap:wrap;align-items:flex-start}.zoom img{border:1px solid #999}
#lookup form{display:flex;flex-wrap:wrap;gap:10px;align-items:end}#lookup label{display:flex;flex-direction:column;font-size:13px}
#lookup select{font-size:15px;padding:3px}#answer{margin-top:8px}#answer th[scope=row]{white-space:normal}
:target{outline:3px solid #f0b400}
@media (max-width:600px){body{font-size:14px;padding:0 8px 30px}td,th{padding:2px 4px}}
"""

SCRIPT = """
(function(){
var rows=JSON.parse(document.getElementById('lookup-data').textContent),
 f=document.getElementById('lookup-form'),p=f.program,d=f.dpi,l=f.line,out=document.getElementById('answer');
function esc(s){return String(s).replace(/[&<>]/g,function(c){return{'&':'&amp;','<':'&lt;','>':'&gt;'}[c];});}
function lines(){var seen={};l.innerHTML='';rows.forEach(function(r){if(r.p==p.value&&!seen[r.l]){seen[r.l]=1;
 var o=document.createElement('option');o.value=r.l;o.textContent=r.a;l.appendChild(o);}});}
function show(){var r=rows.filter(function(r){return r.p==p.value&&r.d==d.value&&r.l==l.value;})[0];
 if(!r){out.innerHTML='<p>No such line at this resolution.</p>';return;}
 var h='<div class="scroll"><table><caption>Sizeprobe'+r.p+', '+esc(r.a)+' at '+r.d+' dpi</caption><tr><th scope="col" class="l">figure</th>'+
 '<th scope="col">exact (rules)</th><th scope="col">Linux build</th><th scope="col">Wine</th></tr>';
 function row(n,e,li,wi){h+='<tr><th scope="row" class="l">'+n+'</th><td>'+esc(e)+'</td><td>'+esc(li)+'</td><td>'+esc(wi)+'</td></tr>';}
 row('mapping mode',r.m,'','');row('request',r.q[0],r.q[1],r.q[2]);
 row('asked em (the size in pixels)',r.ie,'','');row("rule's em before rounding",r.re,'','');row('em drawn, down × across (pixels)',r.x[0],r.x[1],r.x[2]);
 row('stated height ('+esc(r.u)+')',r.h[0],r.h[1],r.h[2]);row('position ('+esc(r.u)+')',r.y[0],r.y[1],r.y[2]);
 row('advance drawn (pixels)',r.v[0],r.v[1],r.v[2]);
 h+='</table></div>';if(r.pa&&r.pa.length){h+='<div class="scroll"><table><caption>On paper (em in printer dots; the size in points the job gives)</caption>'+
 '<tr><th scope="col" class="l">printer</th><th scope="col">ideal em</th><th scope="col">exact em</th><th scope="col">Linux build</th><th scope="col">Wine</th></tr>';
 r.pa.forEach(function(q){h+='<tr><th scope="row" class="l">'+esc(q[0])+' dpi</th><td>'+esc(q[1])+'</td><td>'+esc(q[2])+'</td><td>'+esc(q[3])+'</td><td>'+esc(q[4])+'</td></tr>';});
 h+='</table></div>';}else if(r.pn){h+='<p>'+esc(r.pn)+'</p>';}
 h+='<p><b>Linux build:</b> '+esc(r.c[0])+'<br><b>Wine:</b> '+esc(r.c[1])+'</p>'+
 '<p><a href="#p'+r.p+'-'+r.d+'">All lines of Sizeprobe'+r.p+' at '+r.d+' dpi</a></p>';out.innerHTML=h;}
p.addEventListener('change',function(){lines();show();});d.addEventListener('change',show);l.addEventListener('change',show);
lines();show();
})();
"""


def esc(v):
    return html.escape(str(v), quote=True)


def num(v):
    return '<span class="miss">–</span>' if v is None else esc(v)


def asked_text(row, page):
    e = row["exact"]
    text = f"{e['decipoints'] / 10:.1f} pt"
    if page == "WidthPage":
        text += f", width {e['width_decipoints'] / 10:.1f}" if e["width_decipoints"] else ", natural width"
    if page == "WorldScalePage":
        text += f" × {e['scale']}"
    return text


def mapping_text(prog):
    """The page's mapping mode and the units its request is in."""
    number = prog.get("map_mode", 0)
    mode = "MM_TEXT (the context's own)" if number == 0 else MAP_MODES.get(number, f"mode {number}")
    if prog["page"] == "WorldScalePage":
        mode += " under a world transform (GM_ADVANCED)"
    return f"{mode}; lfHeight, lfWidth and heights in {prog['units']}"


def request_text(lf):
    return "–" if not lf else f"lfHeight {lf[0]}, lfWidth {lf[1]}"


def em_text(down, across):
    """The em drawn down, and across where it differs by more than a
    measure of Wine's outline can tell apart (0.06 pixels)."""
    if down is None:
        return None
    if across is None or abs(across - down) < 0.06:
        return down
    return f"{down} × {round(across, 2):g}"


def rule_em_text(e, units):
    """The value the rule rounds to the em, with what it is made of."""
    if "rule_em" not in e:
        return "–"
    n, d = e["unit_px"]
    return f"{e['rule_em']:.3f} ({abs(e['lf_height'])} {units} × {n}/{d})"


def drawn_advance(v):
    """A build's advance as drawn, with the extent it reports where that differs."""
    if not v or v.get("advance") is None:
        return None
    return f"{v['advance']} (reports {v['advance_extent']})" if v.get("advance_extent") is not None \
        else v["advance"]


def cause_text(parts):
    if parts is None:
        return "not drawn"
    if not parts:
        return "agrees with the exact column"
    return "; ".join(f"{p['label']} {p['exact']} → {p['got']}: {p.get('cause') or 'unexplained'}" for p in parts)


def changes(parts):
    return "; ".join(f"{q['label']} {q['exact']} → {q['got']}" for q in parts)


def table(caption, head, body, cls=""):
    """A table in a box of its own that scrolls sideways on narrow screens."""
    cols = "".join(f"<th scope='col'{' class=l' if i == 0 else ''}>{h}</th>" for i, h in enumerate(head))
    return (f"<div class='scroll'><table{f' class={cls}' if cls else ''}><caption>{caption}</caption>"
            f"<thead><tr>{cols}</tr></thead><tbody>{''.join(body)}</tbody></table></div>")


def write_page(report, out):
    programs = {p["program_plan"]: p for p in report["programs"]}
    rows, summary = report["rows"], report["summary"]
    p = ["<!DOCTYPE html><html lang='en'><head><meta charset='utf-8'>",
         "<meta name='viewport' content='width=device-width, initial-scale=1'>",
         f"<title>Sizeprobe size report</title><style>{CSS}</style></head><body>",
         "<h1>Sizeprobe size report</h1>"]
    ef = report["exact_face"]
    p.append(f"<p>Face asked: <b>{esc(report['face'])}</b>; the exact column reads {esc(ef['family'])} "
             f"{esc(ef['style'])} (<code>{esc(ef['file'])}</code>, {ef['units_per_em']} units per em, Windows "
             f"ascent {ef['win_ascent']}, descent {ef['win_descent']}, average width {ef['avg_char_width']}). "
             f"Builds: {esc(', '.join(report['builds']) or 'none')}. Resolutions: "
             f"{esc(', '.join(map(str, report['resolutions'])))} dpi, each page {esc(report['page_inches'])} "
             f"inches. Made {esc(report['made'])} in {report['seconds']:.1f} s by sizeprobe-report "
             f"{esc(report.get('version', ''))}.</p>")
    faces = []
    if report.get("linux_face"):
        faces.append(f"the Linux build draws in {esc(', '.join(report['linux_face']))}")
    if report.get("wine_face"):
        text = f"Wine in {esc(', '.join(sorted(set(report['wine_face'].values()))))}"
        ff = report.get("wine_face_file") or {}
        if ff.get("file"):
            n = ff.get("names", {})
            text += (f", from the file <code>{esc(ff['file'])}</code> ({ff['bytes']} bytes), whose own name table "
                     f"names it {esc(n.get('1', '?'))} {esc(n.get('2', ''))} (unique name “{esc(n.get('3', '?'))}”, "
                     f"{esc(n.get('5', ''))})")
            if n.get("7"):
                text += f" and keeps the trademark of the face it was made from: “{esc(n['7'])}”"
        elif ff:
            text += f" (its file, {ff['bytes']} bytes, is not among the prefix's fonts)"
        faces.append(text)
    if faces:
        p.append(f"<p>As realised: {'; '.join(faces)}.</p>")
    for m in report["missing"]:
        where = f" at {m['dpi']} dpi" if m.get("dpi") else ""
        p.append(f"<div class='note' role='note'><b>Missing: {esc(m['build'])}{esc(where)}</b>: {esc(m['why'])}</div>")

    toc = [("lookup", "Look up a line"), ("rules", "The rules of the exact column"), ("summary", "Summary"),
           ("plots", "Plots"), ("unexplained", "What no known cause explains"), ("lines", "Every line, by program and resolution"),
           ("zoom", "Zoom"), ("pages", "The pages"), ("paper", "Paper")]
    p.append("<nav class='toc' aria-label='Contents'><b>Contents</b><ol>" +
             "".join(f"<li><a href='#{i}'>{esc(t)}</a>" + (
                 "<ol>" + "".join(f"<li><a href='#p{n}'>Sizeprobe{n}: {esc(programs[n]['description'])}</a></li>"
                                  for n in programs) + "</ol>" if i == "lines" else "") + "</li>" for i, t in toc) +
             "</ol></nav>")

    # The lookup: three choices, the answer drawn by a few lines of script.
    paper = report.get("paper") or {}
    paper_rows, paper_summary = report.get("paper_rows", []), report.get("paper_summary", [])
    paper_none = paper.get("why_none") or ("" if paper_rows else "Nothing was printed.")
    paper_lookup = {}
    for r in paper_rows:
        def printed(v):
            return f"{v['em_dots']:g} ({v['size_pt']:g} pt)" if v else "–"
        paper_lookup.setdefault((r["program"], r["line"]), []).append(
            [r["paper"], round(r["exact"]["ideal_em"], 3), r["exact"]["ppem"], printed(r.get("linux")),
             printed(r.get("wine"))])
    data = []
    for r in rows:
        prog = programs[r["program"]]
        e, li, wi = r["exact"], r.get("linux") or {}, r.get("wine") or {}
        data.append({"p": r["program"], "d": r["dpi"], "l": r["line"], "a": asked_text(r, prog["page"]),
                     "u": prog["units"], "ie": round(e["ideal_em"], 3), "re": rule_em_text(e, prog["units"]),
                     "e": [e["ppem"], li.get("em", "–"), wi.get("em", "–")],
                     "m": mapping_text(prog),
                     "q": [request_text([e["lf_height"], e["lf_width"]]), request_text(li.get("lf")),
                           request_text(wi.get("lf"))],
                     "x": [em_text(e["ppem"], e["x_scale"]), em_text(li.get("em"), li.get("em_x")) or "–",
                           em_text(wi.get("em"), wi.get("em_x")) or "–"],
                     "h": [e["height"], li.get("height", "–"), wi.get("height", "–")],
                     "y": [e["y"], li.get("y", "–"), wi.get("y", "–")],
                     "v": [e["advance"], drawn_advance(li) or "–", drawn_advance(wi) or "–"],
                     "c": [cause_text(r["parts"].get(b, []) if r.get(b) else None) for b in BUILDS],
                     "pa": paper_lookup.get((r["program"], r["line"]), []), "pn": paper_none})
    blob = json.dumps(data, separators=(",", ":")).replace("</", "<\\/")
    default_dpi = 144 if 144 in report["resolutions"] else report["resolutions"][0]
    p.append("<section id='lookup'><h2>Look up a line</h2><p>Pick a program, a line (the size it asks) and a "
             "resolution: the answer gives the asked size, the exact ideal and rounded em, each build's drawn em, "
             "stated height and position, and why they differ.</p><form id='lookup-form' onsubmit='return false'>"
             "<label>program<select name='program'>" +
             "".join(f"<option value='{n}'>Sizeprobe{n}: {esc(programs[n]['description'])}</option>" for n in programs) +
             "</select></label><label>line<select name='line'></select></label><label>resolution<select name='dpi'>" +
             "".join(f"<option value='{d}'{' selected' if d == default_dpi else ''}>{d} dpi</option>"
                     for d in report["resolutions"]) +
             "</select></label></form><div id='answer' aria-live='polite'><noscript>The lookup needs script; "
             "every line is also in the tables below.</noscript></div>"
             f"<script type='application/json' id='lookup-data'>{blob}</script><script>{SCRIPT}</script></section>")

    p.append("<section id='rules'><h2>The rules of the exact column</h2><div class='rule'><ul>"
             "<li>The size asked goes through CreateDeciPointFont's arithmetic and the page's mapping mode to an "
             "lfHeight; the font is drawn at the nearest whole number of pixels per em to the rule's em, |lfHeight| "
             "logical units times the device pixels a unit. The tables give that value beside the asked em (the "
             "size asked in pixels): the two differ where the lfHeight is itself rounded.</li>"
             "<li>Ascent, descent and average width are the face's own table values scaled to that em and rounded; "
             "the stated height is tmHeight − tmInternalLeading, each converted to the page's units on its own.</li>"
             "<li>A width stretches the glyphs horizontally by the asked width over the natural average width.</li>"
             "<li>The advance is the sum of the glyphs' <i>hinted</i> advances, as the platform's rasteriser gives "
             "them: FreeType through cairo-ft at the font's horizontal and vertical pixel sizes, hinted metrics on, "
             f"TrueType interpreter version {esc(ef.get('truetype_interpreter', 40))}.</li>"
             "<li>A build's em is the pixels per em it draws: for the Linux build its realised size, for the "
             "Windows build a glyph's unhinted outline (GetGlyphOutline) against the same glyph at one pixel a "
             "design unit.</li>"
             "<li>A build's advance is the pen's travel across the text as it draws it, read from the ink by one "
             "method in both builds: on the page's own bitmap, just before the line, the band around it is "
             "whitened and the line drawn there alone, then followed by a marker glyph, then the marker alone at a "
             "known place; the marker's ink matched against the marker alone gives the pen, and the band is put "
             "back. The Linux "
             "build's trace gives its drawn pen as well, which must be the ink's; where the Windows build's "
             "reported extent (GetTextExtentPoint32) differs from what it draws, the tables give it beside the "
             "drawn figure.</li>"
             "<li>Where the face's gasp table turns greyscale off at the em, a rasteriser draws with monochrome "
             "hinting, which moves advances: the column gives that advance too (FreeType, the mono target, "
             "TrueType interpreter version 35).</li></ul>A build <i>parts</i> on a line where one of its figures differs: "
             + ", ".join(esc(v) for v in LABELS.values()) + ".</div></section>")

    # Summary.
    p.append("<section id='summary'><h2>Summary</h2>")
    totals = quantity_totals(summary)
    for b in BUILDS:
        if b not in report["builds"]:
            continue
        if not totals[b]:
            p.append(f"<p><b>{BUILD_NAMES[b]}</b>: agrees with the exact column on every line.</p>")
            continue
        items = []
        for q, (n, where) in totals[b].items():
            by_program = {}
            for prog, dpi in where:
                by_program.setdefault(prog, []).append(dpi)
            places = "; ".join(f"<a href='#p{prog}'>Sizeprobe{prog}</a> at {', '.join(map(str, ds))} dpi"
                               for prog, ds in by_program.items())
            items.append(f"<li>{esc(LABELS[q])}: {n} lines ({places})</li>")
        p.append(f"<p><b>{BUILD_NAMES[b]}</b> parts on:</p><ul>{''.join(items)}</ul>")
    by = {(s["program"], s["dpi"]): s for s in summary}

    def parts_cell(s, b, short):
        v = s.get(f"parts_{b}")
        if v is None:
            return f"<span class='miss'>{short} –</span>"
        return f"<span class='{'bad' if v else 'ok'}'>{short}&nbsp;{v}</span>"

    paper_by = {(s["program"], s["paper"]): s for s in paper_summary}
    body = []
    for n in programs:
        cells = [f"<th scope='row' class='l'><a href='#p{n}'>Sizeprobe{n}</a><br><small>"
                 f"{esc(programs[n]['description'])}</small></th>"]
        for dpi in report["resolutions"]:
            s = by.get((n, dpi))
            if not s:
                cells.append("<td></td>")
                continue
            cells.append(f"<td data-program='{n}' data-dpi='{dpi}'><a href='#p{n}-{dpi}'>"
                         f"{parts_cell(s, 'linux', 'L')} · {parts_cell(s, 'wine', 'W')}</a></td>")
        for k in paper.get("resolutions", []):
            s = paper_by.get((n, k))
            cells.append(f"<td data-program='{n}' data-paper='{esc(k)}'><a href='#paper-{n}-{esc(k)}'>"
                         f"{parts_cell(s, 'linux', 'L')} · {parts_cell(s, 'wine', 'W')}</a></td>" if s else "<td></td>")
        body.append("<tr>" + "".join(cells) + "</tr>")
    p.append(table("Lines where the Linux build (L) and Wine (W) part from the exact column, on the screen and on "
                   "paper",
                   ["program"] + [f"{d} dpi" for d in report["resolutions"]] +
                   [f"paper {esc(k)} dpi" for k in paper.get("resolutions", [])], body, "summary"))
    if paper_none:
        p.append(f"<p class='note'>Paper: {esc(paper_none)}</p>")
    tl = sum(s["parts_linux"] or 0 for s in summary)
    tw = sum(s["parts_wine"] or 0 for s in summary)
    p.append(f"<p class='totals'>In all: <b>{sum(s['lines'] for s in summary)}</b> lines a build; the Linux build "
             f"parts on <b>{tl}</b>, Wine on <b>{tw}</b>.</p></section>")

    p.append("<section id='plots'><h2>Plots</h2><p>Black crosses are the exact column, drawn above the builds; "
             "blue circles on a solid line the Linux build, red squares on a dashed line Wine, each moved a little "
             "sideways so that both show where they agree.</p>")
    for f in report["plots"]:
        p.append(f"<figure><a href='{esc(f['name'])}.png'><img src='{esc(f['name'])}.png' loading='lazy' "
                 f"width='1280' height='{580 if len(report['resolutions']) > 4 and not f['name'].startswith('paper-') else 320}' "
                 f"alt='{esc(f['alt'])}'></a>"
                 f"<figcaption>{esc(f['title'])}</figcaption></figure>")
    p.append("</section>")

    left = unexplained(rows)
    p.append(f"<section id='unexplained'><h2>What no known cause explains: {len(left)} lines</h2>")
    if left:
        body = [f"<tr class='unexplained'><td class='l'>{esc(BUILD_NAMES[b])}</td><td><a href='#p{r['program']}-"
                f"{r['dpi']}'>{r['program']}</a></td><td>{r['dpi']}</td><td>{r['line']}</td>"
                f"<td class='l'>{esc(r['exact']['text'])}</td><td class='l'>"
                f"{esc(changes(parts))}</td></tr>"
                for b, r, parts in left]
        p.append(table("Partings with no known cause", ["build", "program", "dpi", "line", "text (exact)",
                                                         "exact → drawn"], body, "unexplained-list"))
    else:
        p.append("<p>None: every parting has a known cause.</p>")
    p.append("</section>")

    p.append("<section id='lines'><h2>Every line, by program and resolution</h2>")
    for n, prog in programs.items():
        p.append(f"<section id='p{n}'><h3>Sizeprobe{n}: {esc(prog['description'])} (heights and positions in "
                 f"{esc(prog['units'])})</h3><p>" + " · ".join(f"<a href='#p{n}-{d}'>{d} dpi</a>"
                                                              for d in report["resolutions"]) + "</p>")
        for dpi in report["resolutions"]:
            body = []
            for r in rows:
                if r["program"] != n or r["dpi"] != dpi:
                    continue
                e, li, wi = r["exact"], r.get("linux") or {}, r.get("wine") or {}
                cls = " class='unexplained'" if any(not q.get("cause") for ps in r["parts"].values() for q in ps) \
                    else " class='part'" if r["parts"] else ""
                causes = "<br>".join(f"{'L' if b == 'linux' else 'W'}: {esc(cause_text(r['parts'][b]))}"
                                     for b in BUILDS if b in r["parts"])
                asked = esc(asked_text(r, prog["page"]))
                asked += f"<br><small>{esc(request_text([e['lf_height'], e['lf_width']]))}</small>"
                for b, v in (("L", li), ("W", wi)):
                    if v.get("lf") and v["lf"] != [e["lf_height"], e["lf_width"]]:
                        asked += f"<br><small>{b}: {esc(request_text(v['lf']))}</small>"
                body.append(f"<tr{cls}><th scope='row' class='l'>{asked}</th>"
                            f"<td>{e['ideal_em']:.2f} / {round(e['rule_em'], 3) if 'rule_em' in e else '–'}</td>"
                            f"<td>{esc(em_text(e['ppem'], e['x_scale']))}</td>"
                            f"<td>{num(em_text(li.get('em'), li.get('em_x')))}</td>"
                            f"<td>{num(em_text(wi.get('em'), wi.get('em_x')))}</td><td>{e['height']}</td><td>{num(li.get('height'))}</td>"
                            f"<td>{num(wi.get('height'))}</td><td>{e['y']}</td><td>{num(li.get('y'))}</td>"
                            f"<td>{num(wi.get('y'))}</td><td>{e['advance']}</td><td>{num(li.get('advance'))}</td>"
                            f"<td>{num(drawn_advance(wi))}</td><td class='cause'>{causes}</td></tr>")
            head = ["asked (the request)", "asked em / rule's em", "exact em", "Linux em", "Wine em", "exact height", "Linux height",
                    "Wine height", "exact y", "Linux y", "Wine y", "exact adv", "Linux adv", "Wine adv", "cause"]
            p.append(f"<div id='p{n}-{dpi}'>" + table(f"Sizeprobe{n} at {dpi} dpi: {mapping_text(prog)}", head, body) + "</div>")
        p.append("</section>")
    p.append("</section>")

    p.append("<section id='zoom'><h2>Zoom</h2><p>Each pixel of the line's cell (two pixels around it) as a square; "
             "the lines are the realised ascent, em top (ascent less internal leading), baseline, descent and the "
             "start and end of the advance.</p>")
    for z in report["zoom"]:
        p.append(f"<h3>Sizeprobe{z['program']} line {esc(z['line'])} at {z['dpi']} dpi: "
                 f"{esc(z.get('text', z.get('error', '')))}</h3><div class='zoom pair'>")
        for b in BUILDS:
            if z.get(b):
                p.append(f"<figure><a href='{esc(z[b])}'><img src='{esc(z[b])}' loading='lazy' alt='{BUILD_NAMES[b]}: "
                         f"the line &quot;{esc(z.get('text', ''))}&quot; magnified ten times, pixel by pixel, with its "
                         f"metrics ruled'></a><figcaption>{BUILD_NAMES[b]}</figcaption></figure>")
        p.append("</div>")
    p.append("</section>")

    p.append("<section id='pages'><h2>The pages, both builds side by side</h2><p>Small pictures; each opens full "
             "size.</p>")
    for dpi in report["resolutions"]:
        p.append(f"<h3 id='pages-{dpi}'>{dpi} dpi</h3>")
        for n in programs:
            pics = report["pictures"].get(f"{n}-{dpi}", {})
            p.append(f"<div class='pair'><b>Sizeprobe{n}</b>")
            for b in BUILDS:
                pic = pics.get(b)
                if pic:
                    w, h = pic.get("size", [800, 600])
                    tw = min(360, w)
                    th = max(1, round(h * tw / w))
                    p.append(f"<figure><a href='{esc(pic['full'])}'><img class='thumb' loading='lazy' width='{tw}' "
                             f"height='{th}' src='{esc(pic['thumb'])}' alt='{BUILD_NAMES[b]}: the page of Sizeprobe{n} "
                             f"at {dpi} dpi, {w} by {h} pixels'></a><figcaption>{BUILD_NAMES[b]}</figcaption></figure>")
                elif b in report["builds"]:
                    p.append("<figure><figcaption class='miss'>not drawn</figcaption></figure>")
            p.append("</div>")
    p.append("</section>")
    p.extend(paper_section(report, programs))
    p.append("<p><a href='report.json'>report.json</a> has every row.</p></body></html>")
    path = os.path.join(out, "index.html")
    with open(path + ".part", "w", encoding="utf-8") as f:
        f.write("\n".join(p))
    os.replace(path + ".part", path)


MAP_MODES = {1: "MM_TEXT", 2: "MM_LOMETRIC", 3: "MM_HIMETRIC", 4: "MM_LOENGLISH", 5: "MM_HIENGLISH", 6: "MM_TWIPS",
             7: "MM_ISOTROPIC", 8: "MM_ANISOTROPIC"}


def paper_section(report, programs):
    """The paper: the printers, the rules measured, each printed line against
    the exact column of the printer's context, and the printed pages."""
    paper = report.get("paper") or {}
    rows, summary = report.get("paper_rows", []), report.get("paper_summary", [])
    p = ["<section id='paper'><h2>Paper</h2>"]
    if paper.get("why_none"):
        p.append(f"<p class='note'>{esc(paper['why_none'])}.</p></section>")
        return p
    p.append("<p>Every program printed through each build's own print path on the report's own print server (a "
             f"cupsd of its own on the Unix socket {esc(paper.get('server', ''))}, in a folder only the report's user "
             "may open, with no network port; stopped when the report was done; no other server was asked; only "
             "jobs sent by the report's user to the queues it made are read), a queue a resolution whose PPD names it and whose device writes the job to a "
             "file. The Linux build prints through its Print command's own code (<code>sizeprobe-print</code>, "
             "PrintTestPage with no window) with a profile naming the queue, and gives the layer's trace of the "
             "printer's context. Each job is read back with Ghostscript's txtwrite device: each text run's origin "
             "and font size in points, from these its em in printer dots (the size in points × the resolution ÷ "
             "72). Texts are matched by their order in the job and their place, not by their characters.</p>")
    for m in paper.get("missing", []):
        where = f" at {m['paper']} dpi" if m.get("paper") else ""
        prog = f", Sizeprobe{m['program']}" if m.get("program") else ""
        p.append(f"<div class='note' role='note'><b>Not printed: {esc(m['build'])}{esc(where)}{esc(prog)}</b>: "
                 f"{esc(m['why'])}</div>")
    if "wine" in report.get("asked_builds", []) and not paper.get("printed", {}).get("wine"):
        p.append("<div class='note' role='note'><b>No Wine columns on paper.</b> "
                 f"{esc(paper.get('wine_why', 'The Windows build was not printed.'))}</div>")
    # The printers: the exact column's context.
    body = []
    for k in paper.get("resolutions", []):
        d = paper.get("devices", {}).get(k)
        if not d:
            continue
        modes = sorted({m for ms in paper.get("map_modes", {}).get(k, {}).values() for m in ms})
        body.append(f"<tr><th scope='row' class='l'>{esc(k)} dpi</th><td>{d['dpi'][0]} × {d['dpi'][1]}</td>"
                    f"<td>{d['horzres']} × {d['vertres']}</td><td>{d['mm'][0]} × {d['mm'][1]}</td>"
                    f"<td>{d['paper_pt'][0]} × {d['paper_pt'][1]}</td>"
                    f"<td>{' '.join(map(str, d['printable_pt']))}</td>"
                    f"<td>{esc(', '.join(MAP_MODES.get(m, str(m)) for m in modes))}</td></tr>")
    if body:
        p.append(table("The printers' contexts as the Linux build gives them (the exact column's devices)",
                       ["queue", "LOGPIXELSX × Y", "HORZRES × VERTRES (dots)", "HORZSIZE × VERTSIZE (mm)",
                        "paper (points)", "printable area (points: left bottom right top)",
                        "mapping modes the pages left"], body))
        p.append("<p>Where the two resolutions differ the exact column is worked out at the vertical one: the em, "
                 "the stated heights and the positions down the page; the widths across are not compared there.</p>")
    # The trace against the job.
    agreement = paper.get("agreement", {})
    bad = [(k, n, a) for k, by in agreement.items() for n, a in by.items() if a]
    checked = sum(len(by) for by in agreement.values())
    if checked:
        p.append(f"<p id='paper-agreement'><b>The job and the Linux build's trace</b>: {checked} printed pages "
                 "compared line by line (em down and across to a hundredth of a dot, origin to a tenth): " +
                 ("they agree on every line." if not bad else
                  "they part on " + "; ".join(f"Sizeprobe{n} at {esc(k)} dpi: {esc(', '.join(a[:3]))}"
                                              for k, n, a in bad)) + "</p>")
    wine_path = paper.get("wine_path", {})
    if wine_path:
        p.append("<p>The Windows build under Wine prints through Wine's PostScript driver: at a square resolution "
                 "through the programs' own Print command (<code>SizeprobePrint.exe</code>, PrintTestPage on the "
                 "default printer of the prefix's profile); the programs pass no DEVMODE, and Wine's driver then "
                 "keeps only the x value of the PPD's *DefaultResolution, so a queue whose two resolutions differ "
                 "is printed instead through a DEVMODE asking for both (<code>SizeprobePrint.exe --devmode</code>): "
                 + "; ".join(f"{esc(k)} dpi: {esc(v)}" for k, v in sorted(wine_path.items())) + ".</p>")
    for b in BUILDS:
        causes = {}
        for r in rows:
            for q in r["parts"].get(b, []):
                causes.setdefault((q["label"], q.get("rule") or "unexplained"), []).append((r, q))
        if causes:
            items = "".join(f"<li>{esc(label)}: {esc(c)} ({len(rs)} lines; e.g. Sizeprobe{rs[0][0]['program']} "
                            f"{esc(asked_text(rs[0][0], programs[rs[0][0]['program']]['page']))} at "
                            f"{esc(rs[0][0]['paper'])} dpi: {esc(rs[0][1].get('cause') or changes([rs[0][1]]))})</li>"
                            for (label, c), rs in sorted(causes.items(), key=lambda kv: -len(kv[1]))[:12])
            p.append(f"<p><b>Where the {BUILD_NAMES[b]} parts on paper</b>, as measured on this run:</p><ul>{items}</ul>")
        elif paper.get("printed", {}).get(b):
            p.append(f"<p><b>{BUILD_NAMES[b]}</b>: every printed line agrees with the exact column.</p>")
    for n, prog in programs.items():
        for k in paper.get("resolutions", []):
            mine = [r for r in rows if r["program"] == n and r["paper"] == k]
            if not mine:
                continue
            body = []
            for r in mine:
                e, li, wi = r["exact"], r.get("linux") or {}, r.get("wine") or {}
                cls = " class='part'" if r["parts"] else ""
                causes = "<br>".join(f"{'L' if b == 'linux' else 'W'}: {esc(cause_text(r['parts'][b]))}"
                                     for b in BUILDS if b in r["parts"])
                asked = esc(asked_text(r, prog["page"]))
                asked += f"<br><small>{esc(request_text([e['lf_height'], e['lf_width']]))}</small>"
                for b, v in (("L", li), ("W", wi)):
                    if v.get("lf") and v["lf"] != [e["lf_height"], e["lf_width"]]:
                        asked += f"<br><small>{b}: {esc(request_text(v['lf']))}</small>"
                body.append(f"<tr{cls}><th scope='row' class='l'>{asked}</th>"
                            f"<td>{e['ideal_em']:.2f}</td>"
                            f"<td>{e['ppem']}</td><td>{num(li.get('em_dots'))}</td><td>{num(li.get('size_pt'))}</td>"
                            f"<td>{num(li.get('em_x_dots'))}</td><td>{num(wi.get('em_dots'))}</td>"
                            f"<td>{num(wi.get('size_pt'))}</td><td>{e['y']}</td><td>{num(li.get('y'))}</td>"
                            f"<td>{num(li.get('baseline_dots'))}</td><td>{num(wi.get('baseline_dots'))}</td>"
                            f"<td class='cause'>{causes}</td></tr>")
            head = ["asked", "ideal em", "exact em", "Linux em (dots)", "Linux size (pt)", "Linux em across",
                    "Wine em (dots)", "Wine size (pt)", f"exact y ({esc(prog['units'])})", "Linux y",
                    "Linux baseline (dots)", "Wine baseline (dots)", "cause"]
            p.append(f"<div id='paper-{n}-{esc(k)}'>" + table(f"Sizeprobe{n} printed at {esc(k)} dpi", head, body)
                     + "</div>")
    if any(f["name"].startswith("paper-") for f in report.get("plots", [])):
        p.append("<p>The printed em of every line is plotted with the screens' in <a href='#plots'>Plots</a>.</p>")
    p.append("<h3 id='paper-pages'>The printed pages</h3><p>Each job drawn at 100 dpi; each small picture opens "
             "full size.</p>")
    for k in paper.get("resolutions", []):
        p.append(f"<h4>{esc(k)} dpi</h4>")
        for n in programs:
            pics = paper.get("pictures", {}).get(f"{n}-{k}", {})
            if not pics:
                continue
            p.append(f"<div class='pair'><b>Sizeprobe{n}</b>")
            for b in BUILDS:
                pic = pics.get(b)
                if pic:
                    w, h = pic["size"]
                    tw = min(240, w)
                    th = max(1, round(h * tw / w))
                    p.append(f"<figure><a href='{esc(pic['full'])}'><img class='thumb' loading='lazy' width='{tw}' "
                             f"height='{th}' src='{esc(pic['thumb'])}' alt='{BUILD_NAMES[b]}: the printed page of "
                             f"Sizeprobe{n} at {esc(k)} dpi'></a><figcaption>{BUILD_NAMES[b]}</figcaption></figure>")
            p.append("</div>")
    p.append("</section>")
    return p
