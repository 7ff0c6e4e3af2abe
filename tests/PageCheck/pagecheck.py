"""Checks of a printed page as a reader of the sheet sees it.

A page of the program has a frame: the paper frame view's white rectangle
with its four lines, drawn first. Views are placed inside it; a view that
draws the model clips it to its rectangle, the drawing area. Tables and
title blocks are cells: white boxes with their border lines. The checks:

- nothing visible lies outside the frame but the paper frame view's own
  marks (punch and fold marks in the margin, the captions above and below);
- no drawing area reaches into a cell of a table or title block;
- no filled box is painted over a frame line (the page frame's, or the
  border of a view's white area) so that the line disappears;
- no text stands on another text, but the pairs a caller allows;
- no word stands twice in a title (the big texts of a title block);
- the page numbers are those of their place: "Seite N / M" is the page's
  number in the printed file and the file's page count; a lone "Seite N"
  (the overview's own counter) counts the pages that carry one.

Lengths are PDF points; a tolerance of TOL absorbs rounding of the
printer's 0.12 pt units."""

import re

import fitz

from pdfops import intersect, page_ops

TOL = 0.8
CM = 72 / 2.54


def _area(box):
    return max(0.0, box[2] - box[0]) * max(0.0, box[3] - box[1])


def _light(colour):
    r, g, b = colour
    return 0.3 * r + 0.59 * g + 0.11 * b > 0.5


def _white(colour):
    return min(colour) > 0.98


class Page:
    def __init__(self, page):
        self.page = page
        self.number = page.number + 1
        self.rect = page.rect
        self.ops = page_ops(page)
        self.frame = self._frame()
        self.words = self._words()

    def _frame(self):
        full = _area((0, 0, self.rect.width, self.rect.height))
        for op in self.ops:
            if op.kind in ("fill", "fillstroke") and op.rect and _white(op.fill) and op.clip is None:
                if _area(op.rect) > 0.3 * full:
                    return op
        return None

    def _words(self):
        """The visible texts of the program, one per text it drew, split into
        words: (box, word, size, text item, clipped). A text's glyphs are
        found by their origins among the characters PyMuPDF reads: the
        program's printer shows every glyph on its own."""
        origins = {}
        for op in self.ops:
            if op.kind == "text":
                origins.setdefault((round(op.origin[0]), round(op.origin[1])), []).append(op)
        items = {}
        raw = self.page.get_text("rawdict")
        for block in raw["blocks"]:
            for line in block.get("lines", []):
                for span in line["spans"]:
                    for ch in span["chars"]:
                        ox, oy = ch["origin"]
                        op = None
                        best = 0.3
                        for dx in (-1, 0, 1):
                            for dy in (-1, 0, 1):
                                for cand in origins.get((round(ox) + dx, round(oy) + dy), []):
                                    d = abs(cand.origin[0] - ox) + abs(cand.origin[1] - oy)
                                    if d < best:
                                        op, best = cand, d
                        if op is None:
                            continue
                        items.setdefault(op.item, []).append((op.seq, ch, span["size"], op.clip))
        words = []
        for item, glyphs in items.items():
            glyphs.sort(key=lambda g: g[0])
            current = []
            word_clip = None
            clipped = any(g[3] is not None for g in glyphs)
            for seq, ch, size, clip in glyphs + [(None, None, 0, None)]:
                blank = ch is None or not ch["c"].strip()
                if not blank:
                    cx, cy = (ch["bbox"][0] + ch["bbox"][2]) / 2, (ch["bbox"][1] + ch["bbox"][3]) / 2
                    if clip is None or (clip[0] <= cx <= clip[2] and clip[1] <= cy <= clip[3]):
                        current.append((ch, size))
                        word_clip = clip
                        continue
                if current:
                    size = max(s for _, s in current)
                    # the glyphs' ink: from the baseline up to the cap height
                    base = max(c["origin"][1] for c, _ in current)
                    box = (min(c["bbox"][0] for c, _ in current), base - 0.72 * size,
                           max(c["bbox"][2] for c, _ in current), base + 0.1 * size)
                    # what the clip leaves of a text cut at a drawing's edge
                    box = intersect(box, word_clip) or box if word_clip else box
                    words.append((box, "".join(c["c"] for c, _ in current), size, item, clipped))
                    current = []
        words.sort(key=lambda w: (w[3], w[0][0]))
        return words

    # -------------------------------------------------------- geometry

    def drawing_areas(self):
        full = _area((0, 0, self.rect.width, self.rect.height))
        areas = []
        for op in self.ops:
            if op.clip is not None and op.kind != "text" and _area(op.clip) > 0.03 * full:
                if op.clip not in areas:
                    areas.append(op.clip)
        return areas

    def cells(self):
        """The white boxes of tables and title blocks: unclipped, smaller
        than a view's white area, drawn after the frame."""
        full = _area((0, 0, self.rect.width, self.rect.height))
        start = self.frame.seq if self.frame else -1
        return [op for op in self.ops
                if op.seq > start and op.kind in ("fill", "fillstroke") and op.rect and op.clip is None
                and _white(op.fill) and 0 < _area(op.rect) < 0.2 * full]

    def frame_lines(self):
        """The black lines along the edges of the page frame and of the
        views' white areas: (op, (x0, y0, x1, y1) centre line)."""
        full = _area((0, 0, self.rect.width, self.rect.height))
        boxes = [op.rect for op in self.ops
                 if op.kind in ("fill", "fillstroke") and op.rect and op.clip is None and _white(op.fill)
                 and _area(op.rect) > 0.2 * full]
        lines = []
        for op in self.ops:
            if op.kind != "stroke" or _light(op.stroke) or len(op.subpaths) != 1:
                continue
            pts = op.subpaths[0]
            if len(pts) != 2:
                continue
            (ax, ay), (bx, by) = pts
            for r in boxes:
                on_h = abs(ay - by) < 0.01 and any(abs(ay - e) < 0.3 for e in (r[1], r[3])) \
                    and min(ax, bx) >= r[0] - 0.3 and max(ax, bx) <= r[2] + 0.3
                on_v = abs(ax - bx) < 0.01 and any(abs(ax - e) < 0.3 for e in (r[0], r[2])) \
                    and min(ay, by) >= r[1] - 0.3 and max(ay, by) <= r[3] + 0.3
                if on_h or on_v:
                    lines.append((op, (min(ax, bx), min(ay, by), max(ax, bx), max(ay, by))))
                    break
        return lines


