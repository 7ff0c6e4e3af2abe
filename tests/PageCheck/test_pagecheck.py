"""The page checks on pages written by hand: each rule finds the fault it is
there for, and passes what the program draws on a sound page (a frame with
its punch marks and caption, a drawing clipped to its area, a title block
whose cells redraw the frame's lines); the rules of what a page holds each
on a page that breaks it beside a sound one."""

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


def uptext(x, y, s, size=7):
    """A text turned to read upwards from (x, y), as a brick's length
    along its brick."""
    out = "q 0 0 0 rg BT /helv %g Tf 0 -1 -1 0 %g %g Tm" % (size, x, y)
    for c in s:
        out += " (%s) Tj %g 0 Td" % (c, fitz.get_text_length(c, fontname="helv", fontsize=size))
    return out + " ET Q\n"


def circle(cx, cy, r):
    """A circle of four curves, as the printer writes one."""
    k = 0.5523 * r
    return ("0 0 0 RG 0.5 w %g %g m %g %g %g %g %g %g c %g %g %g %g %g %g c %g %g %g %g %g %g c "
            "%g %g %g %g %g %g c S\n" % (cx + r, cy, cx + r, cy + k, cx + k, cy + r, cx, cy + r,
                                        cx - k, cy + r, cx - r, cy + k, cx - r, cy,
                                        cx - r, cy - k, cx - k, cy - r, cx, cy - r,
                                        cx + k, cy - r, cx + r, cy - k, cx + r, cy))


def rtext(right, y, s, size=7):
    """A text that ends at right, as a right-aligned cell writes it."""
    return text(right - fitz.get_text_length(s, fontname="helv", fontsize=size), y, s, size)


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


def cell(x0, y0, x1, y1, s="", size=7):
    """A table's or title block's cell: white, its border lines, its text."""
    out = "1 1 1 rg 1 1 1 RG 0.12 w " + box(x0, y0, x1, y1) + "B*\n" + line(x0, y0, x1, y0, 0.5) \
        + line(x1, y0, x1, y1, 0.5) + line(x1, y1, x0, y1, 0.5) + line(x0, y1, x0, y0, 0.5)
    return out + (text(x0 + 3, (y0 + y1) / 2 + size / 3, s, size) if s else "")


# a wall plan's title block in the bottom-right corner, cells on cells
TITLE_FIELDS = {"name": "Verlegeplan", "object": "Wand W2", "project": "Projektnr: 2026-0815",
                "scale": "Maßstab 1 : 50", "date": "Datum: 16.12.2026", "page": "Seite 1 / 1"}


def title(**changes):
    f = dict(TITLE_FIELDS, **changes)
    return (cell(552, 476, 680, 504, f["name"], 11) + cell(680, 476, 808, 504, f["object"], 11)
            + cell(552, 504, 680, 524, f["project"]) + cell(680, 504, 808, 524, f["scale"])
            + cell(552, 524, 680, 562, f["date"]) + cell(680, 524, 808, 562, f["page"]))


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


def saved(contents):
    """The pages written into a PDF file and opened again: (doc, path)."""
    doc = make(contents[0])
    for content in contents[1:]:
        doc.insert_pdf(make(content))
    path = tempfile.mktemp(suffix=".pdf")
    doc.save(path)
    return fitz.open(path), path


def faults(content, pages=1, allowed=(), expect=None):
    doc, path = saved([content] + [FRAME + DRAWING] * (pages - 1))
    try:
        page = pagecheck.Page(doc[0])
        return pagecheck.check_page(page, doc.page_count, set(allowed), [0]) + pagecheck.check_content(page, expect)
    finally:
        os.remove(path)


def file_faults(contents, expect=None):
    """The faults of a file of pages as check_file gives them, flat."""
    doc, path = saved(contents)
    try:
        return [f for page in pagecheck.check_file(path, None, expect).values() for f in page]
    finally:
        os.remove(path)


