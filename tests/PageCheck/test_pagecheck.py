"""The page checks on pages written by hand: each rule finds the fault it is
there for, and passes what the program draws on a sound page (a frame with
its punch marks and caption, a drawing clipped to its area, a title block
whose cells redraw the frame's lines)."""

import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fitz  # noqa: E402
import pagecheck  # noqa: E402

W, H = 842, 595

# y down as on the sheet; texts turn back upright as the program's printer
# writes them
FLIP = "1 0 0 -1 0 %d cm\n" % H


def text(x, y, s, size=7):
    """A text as the program's printer writes it: glyph by glyph."""
    out = "q 0 0 0 rg BT /helv %g Tf 1 0 0 -1 0 0 Tm %g %g Td" % (size, x, -y)
    for c in s:
        out += " (%s) Tj %g 0 Td" % (c, fitz.get_text_length(c, fontname="helv", fontsize=size))
    return out + " ET Q\n"


def box(x0, y0, x1, y1):
    return "%g %g m %g %g l %g %g l %g %g l h\n" % (x0, y0, x1, y0, x1, y1, x0, y1)


def line(x0, y0, x1, y1, width=0.72):
    return "0 0 0 RG %g w %g %g m %g %g l S\n" % (width, x0, y0, x1, y1)


# the paper frame view: the white frame, its lines, a punch mark, the caption
FRAME = ("1 1 1 rg 1 1 1 RG 0.72 w " + box(34, 62, 808, 562) + "B*\n" + line(34, 62, 808, 62)
         + line(808, 62, 808, 562) + line(808, 562, 34, 562) + line(34, 562, 34, 62)
         + line(300, 15, 300, 44, 0.24) + text(34, 59, "Stavoryn Viewer"))
# a title block's cell in the bottom-right corner: white, its border lines
# on the frame's lines
CELL = "1 1 1 rg 1 1 1 RG 0.12 w " + box(552, 500, 808, 562) + "B*\n" + line(552, 500, 808, 500) \
    + line(808, 500, 808, 562) + line(808, 562, 552, 562) + line(552, 562, 552, 500) + text(560, 530, "Wand W4", 11)
# a drawing clipped to its area, its lines running far beyond it
DRAWING = "q " + box(40, 70, 540, 490) + "W* n\n" + line(0, 300, 900, 300) + line(100, 0, 100, 900) + "Q\n"


def make(content):
    doc = fitz.open()
    page = doc.new_page(width=W, height=H)
    page.insert_font(fontname="helv", fontbuffer=None)
    xref = page.get_contents()[0] if page.get_contents() else None
    if xref is None:
        page.insert_text((0, 0), " ")
        xref = page.get_contents()[0]
    doc.update_stream(xref, (FLIP + content).encode("latin1"))
    return doc


def faults(content, pages=1, allowed=()):
    doc = make(content)
    for _ in range(pages - 1):
        doc.insert_pdf(make(FRAME))
    path = tempfile.mktemp(suffix=".pdf")
    doc.save(path)
    try:
        doc = fitz.open(path)
        return pagecheck.check_page(pagecheck.Page(doc[0]), doc.page_count, set(allowed), [0])
    finally:
        os.remove(path)


class PageRules(unittest.TestCase):
    def test_each_fault_is_found_and_a_sound_page_passes(self):
        cases = [
            ("sound page", FRAME + CELL + DRAWING + text(560, 550, "Seite 1 / 1"), None),
            ("drawing past the frame", FRAME + line(100, 300, 100, 580), "außerhalb des Rahmens"),
            ("a drawing area without a clip", FRAME + line(0, 300, 900, 300), "außerhalb des Rahmens"),
            ("text in the margin", FRAME + text(5, 300, "W7"), "Text außerhalb des Rahmens"),
            ("white cell over the frame's top line",
             FRAME + "1 1 1 rg 1 1 1 RG 0.12 w " + box(300, 62.2, 500, 80) + "B*\n", "Rahmenlinie"),
            ("drawing area reaching into a table", FRAME + CELL + "q " + box(40, 70, 600, 520) + "W* n\n"
             + line(50, 100, 500, 100) + "Q\n", "Zeichenfläche"),
            ("text on text", FRAME + text(200, 200, "W3") + text(200.5, 200.3, "W4"), "Text auf Text"),
            ("a word twice in a title", FRAME + text(200, 200, "Block Block 1", 12), "Wort doppelt im Titel"),
            ("a page number not of its place", FRAME + text(560, 550, "Seite 2 / 1"), "Seitenzahl"),
            ("the overview's counter not from 1", FRAME + text(560, 550, "Seite 2"), "Seitenzahl"),
        ]
        for name, content, expected in cases:
            with self.subTest(name):
                found = faults(content)
                if expected is None:
                    self.assertEqual(found, [])
                else:
                    self.assertTrue(any(f.startswith(expected) for f in found), found)

    def test_a_pair_of_texts_can_be_allowed(self):
        content = FRAME + text(200, 200, "W3") + text(200.5, 200.3, "W4")
        self.assertEqual(faults(content, allowed=[("W3", "W4")]), [])
        self.assertNotEqual(faults(content, allowed=[("W3", "W5")]), [])

    def test_page_numbers_count_the_file(self):
        self.assertEqual(faults(FRAME + text(560, 550, "Seite 1 / 3"), pages=3), [])
        self.assertNotEqual(faults(FRAME + text(560, 550, "Seite 1 / 1"), pages=3), [])


if __name__ == "__main__":
    unittest.main()
