"""The plots, with matplotlib, as PNG: a panel a resolution. The exact column is
drawn last, above the builds; the two builds keep apart where they agree
(each its own marker, line style and a small sideways offset)."""
import os

STYLE = {
    "linux": {"color": "#1f5fbf", "marker": "o", "ls": "-", "label": "Linux build", "offset": -1},
    "wine": {"color": "#c0392b", "marker": "s", "ls": "--", "label": "Wine", "offset": 1},
}
EXACT = {"color": "black", "marker": "x", "ls": "none", "label": "exact (rules)", "zorder": 5}
IDEAL = {"color": "#999999", "lw": 1, "ls": ":", "label": "asked em (the size in pixels)", "zorder": 1}
# The value the rule rounds: |lfHeight| logical units times the pixels a unit.
RULE = {"color": "#2e8b57", "lw": 1, "ls": "-.", "label": "rule's em before rounding", "zorder": 1}


def rule_em(ax, x, rs):
    if all("rule_em" in r["exact"] for r in rs):
        ax.plot(x, [r["exact"]["rule_em"] for r in rs], **RULE)


def _series(ax, xs, ys, build, spread):
    s = STYLE[build]
    pts = [(x + s["offset"] * spread, y) for x, y in zip(xs, ys) if y is not None]
    if pts:
        ax.plot(*zip(*pts), marker=s["marker"], ls=s["ls"], color=s["color"], ms=4, lw=1, mfc="none",
                label=s["label"], zorder=3 if build == "linux" else 2)


def describe(title, x, y, dpis, rows, key, exact_key):
    """Alt text: what the plot shows and where the builds leave the exact column."""
    off = {b: sum(1 for r in rows if r.get(b) and r[b].get(key) is not None and r[b][key] != r["exact"][exact_key])
           for b in STYLE}
    have = {b: sum(1 for r in rows if r.get(b) and r[b].get(key) is not None) for b in STYLE}
    told = "; ".join(f"{STYLE[b]['label']} differs from the exact column on {off[b]} of {have[b]} points"
                     for b in STYLE if have[b])
    return (f"{title}. One panel a resolution ({', '.join(map(str, dpis))} dpi); across: {x}; up: {y}. "
            f"Grey dotted: the asked size in pixels (or the ideal figure); green dash-dotted, on the em plots: the "
            f"rule's em before rounding (|lfHeight| times the pixels a unit); black crosses: the exact column; "
            f"blue circles: the Linux build; "
            f"red squares, dashed: Wine. {told or 'No build drawn'}.")


def make_plots(report, rows, out, only=None):
    """The plots of every program (or of the numbers in `only`); returns
    their names, titles and alt texts."""
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    made = []
    dpis = report["resolutions"]

    def panels(n):
        cols = min(4, n)
        rws = (n + cols - 1) // cols
        fig, axes = plt.subplots(rws, cols, figsize=(3.2 * cols, 2.9 * rws), squeeze=False)
        for ax in axes.flat[n:]:
            ax.set_visible(False)
        return fig, list(axes.flat[:n])

    def label(ax, dpi, xlabel, ylabel):
        ax.set_title(f"{dpi} dpi", fontsize=10)
        ax.set_xlabel(xlabel, fontsize=9)
        ax.set_ylabel(ylabel, fontsize=9)
        ax.tick_params(labelsize=9)
        ax.grid(True, color="#e4e4e4", lw=0.6)

    def save(fig, axes, name, title, alt):
        handles, labels = axes[0].get_legend_handles_labels()
        fig.legend(handles, labels, loc="lower center", ncol=len(labels), fontsize=9, frameon=False)
        fig.suptitle(title, fontsize=12)
        # A fixed layout: working it out for each figure costs more than drawing it.
        fig.subplots_adjust(left=0.06, right=0.99, top=0.9, bottom=0.17 if len(axes) <= 4 else 0.13,
                            wspace=0.3, hspace=0.45)
        path = os.path.join(out, f"{name}.png")
        fig.savefig(path + ".part", dpi=100, format="png")
        os.replace(path + ".part", path)
        plt.close(fig)
        made.append({"name": name, "title": title, "alt": alt})

    def of(program, dpi):
        return [r for r in rows if r["program"] == program and r["dpi"] == dpi]

    def value(r, build, key):
        v = r.get(build)
        return v.get(key) if v else None

    for prog in report["programs"]:
        program, page = prog["program_plan"], prog["page"]
        if only is not None and program not in only:
            continue
        name = f"Sizeprobe{program} ({prog['description']})"
        mine = [r for r in rows if r["program"] == program]
        if page == "SweepPage":
            for key, exact_key, ideal_key, what, ylabel in [
                    ("em", "ppem", "ideal_em", "drawn em", "em (pixels)"),
                    ("height", "height", "ideal_height", "stated height", f"stated height ({prog['units']})")]:
                fig, axes = panels(len(dpis))
                for ax, dpi in zip(axes, dpis):
                    rs = of(program, dpi)
                    x = [r["asked"]["decipoints"] / 10 for r in rs]
                    ax.plot(x, [r["exact"][ideal_key] for r in rs], **IDEAL)
                    if key == "em":
                        rule_em(ax, x, rs)
                    for b in STYLE:
                        _series(ax, x, [value(r, b, key) for r in rs], b, 0.012)
                    ax.plot(x, [r["exact"][exact_key] for r in rs], ms=5, **EXACT)
                    label(ax, dpi, "asked (points)", ylabel)
                title = f"{name}: {what} against asked size"
                save(fig, axes, f"{'em' if key == 'em' else 'height'}-{program}", title,
                     describe(title, "asked size (points)", ylabel, dpis, mine, key, exact_key))
        elif page == "WidthPage":
            fig, axes = panels(len(dpis))
            for ax, dpi in zip(axes, dpis):
                rs = sorted(of(program, dpi), key=lambda r: r["asked"]["width_decipoints"])
                x = [(r["asked"]["width_decipoints"] or r["asked"]["decipoints"]) / 10 for r in rs]
                ax.plot(x, [r["exact"]["ideal_advance"] for r in rs], **IDEAL)
                for b in STYLE:
                    _series(ax, x, [value(r, b, "advance") for r in rs], b, 0.25)
                ax.plot(x, [r["exact"]["advance"] for r in rs], ms=6, **EXACT)
                label(ax, dpi, "asked width (points; 0 drawn at the natural width)", "advance (pixels)")
            title = f"{name}: drawn advance against asked width"
            save(fig, axes, f"advance-{program}", title,
                 describe(title, "asked width (points)", "advance (pixels)", dpis, mine, "advance", "advance"))
        elif page == "WorldScalePage":
            fig, axes = panels(len(dpis))
            for ax, dpi in zip(axes, dpis):
                rs = of(program, dpi)
                x = [r["asked"]["scale"] for r in rs]
                ax.plot(x, [r["exact"]["ideal_em"] for r in rs], **IDEAL)
                rule_em(ax, x, rs)
                for b in STYLE:
                    _series(ax, x, [value(r, b, "em") for r in rs], b, 0.06)
                ax.plot(x, [r["exact"]["ppem"] for r in rs], ms=5, **EXACT)
                label(ax, dpi, "world scale", "em (pixels)")
            title = f"{name}: drawn em against world scale"
            save(fig, axes, f"em-{program}", title, describe(title, "world scale", "em (pixels)", dpis, mine,
                                                              "em", "ppem"))
        elif page == "GridPage":
            fig, axes = panels(len(dpis))
            for ax, dpi in zip(axes, dpis):
                rs = of(program, dpi)
                x = [r["line"] for r in rs]
                spacing = prog.get("rule_spacing") or 360  # the rules' spacing in the page's units

                def off(v, r):
                    return None if v is None else (v - spacing * r["line"]) * dpi / 720

                ax.axhline(0, color="#2e8b57", lw=2, zorder=1, label="the rule (baseline on its rule)")
                for b in STYLE:
                    _series(ax, x, [off(value(r, b, "y"), r) for r in rs], b, 0.08)
                ax.plot(x, [off(r["exact"]["y"], r) for r in rs], ms=5, **EXACT)
                label(ax, dpi, "baseline (line number)", "above its rule (pixels)")
            title = f"{name}: each baseline's distance from its rule"
            save(fig, axes, f"grid-{program}", title,
                 describe(title, "line number", "distance above its rule (pixels; 0 is on the rule)", dpis, mine,
                          "y", "y"))
    return made