class PageRules(unittest.TestCase):
    def check(self, cases):
        """Each (name, page content, the fault it must give or None)."""
        for name, content, expected in cases:
            with self.subTest(name):
                found = faults(content)
                if expected is None:
                    self.assertEqual(found, [])
                else:
                    self.assertTrue(any(f.startswith(expected) for f in found), found)

    def test_each_fault_is_found_and_a_sound_page_passes(self):
        cases = [
            ("sound page", FRAME + title() + DRAWING, None),
            ("drawing past the frame", FRAME + line(100, 300, 100, 580), "außerhalb des Rahmens"),
            ("a drawing area without a clip", FRAME + line(0, 300, 900, 300), "außerhalb des Rahmens"),
            ("text in the margin", FRAME + text(5, 300, "W7"), "Text außerhalb des Rahmens"),
            ("white cell over the frame's top line",
             FRAME + "1 1 1 rg 1 1 1 RG 0.12 w " + box(300, 62.2, 500, 80) + "B*\n", "Rahmenlinie"),
            ("a drawing under a table", FRAME + CELL + "q " + box(40, 70, 600, 520) + "W* n\n"
             + line(50, 100, 500, 100) + line(50, 510, 590, 510) + "Q\n", "Zeichnung"),
            ("a drawing area around a table, drawing nothing under it", FRAME + CELL + "q " + box(40, 70, 808, 562)
             + "W* n\n" + line(50, 100, 500, 100) + line(300, 560, 800, 300) + "Q\n", None),
            ("text on text", FRAME + text(200, 200, "W3") + text(200.5, 200.3, "W4"), "Text auf Text"),
            ("a word twice in a title", FRAME + text(200, 200, "Block Block 1", 12), "Wort doppelt im Titel"),
            ("a page number not of its place", FRAME + text(560, 550, "Seite 2 / 1"), "Seitenzahl"),
            ("the overview's counter not from 1", FRAME + text(560, 550, "Seite 2"), "Seitenzahl"),
        ]
        self.check(cases)

    def test_texts_and_lines_as_they_stand_on_the_sheet(self):
        # regression: a turned text was measured as if upright, so a label
        # on a brick's turned length passed; and no rule saw a line through
        # a figure, nor a cell's background over the border before it
        width = fitz.get_text_length("2000", fontname="helv", fontsize=7)
        cases = [
            ("turned texts one on the other", FRAME + uptext(200, 300, "217,5") + uptext(201, 290, "E1"),
             "Text auf Text"),
            ("turned texts side by side", FRAME + uptext(200, 300, "217,5") + uptext(209, 300, "200"), None),
            ("a turned text beside an upright one", FRAME + uptext(200, 300, "217,5") + text(202, 320, "E1"),
             None),
            ("a dimension line through its figure", FRAME + text(200, 200, "2000") + line(190, 197.5, 240, 197.5),
             "Linie durch Text"),
            ("a dimension line under its figure", FRAME + text(200, 200, "2000") + line(190, 201, 240, 201), None),
            ("a brick's outline at the end of its length", FRAME + uptext(200, 300, "250")
             + line(195, 300, 210, 300), None),
            ("an outline along a turned figure", FRAME + uptext(200, 300, "250") + line(197.5, 280, 197.5, 310),
             "Linie durch Text"),
            ("a line a white box hides at the figure", FRAME + line(190, 197.5, 240, 197.5)
             + "1 1 1 rg " + box(199, 193, 201 + width, 201) + "f\n" + text(200, 200, "2000"), None),
            ("a circle round its label", FRAME + text(200, 200, "12") + circle(203.9, 197.5, 7), None),
            ("a circle that hangs below its label", FRAME + text(200, 200, "159,5") + circle(209, 204, 9),
             "Linie durch Text"),
            ("a cell's background over the underline before it", FRAME + cell(100, 150, 400, 170, "Einfamilienhaus")
             + "1 1 1 rg " + box(100, 170, 400, 185) + "f\n", "Rahmenlinie"),
            ("cells against each other, backgrounds first", FRAME + "1 1 1 rg " + box(100, 150, 400, 170) + "f\n"
             + "1 1 1 rg " + box(100, 170, 400, 185) + "f\n" + line(100, 170, 400, 170, 0.96), None),
            ("a drawing's white body over another's outline", FRAME + "q " + box(40, 70, 540, 490) + "W* n\n"
             + "1 1 1 rg 0 0 0 RG 0.5 w " + box(100, 100, 130, 200) + "B\n"
             + "1 1 1 rg " + box(90, 150, 140, 160) + "f\nQ\n", None),
        ]
        self.check(cases)

    def test_a_pair_of_texts_can_be_allowed(self):
        content = FRAME + text(200, 200, "W3") + text(200.5, 200.3, "W4")
        self.assertEqual(faults(content, allowed=[("W3", "W4")]), [])
        self.assertNotEqual(faults(content, allowed=[("W3", "W5")]), [])

    def test_a_struck_word_can_be_allowed_on_the_pages_that_name_it(self):
        struck = FRAME + text(200, 200, "W24") + line(190, 197.5, 240, 197.5)
        plan = struck + text(600, 540, "Verlegeplan", 11)
        cases = [
            ("allowed on every page", struck, [(None, r"W2[46]")], False),
            ("another word allowed", struck, [(None, r"W2")], True),
            ("allowed on the plans, on a plan", plan, [("Verlegeplan", r"W\d+")], False),
            ("allowed on the plans, elsewhere", struck, [("Verlegeplan", r"W\d+")], True),
        ]
        for name, content, allowed, found in cases:
            with self.subTest(name):
                doc, path = saved([content])
                try:
                    result = pagecheck.check_page(pagecheck.Page(doc[0]), 1, set(), [0], allowed)
                finally:
                    os.remove(path)
                self.assertEqual(any(f.startswith("Linie durch Text: 'W24'") for f in result), found, result)

    def test_page_numbers_count_the_file(self):
        self.assertEqual(faults(FRAME + text(560, 550, "Seite 1 / 3"), pages=3), [])
        self.assertNotEqual(faults(FRAME + text(560, 550, "Seite 1 / 1"), pages=3), [])


