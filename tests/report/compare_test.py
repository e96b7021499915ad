#!/usr/bin/python3
"""The comparison's causes as values, from a table of lines: each case is
an exact line and a drawn one, and the cause the figures give (its kind and
the numbers it quotes). No build runs."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "sizeprobe-report"))
from sizeprobe_report import compare  # noqa: E402

# Times New Roman Bold as the suite's face serves it (Liberation Serif Bold).
FACE = {"units_per_em": 2048, "win_ascent": 1825, "win_descent": 443}


def exact(**kw):
    e = {"ppem": 16, "ideal_em": 16.0, "ideal_height": 16.0, "lf_height": -16, "unit_px": [1, 1], "rule_em": 16.0,
         "height": 16, "y": 0, "advance": 100, "advance_scaled_up": 100, "ave_width": 7, "grey": True,
         "advance_mono": 100}
    e.update(kw)
    return e


# Sizeprobe2, 12.0 pt at 96 dpi: 240 twips at 600/9014 pixels a twip.
TWIPS = exact(ppem=16, ideal_em=16.0, ideal_height=240.373333, lf_height=-240, unit_px=[600, 9014],
              rule_em=240 * 600 / 9014, height=240)

CASES = [
    # (what, exact, drawn, parted, units, kind, numbers); the cell of 15
    # pixels is 13 + 3 = 16 pixels, 240 twips, of which 15 are leading.
    ("em", TWIPS, {"em": 15}, {"em"}, "twips", "em_truncated", {"rule_em": 240 * 600 / 9014, "em": 15}),
    ("em", exact(rule_em=16.4), {"em": 15}, {"em"}, "px", None, {}),
    ("height", TWIPS, {"em": 15, "height": 210, "tm": {"tm_height": 240, "tm_internal_leading": 30, "sx": 1}},
     {"em", "height"}, "twips", "leading", {"by_em": 15, "by_leading": 15, "at_em": 225}),
    ("height", TWIPS, {"em": 15, "height": 225, "tm": {"tm_height": 240, "tm_internal_leading": 15, "sx": 1}},
     {"em", "height"}, "twips", "height_follows_em", {"by_em": 15, "by_leading": 0}),
    ("height", TWIPS, {"em": 15, "height": 225, "tm": {"tm_height": 255, "tm_internal_leading": 30, "sx": 1}},
     {"em", "height"}, "twips", None, {}),
    ("advance", exact(ppem=12, grey=False, advance=185, advance_mono=190), {"em": 12, "advance": 190, "tm": {}},
     {"advance"}, "px", "monochrome_hinting", {"advance_mono": 190}),
    ("advance", exact(ppem=12, grey=True, advance=185, advance_mono=185), {"em": 12, "advance": 190, "tm": {}},
     {"advance"}, "px", None, {}),
    ("ave_width", exact(ave_width=59), {"em": 16, "ave_width": 60, "tm": {"sx": 6}}, {"ave_width"}, "px",
     "whole_world_units", {"unit": 6}),
    ("ave_width", exact(ave_width=55), {"em": 16, "ave_width": 60, "tm": {"sx": 6}}, {"ave_width"}, "px", None, {}),
    ("advance", exact(), {"em": 15, "advance": 94, "tm": {}}, {"em", "advance"}, "px", "follows_em", {"em": 15}),
]


class Causes(unittest.TestCase):
    def test_each_cause_from_the_figures(self):
        for what, e, v, parted, units, kind, numbers in CASES:
            with self.subTest(what=what, kind=kind, drawn=v):
                why = compare.wine_cause(what, e, v, FACE, parted, units)
                self.assertEqual(why and why["kind"], kind)
                for k, want in numbers.items():
                    self.assertAlmostEqual(why[k], want, places=6)

    def test_a_position_takes_what_the_lines_above_moved_it(self):
        # The transform page moves half a stated height: 13 and 11 move it
        # 6 and 5 where the rule's 12 and 12 move it 6 and 6.
        above = sum(compare.step("WorldScalePage", h) - compare.step("WorldScalePage", 12) for h in (13, 11))
        why = compare.position_cause({"y": 12}, {"y": 11}, above, "units")
        self.assertEqual((why["moved"], why["above"], why.get("left")), (-1, -1, None))
        why = compare.position_cause({"y": 12}, {"y": 9}, above, "units")
        self.assertEqual(why["left"], -2)
        parts = compare.compare_line(exact(y=12), {"y": 9, "height": 16, "em": 16}, "linux", FACE, -1)
        self.assertEqual([(p["what"], p["cause"], bool(p.get("left_over"))) for p in parts], [("y", None, True)])


if __name__ == "__main__":
    unittest.main()
