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
td.cause{min-width:34em;text-align:left}tbody th[scope=row]{white-space:nowrap}
.bad{color:#a00;font-weight:600}.ok{color:#06601e}.miss{color:#666}.unexplained td{background:#ffd6d6}
.note{background:#fff3cd;border-left:4px solid #b8860b;padding:6px 10px;margin:8px 0}
.rule{background:#f6f6f6;border-left:4px solid #777;padding:6px 10px;margin:8px 0}
figure{display:inline-block;margin:6px;vertical-align:top;max-width:100%}
figcaption{font-size:13px;color:#333;max-width:760px}
img{max-width:100%;height:auto}img.thumb{border:1px solid #999}
.pair{display:flex;gap:14px;flex-wrap:wrap;align-items:flex-start}.zoom img{border:1px solid #999}
#lookup form{display:flex;flex-wrap:wrap;gap:10px;align-items:end}#lookup label{display:flex;flex-direction:column;font-size:13px}
#lookup select{font-size:15px;padding:3px}#answer{margin-top:8px}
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
 var h='<table><caption>Sizeprobe'+r.p+', '+esc(r.a)+' at '+r.d+' dpi</caption><tr><th scope="col" class="l">figure</th>'+
 '<th scope="col">exact (rules)</th><th scope="col">Linux build</th><th scope="col">Wine</th></tr>';
 function row(n,e,li,wi){h+='<tr><th scope="row" class="l">'+n+'</th><td>'+esc(e)+'</td><td>'+esc(li)+'</td><td>'+esc(wi)+'</td></tr>';}
 row('ideal em (pixels)',r.ie,'','');row('em (pixels per em drawn)',r.e[0],r.e[1],r.e[2]);
 row('stated height ('+esc(r.u)+')',r.h[0],r.h[1],r.h[2]);row('position ('+esc(r.u)+')',r.y[0],r.y[1],r.y[2]);
 row('advance (pixels)',r.v[0],r.v[1],r.v[2]);
 h+='</table><p><b>Linux build:</b> '+esc(r.c[0])+'<br><b>Wine:</b> '+esc(r.c[1])+'</p>'+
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
        faces.append(f"Wine in {esc(', '.join(sorted(set(report['wine_face'].values()))))}")
    if faces:
        p.append(f"<p>As realised: {'; '.join(faces)}.</p>")
    for m in report["missing"]:
        where = f" at {m['dpi']} dpi" if m.get("dpi") else ""
        p.append(f"<div class='note' role='note'><b>Missing: {esc(m['build'])}{esc(where)}</b>: {esc(m['why'])}</div>")

    toc = [("lookup", "Look up a line"), ("rules", "The rules of the exact column"), ("summary", "Summary"),
           ("plots", "Plots"), ("unexplained", "What no known cause explains"), ("lines", "Every line, by program and resolution"),
           ("zoom", "Zoom"), ("pages", "The pages")]
    p.append("<nav class='toc' aria-label='Contents'><b>Contents</b><ol>" +
             "".join(f"<li><a href='#{i}'>{esc(t)}</a>" + (
                 "<ol>" + "".join(f"<li><a href='#p{n}'>Sizeprobe{n}: {esc(programs[n]['description'])}</a></li>"
                                  for n in programs) + "</ol>" if i == "lines" else "") + "</li>" for i, t in toc) +
             "</ol></nav>")

    # The lookup: three choices, the answer drawn by a few lines of script.
    data = []
    for r in rows:
        prog = programs[r["program"]]
        e, li, wi = r["exact"], r.get("linux") or {}, r.get("wine") or {}
        data.append({"p": r["program"], "d": r["dpi"], "l": r["line"], "a": asked_text(r, prog["page"]),
                     "u": prog["units"], "ie": round(e["ideal_em"], 3),
                     "e": [e["ppem"], li.get("em", "–"), wi.get("em", "–")],
                     "h": [e["height"], li.get("height", "–"), wi.get("height", "–")],
                     "y": [e["y"], li.get("y", "–"), wi.get("y", "–")],
                     "v": [e["advance"], li.get("advance", "–"), wi.get("advance", "–")],
                     "c": [cause_text(r["parts"].get(b, []) if r.get(b) else None) for b in BUILDS]})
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
             "lfHeight; the font is drawn at the nearest whole number of pixels per em.</li>"
             "<li>Ascent, descent and average width are the face's own table values scaled to that em and rounded; "
             "the stated height is tmHeight − tmInternalLeading, each converted to the page's units on its own.</li>"
             "<li>A width stretches the glyphs horizontally by the asked width over the natural average width.</li>"
             "<li>The advance is the sum of the glyphs' <i>hinted</i> advances, as the platform's rasteriser gives "
             "them: FreeType through cairo-ft at the font's horizontal and vertical pixel sizes, hinted metrics on, "
             f"TrueType interpreter version {esc(ef.get('truetype_interpreter', 40))}.</li>"
             "<li>A build's em is the pixels per em it draws: for the Linux build its realised size, for the "
             "Windows build a glyph's unhinted outline (GetGlyphOutline) against the same glyph at one pixel a "
             "design unit.</li></ul>A build <i>parts</i> on a line where one of its figures differs: "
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
        body.append("<tr>" + "".join(cells) + "</tr>")
    p.append(table("Lines where the Linux build (L) and Wine (W) part from the exact column",
                   ["program"] + [f"{d} dpi" for d in report["resolutions"]], body, "summary"))
    tl = sum(s["parts_linux"] or 0 for s in summary)
    tw = sum(s["parts_wine"] or 0 for s in summary)
    p.append(f"<p class='totals'>In all: <b>{sum(s['lines'] for s in summary)}</b> lines a build; the Linux build "
             f"parts on <b>{tl}</b>, Wine on <b>{tw}</b>.</p></section>")

    p.append("<section id='plots'><h2>Plots</h2><p>Black crosses are the exact column, drawn above the builds; "
             "blue circles on a solid line the Linux build, red squares on a dashed line Wine, each moved a little "
             "sideways so that both show where they agree.</p>")
    for f in report["plots"]:
        p.append(f"<figure><a href='{esc(f['name'])}.png'><img src='{esc(f['name'])}.png' loading='lazy' "
                 f"width='1280' height='{580 if len(report['resolutions']) > 4 else 320}' alt='{esc(f['alt'])}'></a>"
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
                body.append(f"<tr{cls}><th scope='row' class='l'>{esc(asked_text(r, prog['page']))}</th>"
                            f"<td>{e['ideal_em']:.2f}</td><td>{e['ppem']}</td><td>{num(li.get('em'))}</td>"
                            f"<td>{num(wi.get('em'))}</td><td>{e['height']}</td><td>{num(li.get('height'))}</td>"
                            f"<td>{num(wi.get('height'))}</td><td>{e['y']}</td><td>{num(li.get('y'))}</td>"
                            f"<td>{num(wi.get('y'))}</td><td>{e['advance']}</td><td>{num(li.get('advance'))}</td>"
                            f"<td>{num(wi.get('advance'))}</td><td class='cause'>{causes}</td></tr>")
            head = ["asked", "ideal em", "exact em", "Linux em", "Wine em", "exact height", "Linux height",
                    "Wine height", "exact y", "Linux y", "Wine y", "exact adv", "Linux adv", "Wine adv", "cause"]
            p.append(f"<div id='p{n}-{dpi}'>" + table(f"Sizeprobe{n} at {dpi} dpi", head, body) + "</div>")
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
    p.append("</section><p><a href='report.json'>report.json</a> has every row.</p></body></html>")
    path = os.path.join(out, "index.html")
    with open(path + ".part", "w", encoding="utf-8") as f:
        f.write("\n".join(p))
    os.replace(path + ".part", path)