def cover(plans=True, rows=("Erdgeschoss", "Obergeschoss"), walls="24", area="394,11"):
    """A cover page: its texts, the table of plans, the summary."""
    out = FRAME + text(60, 150, "Einfamilienhaus", 12) + text(60, 200, "Vorabzug: Freigabe: Änderung:")
    if plans:
        out += text(60, 280, "Geschoss") + text(200, 280, "Plan") + text(340, 280, "Datum")
        for i, r in enumerate(rows):
            out += text(60, 297 + 17 * i, r) + text(200, 297 + 17 * i, "P-%d" % i)
    if walls is not None:
        out += text(60, 480, "Wände") + text(230, 480, walls)
    if area is not None:
        out += text(60, 497, "Wandfläche [m²]") + text(230, 497, area)
    return out


def materials(rows, wall="W2", columns=3):
    """A wall plan's material table (cells) beside its title block: the
    first columns of "Material / Bauteil", "Anzahl", "Länge [mm]"."""
    out = cell(40, 400, 40 + 100 * columns, 413, "Materialtabelle") + cell(40, 413, 140, 426, "Material / Bauteil") \
        + (cell(140, 413, 240, 426, "Anzahl") if columns > 1 else "") \
        + (cell(240, 413, 340, 426, "Länge [mm]") if columns > 2 else "")
    for i, (name, count) in enumerate(rows):
        y = 426 + 13 * i
        out += cell(40, y, 140, y + 13, name) + (cell(140, y, 240, y + 13, count) if columns > 1 else "") \
            + (cell(240, y, 340, y + 13) if columns > 2 else "")
    return FRAME + out + title(object="Wand " + wall)


def lengths_alone(rows, wall="W2"):
    """The page a table cut after its counts gave the length column: its
    head and cells alone under the wall plan's title block."""
    out = cell(40, 413, 140, 426, "Länge [mm]")
    for i, length in enumerate(rows):
        out += cell(40, 426 + 13 * i, 140, 439 + 13 * i, length)
    return FRAME + out + title(object="Wand " + wall)


# the overview's columns: right edges of the value cells
COLUMNS = [("Kimmlänge", 243), ("Wandfläche", 305), ("Mörtel", 368), ("BWF", 492)]