def _covers(op, x, y):
    """Whether the operation paints the point, and with what colour."""
    vis = op.visible()
    if vis is None or not (vis[0] <= x <= vis[2] and vis[1] <= y <= vis[3]):
        return None
    if op.kind in ("fill", "fillstroke"):
        if op.rect or _inside(op.subpaths, x, y):
            # a box's outline of its own colour belongs to the box
            return op.fill
    if op.kind in ("stroke", "fillstroke"):
        g = op.width / 2 + 0.05
        for sp in op.subpaths:
            for (ax, ay), (bx, by) in zip(sp, sp[1:]):
                if _distance(x, y, ax, ay, bx, by) <= g:
                    return op.stroke
    return None


def _inside(subpaths, x, y):
    inside = False
    for sp in subpaths:
        for (ax, ay), (bx, by) in zip(sp, sp[1:] + sp[:1]):
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                inside = not inside
    return inside


def _distance(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    d = dx * dx + dy * dy
    t = 0 if d == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / d))
    px, py = ax + t * dx - x, ay + t * dy - y
    return (px * px + py * py) ** 0.5


def check_page(page, count, allowed_overlaps=(), lone_counter=None):
    """The faults of one page as texts; lone_counter: a one-element list
    counting the pages with a lone "Seite N" so far."""
    faults = []
    frame = page.frame
    if frame is None:
        return ["kein Rahmen"]
    fr = frame.rect
    fw = frame.width
    grow = fw / 2 + TOL

    # 1. nothing outside the frame but the paper frame view's marks
    outer = (fr[0] - grow, fr[1] - grow, fr[2] + grow, fr[3] + grow)
    for op in page.ops:
        if op.kind == "text":
            continue
        vis = op.visible()
        if vis is None or (vis[0] >= outer[0] and vis[1] >= outer[1] and vis[2] <= outer[2] and vis[3] <= outer[3]):
            continue
        small = max(vis[2] - vis[0], vis[3] - vis[1]) <= 1.1 * CM
        if small and op.seq < _first_view(page):
            continue
        faults.append("außerhalb des Rahmens: %s %s" % (op.kind, _fmt(vis)))
        break
    for box, text, size, _, _ in page.words:
        if box[0] >= outer[0] and box[2] <= outer[2] and box[1] >= outer[1] and box[3] <= outer[3]:
            continue
        caption = box[0] >= outer[0] and box[2] <= outer[2] and (
            fr[1] - 0.6 * CM <= box[1] and box[3] <= fr[1] + TOL or fr[3] - TOL <= box[1] and box[3] <= fr[3] + 0.8 * CM)
        if not caption:
            faults.append("Text außerhalb des Rahmens: %r %s" % (text, _fmt(box)))
            break

    # 2. no drawing area reaches into a table
    cells = page.cells()
    for area in page.drawing_areas():
        for cell in cells:
            common = intersect(area, cell.rect)
            if common and common[2] - common[0] > TOL and common[3] - common[1] > TOL:
                faults.append("Zeichenfläche %s reicht in die Tabelle %s" % (_fmt(area), _fmt(cell.rect)))
                break

    # 3. no filled box over a frame line
    for line, (x0, y0, x1, y1) in page.frame_lines():
        horizontal = y0 == y1
        strip = (x0 - line.width, y0 - line.width, x1 + line.width, y1 + line.width)
        later = [op for op in page.ops if op.seq > line.seq and op.kind != "text" and op.visible()
                 and intersect(op.visible(), strip)]
        if not later:
            continue
        length = (x1 - x0) if horizontal else (y1 - y0)
        steps = max(1, int(length))
        worst = 0
        for offset in (-line.width / 4, 0, line.width / 4):
            run = best = 0
            for i in range(steps + 1):
                t = i / steps
                x = x0 + t * (x1 - x0) + (0 if horizontal else offset)
                y = y0 + t * (y1 - y0) + (offset if horizontal else 0)
                colour = None
                for op in later:
                    c = _covers(op, x, y)
                    if c is not None:
                        colour = c
                if colour is not None and _light(colour):
                    run += 1
                    best = max(best, run)
                else:
                    run = 0
            worst = max(worst, best)
        if worst > 2:
            faults.append("Rahmenlinie %s auf %.0f pt verdeckt" % (_fmt((x0, y0, x1, y1)), worst))

    # 4. no text on another text
    words = page.words
    for i in range(len(words)):
        a = words[i]
        for b in words[i + 1:]:
            if a[3] == b[3]:
                continue
            common = intersect(a[0], b[0])
            if common and common[2] - common[0] > TOL and common[3] - common[1] > TOL:
                pair = tuple(sorted((a[1], b[1])))
                if pair in allowed_overlaps:
                    continue
                faults.append("Text auf Text: %r %s und %r %s" % (a[1], _fmt(a[0]), b[1], _fmt(b[0])))

    # 5. no word twice in a title: the lines of big unclipped text
    lines = {}
    for box, text, size, item, clipped in words:
        if not clipped and size >= 0.35 * CM:
            lines.setdefault(item, []).append(text)
    for texts in lines.values():
        seen = set()
        for t in texts:
            if t.lower() in seen:
                faults.append("Wort doppelt im Titel: %r" % " ".join(texts))
                break
            seen.add(t.lower())

    # 6. page numbers
    texts = {}
    for box, word, size, item, _ in words:
        texts.setdefault(item, []).append(word)
    for item in sorted(texts):
        t = " ".join(texts[item])
        m = re.fullmatch(r"Seite (\S+) / (\S+)", t)
        if m:
            if m.group(1) != str(page.number) or m.group(2) != str(count):
                faults.append("Seitenzahl \"%s\" auf Seite %d von %d" % (t, page.number, count))
            continue
        m = re.fullmatch(r"Seite (\d+)", t)
        if m and lone_counter is not None:
            lone_counter[0] += 1
            if m.group(1) != str(lone_counter[0]):
                faults.append("Seitenzahl \"%s\" als %d. gezählte Seite" % (t, lone_counter[0]))
    return faults