def make_paper_plots(report, rows, out):
    """A figure a program: the em each build printed, in printer dots,
    against the asked size (the line, where a page asks one size), a panel a
    printer resolution, beside the exact column and the ideal."""
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    made = []
    keys = report["paper"]
    for prog in report["programs"]:
        program, page = prog["program_plan"], prog["page"]
        mine = [r for r in rows if r["program"] == program]
        if not mine:
            continue
        fig, axes = plt.subplots(1, len(keys), figsize=(3.2 * max(len(keys), 4), 3.2), squeeze=False)
        axes = list(axes.flat)
        sweep = page == "SweepPage"
        for ax, k in zip(axes, keys):
            rs = [r for r in mine if r["paper"] == k]
            x = [r["exact"]["decipoints"] / 10 if sweep else r["line"] for r in rs]
            ax.plot(x, [r["exact"]["ideal_em"] for r in rs], **IDEAL)
            for b in STYLE:
                _series(ax, x, [(r.get(b) or {}).get("em_dots") for r in rs], b, 0.012 if sweep else 0.06)
            ax.plot(x, [r["exact"]["ppem"] for r in rs], ms=5, **EXACT)
            ax.set_title(f"paper {k} dpi", fontsize=10)
            ax.set_xlabel("asked (points)" if sweep else "line", fontsize=9)
            ax.set_ylabel("em (printer dots)", fontsize=9)
            ax.tick_params(labelsize=9)
            ax.grid(True, color="#e4e4e4", lw=0.6)
        handles, labels = axes[0].get_legend_handles_labels()
        fig.legend(handles, labels, loc="lower center", ncol=len(labels), fontsize=9, frameon=False)
        title = f"Sizeprobe{program} ({prog['description']}) on paper: printed em against asked size"
        fig.suptitle(title, fontsize=12)
        fig.subplots_adjust(left=0.06, right=0.99, top=0.85, bottom=0.25, wspace=0.3)
        name = f"paper-em-{program}"
        path = os.path.join(out, f"{name}.png")
        fig.savefig(path + ".part", dpi=100, format="png")
        os.replace(path + ".part", path)
        plt.close(fig)
        off = {b: sum(1 for r in mine if r.get(b) and r[b]["em"] != r["exact"]["ppem"]) for b in STYLE}
        have = {b: sum(1 for r in mine if r.get(b)) for b in STYLE}
        told = "; ".join(f"{STYLE[b]['label']} differs from the exact column on {off[b]} of {have[b]} lines"
                         for b in STYLE if have[b])
        made.append({"name": name, "title": title,
                     "alt": f"{title}. One panel a printer resolution ({', '.join(keys)} dpi); across: "
                            f"{'asked size (points)' if sweep else 'line number'}; up: em in printer dots. Grey "
                            f"dotted: the ideal; black crosses: the exact column; blue circles: the Linux build; red "
                            f"squares, dashed: Wine. {told}."})
    return made