def overview_table(y, name, rows, label, sums):
    """One overview table from y on: title, heading, units, rows, sum row;
    each row (thickness, quality, values by column, None: empty)."""
    out = text(64, y, name, 10) + text(64, y + 19, "Dicke", 10) + text(131, y + 19, "Qual.", 10)
    out += "".join(rtext(x, y + 19, c, 10) for c, x in COLUMNS) + text(64, y + 32, "[mm]", 10)
    y += 45
    for thickness, quality, *values in rows:
        out += text(64, y, thickness, 10) + text(116, y, quality, 10)
        out += "".join(rtext(x, y, v, 10) for (_, x), v in zip(COLUMNS, values) if v is not None)
        y += 13
    if label:
        out += text(64, y, label, 10) + "".join(rtext(x, y, v, 10) for (_, x), v in zip(COLUMNS, sums) if v)
    return out, y + 30


def overview(tables, counter="Seite 1"):
    out, y = FRAME + rtext(805, 145, counter, 10), 170
    for t in tables:
        part, y = overview_table(y, *t)
        out += part
    return out


EG = ("EG", [("175", "Sfk 12", "0,00", "90,55", None, "13205,682"), ("365", "Sfk 12", "0,00", "118,83", None,
                                                                     "36149,714")],
      "Zwischensumme", ["0,00", "209,38", None, "49355,396"])
OG = ("OG", [("175", "Sfk 12", "0,00", "71,33", None, "10402,674")], "Zwischensumme",
      ["0,00", "71,33", None, "10402,674"])
TOTAL = ("Summe", [("175", "Sfk 12", "0,00", "161,88", None, "23608,356"), ("365", "Sfk 12", "0,00", "118,83",
                                                                           None, "36149,714")],
         "Summe", ["0,00", "280,71", None, "59758,070"])