def _first_view(page):
    """The first operation of the views: the paper frame view draws its
    frame, then its marks and captions, all of them centred outside the
    frame (a punch hole may reach over the frame line)."""
    fr = page.frame.rect
    for op in page.ops:
        if op.seq <= page.frame.seq + 4:
            continue
        if op.kind == "text":
            x, y = op.origin
        else:
            x, y = (op.bbox[0] + op.bbox[2]) / 2, (op.bbox[1] + op.bbox[3]) / 2
        if fr[0] < x < fr[2] and fr[1] < y < fr[3]:
            return op.seq
    return len(page.ops)


def _fmt(box):
    return "(%.1f %.1f %.1f %.1f)" % tuple(box)


def check_file(path, allowed_overlaps=None):
    """The faults of every page of a PDF file: {page number: [faults]}.
    allowed_overlaps: {wall: {(text, text)}}, the texts that may stand on
    one another on that wall's plan (its title "Wand <wall>")."""
    doc = fitz.open(path)
    counter = [0]
    result = {}
    for page in doc:
        p = Page(page)
        allowed = set()
        for wall, pairs in (allowed_overlaps or {}).items():
            if any(w[1] == wall and not w[4] for w in p.words) and any(w[1] == "Wand" for w in p.words) \
                    and _title(p, "Wand " + wall):
                allowed |= pairs
        result[page.number + 1] = check_page(p, doc.page_count, allowed, counter)
    return result


def _title(page, text):
    items = {}
    for box, word, size, item, clipped in page.words:
        if not clipped:
            items.setdefault(item, []).append(word)
    return any(" ".join(words) == text for words in items.values())