class ContentRules(unittest.TestCase):
    """What a page must hold, each rule on a page that breaks it."""

    def check(self, cases, run):
        for name, content, expected in cases:
            with self.subTest(name):
                found = run(content)
                if expected is None:
                    self.assertEqual(found, [])
                else:
                    self.assertTrue(any(expected in f for f in found), found)

    def test_a_page_holds_more_than_its_frame(self):
        self.assertTrue(any(f.startswith("leere Seite") for f in faults(FRAME)))
        self.assertEqual(faults(FRAME + DRAWING), [])

    def test_the_cover_holds_its_tables(self):
        expect = {"floors": 2, "walls": 24}
        self.check([
            ("sound cover", cover(), None),
            ("no table of plans", cover(plans=False), "ohne Tabelle der Pläne"),
            ("a table of plans without rows", cover(rows=()), "hat keine Zeile"),
            ("a floor missing", cover(rows=("Erdgeschoss",)), "1 Zeilen in der Tabelle der Pläne"),
            ("no summary", cover(walls=None, area=None), "ohne Zeile \"Wände\""),
            ("the walls not the model's", cover(walls="23"), "Wände 23, im Modell 24"),
            ("an area without figure", cover(area=""), "\"Wandfläche [m²]\" ohne Zahl"),
        ], lambda c: faults(c, expect=expect))

    def test_the_material_table_counts_what_the_model_counts(self):
        expect = {"materials": {"W2": {"PZ 36,5": 223, "KS Ausgleich": 13, "S F4": 1}}}
        sound = [("KS Ausgleich", "13"), ("PZ 36,5", "223"), ("S F4", "1")]
        self.check([
            ("sound table", materials(sound), None),
            ("a bricked area counted as one piece", materials([sound[0], ("PZ 36,5", "207"), sound[2]]),
             "\"PZ 36,5\" 207, im Modell 223"),
            ("a material missing", materials(sound[1:]), "\"KS Ausgleich\" fehlt"),
            ("a row the model lacks", materials(sound + [("PZ 24", "3")]), "\"PZ 24\" 3, nicht im Modell"),
            ("a row without count", materials(sound[:2] + [("S F4", "")]), "ohne Anzahl"),
            ("a table without rows", materials([]), "ohne Zeile"),
        ], lambda c: faults(c, expect=expect))
        # another wall's figures are not this one's
        self.assertEqual(faults(materials(sound, wall="W3"), expect=expect), [])

    def test_the_material_table_stands_whole_on_its_page(self):
        # regression: upright, the length column went to a page of its own
        sound = [("KS Ausgleich", "13"), ("PZ 36,5", "223"), ("S F4", "1")]
        self.check([
            ("the whole table", materials(sound), None),
            ("cut after its counts", materials(sound, columns=2), "Materialtabelle geteilt: \"Länge [mm]\""),
            ("the length column alone", lengths_alone(["", "", "1510"]),
             "Materialtabelle geteilt: \"Material / Bauteil\", \"Anzahl\""),
            ("a wall plan without parts", FRAME + DRAWING + title(), None),
        ], faults)

    def test_title_blocks_are_filled(self):
        self.check([
            ("sound title block", FRAME + DRAWING + title(), None),
            ("no project number", FRAME + DRAWING + title(project="Projektnr:"), "ohne Projektnummer"),
            ("no date", FRAME + DRAWING + title(date="Datum:"), "ohne Datum"),
            ("no scale", FRAME + DRAWING + title(scale="Maßstab"), "ohne Maßstab"),
            ("the plan's name left empty", FRAME + DRAWING + title(object=""), "leeres Feld"),
            ("no name at all", FRAME + DRAWING + title(name="", object=""), "ohne Plannamen"),
        ], faults)
        self.assertEqual(faults(FRAME + DRAWING + title(), expect={"scale": "1 : 50"}), [])
        self.assertTrue(any("gewählt 1 : 100" in f for f in faults(FRAME + DRAWING + title(),
                                                                   expect={"scale": "1 : 100"})))

    def test_the_overview_holds_tables_that_add_up(self):
        bad_sum = (EG[0], EG[1], EG[2], ["0,00", "209,48", None, "49355,396"])
        half_filled = (OG[0], [OG[1][0][:4] + ("0,0", OG[1][0][5])], OG[2], OG[3])
        bad_total = (TOTAL[0], [TOTAL[1][0]], TOTAL[2], ["0,00", "161,88", None, "23608,356"])
        self.check([
            ("floor and total", [overview([EG, OG, TOTAL])], None),
            ("one table, no total", [overview([EG])], None),
            ("a page without table", [overview([])], "Übersicht ohne Tabelle"),
            ("a sum that is not the rows'", [overview([bad_sum])], "209,48 ist nicht die Summe 209,38"),
            ("a column filled in some rows only", [overview([half_filled])], "nicht in jeder Zeile belegt"),
            ("two tables without total", [overview([EG, OG])], "ohne die Summe am Ende"),
            ("a total missing a table's row", [overview([EG, OG, bad_total])], "Zeilen der Summe"),
            ("the total over two pages", [overview([EG, OG]), overview([TOTAL], "Seite 2")], None),
            ("a table without sum row", [overview([(OG[0], OG[1], None, None)])], "ohne Summenzeile"),
        ], file_faults)
        expect = {"overview": ["EG", ["OG", "Block 1"]]}
        self.assertEqual(file_faults([overview([EG, OG, TOTAL])], expect), [])
        found = file_faults([overview([EG])], expect)
        self.assertTrue(any("ohne Tabelle OG oder Block 1" in f for f in found), found)
        # a folder whose blocks share a wall: its total is the site's own,
        # less than the sum of its tables, and nothing else
        shared = ("Block 1", [OG[1][0]], "Zwischensumme", OG[3])
        site = {"total": TOTAL[1]}
        self.assertEqual(file_faults([overview([EG, OG, shared, TOTAL])], site), [])
        self.assertTrue(any("161,88 ist nicht die Summe 233,21" in f for f in file_faults([overview([EG, OG, shared, TOTAL])])))
        found = file_faults([overview([EG, OG, bad_total])], site)
        self.assertTrue(any("nicht die des Bauabschnitts" in f for f in found), found)

    def test_the_overview_counts_the_walls_the_cover_counts(self):
        # the cover counts 24 walls: a wall of 13,97 m² of bricks 175 thick
        # stands twice, itself and by a reference; the overview's figures
        # of the whole site count its bricks twice as well
        expect = {"walls": 24, "counted": {"175": (175.85, 40), "365": (118.83, 30)}}
        eg = ("EG", [("175", "Sfk 12", "0,00", "104,52", None, "13205,682"), EG[1][1]], "Zwischensumme",
              ["0,00", "223,35", None, "49355,396"])
        total = ("Summe", [("175", "Sfk 12", "0,00", "175,85", None, "23608,356"), TOTAL[1][1]], "Summe",
                 ["0,00", "294,68", None, "59758,070"])
        self.assertEqual(file_faults([cover(), overview([eg, OG, total])], expect), [])
        # the referenced wall counted once, in the folder's total
        found = file_faults([cover(), overview([EG, OG, TOTAL])], expect)
        self.assertTrue(any("Wandfläche 175 mm 161,88 m², die Wände des Deckblatts (24) haben 175,85 m²" in f
                            for f in found), found)
        self.assertFalse(any("365 mm" in f for f in found), found)
        # one floor's own overview: its one table is the whole site
        one = {"walls": 7, "counted": {"175": (90.55, 30), "365": (118.83, 30)}}
        self.assertEqual(file_faults([overview([EG])], one), [])
        self.assertTrue(any("Wandfläche 175 mm 90,55 m², die Wände des Deckblatts (7) haben 104,52 m²" in f
                            for f in file_faults([overview([EG])], dict(one, counted={"175": (104.52, 30),
                                                                                         "365": (118.83, 30)}))))
        # a thickness the walls lack, or one the overview leaves out
        found = file_faults([overview([EG])], dict(one, counted={"175": (90.55, 30)}))
        self.assertTrue(any("Wandfläche 365 mm 118,83 m²" in f and "haben 0,00 m²" in f for f in found), found)
        found = file_faults([overview([EG])], dict(one, counted=dict(one["counted"], **{"240": (12.5, 10)})))
        self.assertTrue(any("Wandfläche 240 mm 0,00 m²" in f for f in found), found)
        # each brick's area truncated to 4 digits: 30 bricks may make 0,003
        self.assertEqual(file_faults([overview([EG])], dict(one, counted={"175": (90.553, 30),
                                                                          "365": (118.83, 30)})), [])


class Prints(unittest.TestCase):
    def test_a_cut_list_across_draws_as_large_as_upright(self):
        # regression: across the sheet the cut list drew its bricks at less
        # than half the size it drew them upright
        import run_pagecheck

        def cut_list(size):
            doc, path = saved([FRAME + uptext(200, 300, "250", size) + uptext(300, 300, "365", size)
                               + text(100, 500, "25 x 125 PZ 36,5", 9)])
            return path

        upright, small, large = cut_list(11), cut_list(4.7), cut_list(9.2)
        try:
            name = "house | W1 | Schnittsteinliste | Standard Layout | angepasst"
            self.assertEqual(run_pagecheck.orientation_faults([(name, large), (name + " | hochkant", upright)]), [])
            found = run_pagecheck.orientation_faults([(name, small), (name + " | hochkant", upright)])
            self.assertEqual(len(found), 1, found)
            self.assertIn("quer Maßzahlen 4.7 pt, hochkant 11.0 pt", found[0])
        finally:
            for path in (upright, small, large):
                os.remove(path)

    def test_a_print_gives_a_page_or_says_why(self):
        import run_pagecheck
        cases = [
            (0, "pages: 3\n", "", 3, None),
            (0, "pages: 0\n", "", 0, "keine Seite gedruckt, ohne Meldung"),
            (1, "", "Keine Wand gewählt.\n", 0, "Druck fehlgeschlagen: Keine Wand gewählt."),
            (1, "", "", 0, "Druck fehlgeschlagen ohne Meldung"),
            (134, "", "\n", 0, "Druck fehlgeschlagen ohne Meldung"),
        ]
        for code, out, err, pages, expected in cases:
            with self.subTest(out=out, err=err, code=code):
                found = run_pagecheck.print_faults(code, out, pages, err)
                if expected is None:
                    self.assertEqual(found, [])
                else:
                    self.assertTrue(any(f.startswith(expected) for f in found), found)


if __name__ == "__main__":
    unittest.main()
