"""Checks of a printed page as a reader of the sheet sees it.

A page of the program has a frame: the paper frame view's white rectangle
with its four lines, drawn first. Views are placed inside it; a view that
draws the model clips it to its rectangle, the drawing area. Tables and
title blocks are cells: white boxes with their border lines. The checks:

- nothing visible lies outside the frame but the paper frame view's own
  marks (punch and fold marks in the margin, the captions above and below);
- nothing a drawing area draws lies under a cell of a table or title block
  (the area itself may take the sheet around the title block);
- no filled box is painted over a frame line (the page frame's, or the
  border of a view's white area) so that the line disappears, nor a
  cell's white background over the border or underline of a cell drawn
  before it;
- no text stands on another text, but the pairs a caller allows, each
  measured as it stands turned on the sheet;
- no line runs through a word (its middle, clear of its ends and its
  baseline), unless a box painted after the line hides it there; the
  words a caller allows aside;
- no word stands twice in a title (the big texts of a title block);
- the page numbers are those of their place: "Seite N / M" is the page's
  number in the printed file and the file's page count; a lone "Seite N"
  (the overview's own counter) counts the pages that carry one.

And what a page must hold (check_content, check_overviews), read from the
texts and cells of the page:

- a page holds more than its frame;
- a cover page ("Vorabzug: ...") holds the table of plans (Geschoss / Plan /
  Datum, a row per floor) and the summary (Wände, Wandfläche [m²]);
- an overview page (the lone counter "Seite N") holds at least one table;
  every table has rows and a sum row whose figures are the sums of its
  rows; of more than one table the last is the total "Summe", whose rows
  and sums are those of the tables before it;
- a wall plan's material table counts what the model counts for the wall;
- a wall plan's material table stands whole on its page: its heading row
  holds every column, none went to a page of its own;
- a title block (the cells around "Seite N / M") names the project, the
  plan (no empty cell beside its big texts), the date and, where it has
  the field, the scale.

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


class Word(tuple):
    """A word as (box, text, size, item, clipped), with its ink as a turned
    rectangle: the axes along and across the text (y down, across pointing
    up the glyphs), the extents along (t0, t1) and across (s0 a tenth of
    the size under the baseline, s1 at the cap height), and the drawing
    step of its glyphs (seq)."""

    def quad_points(self):
        (dx, dy), (ux, uy) = self.axes
        return [(t * dx + s * ux, t * dy + s * uy) for t, s in
                ((self.t0, self.s0), (self.t1, self.s0), (self.t1, self.s1), (self.t0, self.s1))]


def _word(glyphs, item, clipped, clip):
    """The Word of glyphs [(char, size, seq, direction)]: from the baseline
    up to the cap height, along the text from its first glyph's ink to its
    last's."""
    size = max(s for _, s, _, _ in glyphs)
    dx, dy = glyphs[0][3] or (1.0, 0.0)
    ux, uy = dy, -dx
    corners = [(x, y) for c, _, _, _ in glyphs for x in (c["bbox"][0], c["bbox"][2]) for y in (c["bbox"][1], c["bbox"][3])]
    t0 = min(x * dx + y * dy for x, y in corners)
    t1 = max(x * dx + y * dy for x, y in corners)
    base = min(c["origin"][0] * ux + c["origin"][1] * uy for c, _, _, _ in glyphs)
    s0, s1 = base - 0.1 * size, base + 0.72 * size
    pts = [(t * dx + s * ux, t * dy + s * uy) for t in (t0, t1) for s in (s0, s1)]
    whole = (min(p[0] for p in pts), min(p[1] for p in pts), max(p[0] for p in pts), max(p[1] for p in pts))
    # what the clip leaves of a text cut at a drawing's edge
    box = (intersect(whole, clip) or whole) if clip else whole
    w = Word((box, "".join(c["c"] for c, _, _, _ in glyphs), size, item, clipped))
    w.axes = ((dx, dy), (ux, uy))
    w.t0, w.t1, w.s0, w.s1 = t0, t1, s0, s1
    w.seq = min(g[2] for g in glyphs)
    if box != whole:
        # a clipped word: its visible part, upright
        w.axes = ((1.0, 0.0), (0.0, -1.0))
        w.t0, w.t1, w.s0, w.s1 = box[0], box[2], -box[3], -box[1]
    return w


class Page:
    def __init__(self, page):
        self.page = page
        self.number = page.number + 1
        self.rect = page.rect
        self.ops = page_ops(page)
        self.frame = self._frame()
        self.words = self._words()
        self._boxes = None
        self._by_edge = None

    def _frame(self):
        full = _area((0, 0, self.rect.width, self.rect.height))
        for op in self.ops:
            if op.kind in ("fill", "fillstroke") and op.rect and _white(op.fill) and op.clip is None:
                if _area(op.rect) > 0.3 * full:
                    return op
        return None

    def _words(self):
        """The visible texts of the program, one per text it drew, split into
        words: (box, word, size, text item, clipped), each a Word that also
        knows its ink as a turned rectangle (quad, axes) and the drawing
        step of its first glyph (seq). A text's glyphs are found by their
        origins among the characters PyMuPDF reads: the program's printer
        shows every glyph on its own. The box is the quad's extent: a text
        the program turned (a brick's length along its brick, a dimension's
        figure along its line) takes the room it takes on the sheet."""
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
                        items.setdefault(op.item, []).append((op.seq, ch, span["size"], op.clip, line["dir"]))
        words = []
        for item, glyphs in items.items():
            glyphs.sort(key=lambda g: g[0])
            current = []
            word_clip = None
            clipped = any(g[3] is not None for g in glyphs)
            for seq, ch, size, clip, direction in glyphs + [(None, None, 0, None, None)]:
                blank = ch is None or not ch["c"].strip()
                if not blank:
                    cx, cy = (ch["bbox"][0] + ch["bbox"][2]) / 2, (ch["bbox"][1] + ch["bbox"][3]) / 2
                    if clip is None or (clip[0] <= cx <= clip[2] and clip[1] <= cy <= clip[3]):
                        current.append((ch, size, seq, direction))
                        word_clip = clip
                        continue
                if current:
                    words.append(_word(current, item, clipped, word_clip))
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

    def _white_boxes(self):
        """The white boxes of the page: (the page frame's and the views'
        white areas, unclipped and larger than a fifth of the sheet; the
        cells of tables and title blocks, the smaller ones)."""
        if self._boxes is None:
            full = _area((0, 0, self.rect.width, self.rect.height))
            white = [op for op in self.ops if op.kind in ("fill", "fillstroke") and op.rect and _white(op.fill)]
            self._boxes = ([op for op in white if op.clip is None and _area(op.rect) > 0.2 * full],
                           [op for op in white if _area(op.rect) < 0.2 * full])
        return self._boxes

    def _along_edges(self):
        """The white boxes and the straight lines by the rounded coordinate
        of the edges they lie on: {("h", y) or ("v", x): [op]}."""
        if self._by_edge is None:
            self._by_edge = {}
            for op in self.ops:
                if op.kind in ("fill", "fillstroke") and op.rect and _white(op.fill):
                    r = op.rect
                    for key in (("h", round(r[1])), ("h", round(r[3])), ("v", round(r[0])), ("v", round(r[2]))):
                        self._by_edge.setdefault(key, []).append(op)
                elif op.kind == "stroke" and len(op.subpaths) == 1 and len(op.subpaths[0]) == 2:
                    (px, py), (qx, qy) = op.subpaths[0]
                    if abs(py - qy) < 0.01:
                        self._by_edge.setdefault(("h", round(py)), []).append(op)
                    elif abs(px - qx) < 0.01:
                        self._by_edge.setdefault(("v", round(px)), []).append(op)
        return self._by_edge

    def frame_lines(self):
        """The black lines along the edges of the page frame, of the views'
        white areas and of the cells of tables and title blocks (a cell's
        border, an underline): (op, (x0, y0, x1, y1) centre line)."""
        views, cells = self._white_boxes()
        boxes = [op.rect for op in views + cells]
        lines = []
        for op in self.ops:
            if op.kind != "stroke" or _light(op.stroke) or len(op.subpaths) != 1:
                continue
            pts = op.subpaths[0]
            if len(pts) != 2:
                continue
            (ax, ay), (bx, by) = pts
            if any(_on_edge((ax, ay), (bx, by), r) for r in boxes):
                lines.append((op, (min(ax, bx), min(ay, by), max(ax, bx), max(ay, by))))
        return lines

    def covering(self, line, strip):
        """The operations after the line that may paint over it: anything
        over a frame line; over a cell's border only the white box of a
        neighbouring cell, whose edge the line is too (a drawing's white
        body over another's outline is the drawing's own business), and the
        lines along it that draw it again."""
        (ax, ay), (bx, by) = line.subpaths[0]
        if any(op.seq < line.seq and _on_edge((ax, ay), (bx, by), op.rect) for op in self._white_boxes()[0]):
            return [op for op in self.ops if op.seq > line.seq and op.kind != "text" and op.visible()
                    and intersect(op.visible(), strip)]
        key = ("h", ay) if abs(ay - by) < 0.01 else ("v", ax)
        near = {id(op): op for d in (-1, 0, 1) for op in self._along_edges().get((key[0], round(key[1]) + d), ())
                if op.seq > line.seq and op.visible() and intersect(op.visible(), strip)}
        boxes = [op for op in near.values() if op.kind != "stroke" and _edge_on((ax, ay), (bx, by), op.rect)]
        if not boxes:
            return []
        # a line drawn again later shows again
        return sorted(boxes + [op for op in near.values() if op.kind == "stroke"], key=lambda op: op.seq)


def _on_edge(a, b, r, tol=0.3):
    """Whether the segment lies along an edge of the rectangle, within it."""
    (ax, ay), (bx, by) = a, b
    on_h = abs(ay - by) < 0.01 and any(abs(ay - e) < tol for e in (r[1], r[3])) \
        and min(ax, bx) >= r[0] - tol and max(ax, bx) <= r[2] + tol
    on_v = abs(ax - bx) < 0.01 and any(abs(ax - e) < tol for e in (r[0], r[2])) \
        and min(ay, by) >= r[1] - tol and max(ay, by) <= r[3] + tol
    return on_h or on_v


def _edge_on(a, b, r, tol=0.3):
    """Whether an edge of the rectangle runs along the segment's line (a
    neighbour's box, however long)."""
    (ax, ay), (bx, by) = a, b
    if abs(ay - by) < 0.01:
        return any(abs(ay - e) < tol for e in (r[1], r[3])) and r[0] < max(ax, bx) and r[2] > min(ax, bx)
    if abs(ax - bx) < 0.01:
        return any(abs(ax - e) < tol for e in (r[0], r[2])) and r[1] < max(ay, by) and r[3] > min(ay, by)
    return False


def _covers(op, x, y):
    """Whether the operation paints the point, and with what colour."""
    vis = op.visible()
    if vis is None or not (vis[0] <= x <= vis[2] and vis[1] <= y <= vis[3]):
        return None
    if op.kind in ("fill", "fillstroke"):
        if op.rect or _inside_path(op.subpaths, x, y):
            # a box's outline of its own colour belongs to the box
            return op.fill
    if op.kind in ("stroke", "fillstroke"):
        g = op.width / 2 + 0.05
        for sp in op.subpaths:
            for (ax, ay), (bx, by) in zip(sp, sp[1:]):
                if _distance(x, y, ax, ay, bx, by) <= g:
                    return op.stroke
    return None


def _inside_path(subpaths, x, y):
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


def check_page(page, count, allowed_overlaps=(), lone_counter=None, allowed_struck=()):
    """The faults of one page as texts; lone_counter: a one-element list
    counting the pages with a lone "Seite N" so far; allowed_struck: [(page
    text or None, word pattern)], the words a line may still cross, on every
    page or on the pages that hold the text."""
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

    # 2. nothing of a drawing lies under a table: a drawing area may take
    # the sheet with the title block in its corner, so long as it draws
    # nothing there
    cells = page.cells()
    for area in page.drawing_areas():
        hidden = None
        for cell in cells:
            inner = (cell.rect[0] + TOL, cell.rect[1] + TOL, cell.rect[2] - TOL, cell.rect[3] - TOL)
            if inner[0] >= inner[2] or inner[1] >= inner[3] or not intersect(area, inner):
                continue
            hidden = next((op for op in page.ops if op.clip == area and op.kind != "text" and _reaches(op, inner)),
                          None)
            if hidden is not None:
                faults.append("Zeichnung %s unter der Tabelle %s" % (_fmt(hidden.visible()), _fmt(cell.rect)))
                break

    # 3. no filled box over a frame line
    for line, (x0, y0, x1, y1) in page.frame_lines():
        horizontal = y0 == y1
        strip = (x0 - line.width, y0 - line.width, x1 + line.width, y1 + line.width)
        later = page.covering(line, strip)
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
            if common and common[2] - common[0] > TOL and common[3] - common[1] > TOL and _quads_overlap(a, b):
                pair = tuple(sorted((a[1], b[1])))
                if pair in allowed_overlaps:
                    continue
                faults.append("Text auf Text: %r %s und %r %s" % (a[1], _fmt(a[0]), b[1], _fmt(b[0])))

    # 5. no line through a text: a dimension's figure or a label stands
    # clear of the lines of the drawing it belongs to
    texts = {w[1] for w in page.words} | {i.text for i in text_items(page)} if allowed_struck else set()
    allowed = [re.compile(pattern) for where, pattern in allowed_struck if where is None or where in texts]
    for word, op in _struck_words(page):
        if any(a.fullmatch(word[1]) for a in allowed):
            continue
        faults.append("Linie durch Text: %r %s, %s %s" % (word[1], _fmt(word[0]), op.kind, _fmt(op.visible())))

    # 6. no word twice in a title: the lines of big unclipped text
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

    # 7. page numbers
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


def _quads_overlap(a, b):
    """Whether the inks of two words overlap by more than TOL, turned as
    they stand (separating axes: the directions of both words)."""
    pa, pb = a.quad_points(), b.quad_points()
    for axis in (a.axes[0], a.axes[1], b.axes[0], b.axes[1]):
        la = [x * axis[0] + y * axis[1] for x, y in pa]
        lb = [x * axis[0] + y * axis[1] for x, y in pb]
        if min(max(la), max(lb)) - max(min(la), min(lb)) <= TOL:
            return False
    return True


# the part of a word's ink the middle of a line must not cross: inside its
# last glyph, above the baseline and below the cap height by this share of
# the size (a dimension line under its figure, a cell's border under its
# text, a brick's outline beside its length touch no glyph)
_CORE_ALONG = 0.15
_CORE_BASE = 0.12
_CORE_TOP = 0.6
_GRID = 24.0


def _struck_words(page):
    """The words a visible line crosses: [(word, line op)], one line per
    word. A line a box painted later hides where it meets the word (a
    cell's background over the lines beneath, a hatching left out round a
    label) does not count."""
    cells = {}
    for w in page.words:
        x0, y0, x1, y1 = w[0]
        for gx in range(int(x0 // _GRID), int(x1 // _GRID) + 1):
            for gy in range(int(y0 // _GRID), int(y1 // _GRID) + 1):
                cells.setdefault((gx, gy), []).append(w)
    covers = [op for op in page.ops if op.kind in ("fill", "fillstroke") and op.rect]
    struck = {}
    for op in page.ops:
        if op.kind not in ("stroke", "fillstroke") or _white(op.stroke):
            continue
        vis = op.visible()
        if vis is None:
            continue
        g = op.width / 2
        for sp in op.subpaths:
            for a, b in zip(sp, sp[1:]):
                seg = _clip_segment(a, b, op.clip) if op.clip else (a, b)
                if seg is None:
                    continue
                (ax, ay), (bx, by) = seg
                near = set()
                for gx in range(int((min(ax, bx) - g) // _GRID), int((max(ax, bx) + g) // _GRID) + 1):
                    for gy in range(int((min(ay, by) - g) // _GRID), int((max(ay, by) + g) // _GRID) + 1):
                        for w in cells.get((gx, gy), ()):
                            if id(w) not in struck and id(w) not in near:
                                near.add(id(w))
                                if _crosses(w, seg) and not _hidden(seg, w, op, covers):
                                    struck[id(w)] = (w, op)
    return sorted(struck.values(), key=lambda p: p[0].seq)


def _core(w):
    """The word's core in its own axes: (t0, s0, t1, s1)."""
    size = w[2]
    return (w.t0 + _CORE_ALONG * size, w.s0 + (0.1 + _CORE_BASE) * size,
            w.t1 - _CORE_ALONG * size, w.s0 + (0.1 + _CORE_TOP) * size)


def _crosses(w, seg):
    """Whether the segment meets the word's core, in the word's own axes."""
    (dx, dy), (ux, uy) = w.axes
    (ax, ay), (bx, by) = seg
    a = (ax * dx + ay * dy, ax * ux + ay * uy)
    b = (bx * dx + by * dy, bx * ux + by * uy)
    core = _core(w)
    if core[0] >= core[2] or core[1] >= core[3]:
        return False
    return _segment_meets(a, b, core)


def _hidden(seg, w, line, covers):
    """Whether a box painted after the line and before the word covers
    where they meet: the part of the line inside the word's core."""
    (dx, dy), (ux, uy) = w.axes
    (ax, ay), (bx, by) = seg
    inner = _clip_segment((ax * dx + ay * dy, ax * ux + ay * uy), (bx * dx + by * dy, bx * ux + by * uy), _core(w))
    if inner is None:
        return False
    ends = [(t * dx + s * ux, t * dy + s * uy) for t, s in inner]
    for c in covers:
        if line.seq < c.seq < w.seq:
            r = c.visible()
            if r and all(r[0] - 0.1 <= x <= r[2] + 0.1 and r[1] - 0.1 <= y <= r[3] + 0.1 for x, y in ends):
                return True
    return False


def _clip_segment(a, b, box):
    """The part of the segment inside the box, or None."""
    t0, t1 = 0.0, 1.0
    dx, dy = b[0] - a[0], b[1] - a[1]
    for p, q in ((-dx, a[0] - box[0]), (dx, box[2] - a[0]), (-dy, a[1] - box[1]), (dy, box[3] - a[1])):
        if p == 0:
            if q < 0:
                return None
            continue
        t = q / p
        if p < 0:
            t0 = max(t0, t)
        else:
            t1 = min(t1, t)
        if t0 > t1:
            return None
    return (a[0] + t0 * dx, a[1] + t0 * dy), (a[0] + t1 * dx, a[1] + t1 * dy)


def _reaches(op, box):
    """Whether what the operation paints, inside its clip, reaches into the box."""
    vis = op.visible()
    if vis is None or not intersect(vis, box):
        return False
    common = intersect(vis, box)
    if op.kind != "stroke" or op.rect:
        return common[2] > common[0] and common[3] > common[1]
    # a line reaches in only where its segments do, not its box
    area = intersect(box, op.clip) if op.clip else box
    if area is None:
        return False
    g = op.width / 2
    grown = (area[0] - g, area[1] - g, area[2] + g, area[3] + g)
    return any(_segment_meets(a, b, grown) for sp in op.subpaths for a, b in zip(sp, sp[1:]))


def _segment_meets(a, b, box):
    """Whether the segment from a to b meets the box."""
    return _clip_segment(a, b, box) is not None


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


def check_file(path, allowed_overlaps=None, expect=None):
    """The faults of every page of a PDF file: {page number: [faults]}.
    allowed_overlaps: {wall: {(text, text)}}, the texts that may stand on
    one another on that wall's plan (its title "Wand <wall>"); expect: what
    the pages must hold, as check_content takes it."""
    doc = fitz.open(path)
    counter = [0]
    result = {}
    tables = []
    for page in doc:
        p = Page(page)
        allowed = set()
        for wall, pairs in (allowed_overlaps or {}).items():
            if any(w[1] == wall and not w[4] for w in p.words) and any(w[1] == "Wand" for w in p.words) \
                    and _title(p, "Wand " + wall):
                allowed |= pairs
        number = page.number + 1
        result[number] = check_page(p, doc.page_count, allowed, counter, (expect or {}).get("struck", ()))
        result[number] += check_content(p, expect)
        tables += [(number, t) for t in overview_tables(p)]
    for number, fault in check_overviews(tables, expect):
        result[number].append(fault)
    return result


def figure_size(path):
    """The size of the figures of the vertical dimensions a print's first
    page draws (a cut list's drawings; its captions are upright and of one
    size whatever the drawings' scale): the median size of the turned words
    that are numbers, None without any."""
    doc = fitz.open(path)
    if doc.page_count == 0:
        return None
    page = Page(doc[0])
    sizes = sorted(w[2] for w in page.words if _number(w[1]) is not None and abs(w.axes[0][0]) < 0.5)
    return sizes[len(sizes) // 2] if sizes else None


def _title(page, text):
    items = {}
    for box, word, size, item, clipped in page.words:
        if not clipped:
            items.setdefault(item, []).append(word)
    return any(" ".join(words) == text for words in items.values())


# ------------------------------------------------------------ what a page holds

class Item:
    """One text the program drew (a cell's text, a label): its box, its
    words joined by blanks, its size and whether a view clipped it."""

    def __init__(self, box, text, size, clipped):
        self.box, self.text, self.size, self.clipped = box, text, size, clipped

    @property
    def middle(self):
        return ((self.box[0] + self.box[2]) / 2, (self.box[1] + self.box[3]) / 2)

    def __repr__(self):
        return "%r %s" % (self.text, _fmt(self.box))


def text_items(page):
    """The page's texts in reading order (top to bottom, left to right)."""
    grouped = {}
    for box, word, size, item, clipped in page.words:
        grouped.setdefault(item, []).append((box, word, size, clipped))
    items = []
    for words in grouped.values():
        words.sort(key=lambda w: w[0][0])
        box = (min(w[0][0] for w in words), min(w[0][1] for w in words), max(w[0][2] for w in words),
               max(w[0][3] for w in words))
        items.append(Item(box, " ".join(w[1] for w in words), max(w[2] for w in words),
                          any(w[3] for w in words)))
    items.sort(key=lambda i: (round(i.box[3]), i.box[0]))
    return items


def _same_row(a, b, tol=2.5):
    return abs(a.box[3] - b.box[3]) <= tol


def _row(items, anchor):
    return sorted((i for i in items if _same_row(i, anchor)), key=lambda i: i.box[0])


def _number(text):
    """A figure as the program prints it (decimal comma), or None."""
    t = text.strip()
    if not re.fullmatch(r"-?\d+(,\d+)?", t):
        return None
    return float(t.replace(",", "."))


def _decimals(text):
    return len(text.split(",")[1]) if "," in text else 0


def _inside(item, box, tol=1.0):
    x, y = item.middle
    return box[0] - tol <= x <= box[2] + tol and box[1] - tol <= y <= box[3] + tol


def _cell_texts(page, items):
    """Each cell of the page with the texts inside it: [(rect, [items])]."""
    return [(c.rect, [i for i in items if _inside(i, c.rect)]) for c in page.cells()]


def _empty(page):
    """Whether the page holds nothing but its frame, its marks and captions."""
    if page.frame is None:
        return False
    first = _first_view(page)
    fr = page.frame.rect
    for op in page.ops:
        if op.seq >= first and op.kind != "text" and op.visible() and intersect(op.visible(), fr):
            return False
    return not any(_inside(i, fr, 0) and i.box[1] > fr[1] + TOL for i in text_items(page))


def check_content(page, expect=None):
    """The faults in what the page holds. expect (all keys optional):
    "floors", the rows of a cover's table of plans; "walls", the walls a
    cover counts; "materials", {wall: {material or part: count}} of the
    model; "scale", the scale ("1 : 50") the title blocks must name."""
    expect = expect or {}
    if page.frame is None:
        return []
    if _empty(page):
        return ["leere Seite: nichts als der Rahmen"]
    items = text_items(page)
    faults = []
    faults += _check_cover(page, items, expect)
    faults += _check_materials(page, items, expect)
    faults += _check_table_whole(page, items)
    faults += _check_title_block(page, items, expect)
    return faults


def _check_cover(page, items, expect):
    if not any(i.text.startswith("Vorabzug:") for i in items):
        return []
    faults = []
    head = next((i for i in items if i.text == "Geschoss" and [r.text for r in _row(items, i) if r.box[0] >= i.box[0]][:3]
                 == ["Geschoss", "Plan", "Datum"]), None)
    if head is None:
        faults.append("Deckblatt ohne Tabelle der Pläne (Geschoss / Plan / Datum)")
    else:
        plan = next(r for r in _row(items, head) if r.text == "Plan")
        height = head.box[3] - head.box[1]
        rows, y = [], head.box[3]
        for i in items:
            # the rows follow one another, each under the last
            if i.box[3] > y + 0.5 and i.box[3] - y < 4 * height + 12 and head.box[0] - 3 <= i.box[0] < plan.box[0] - 3:
                rows.append(i)
                y = i.box[3]
        wanted = expect.get("floors")
        if not rows:
            faults.append("Deckblatt: die Tabelle der Pläne hat keine Zeile")
        elif wanted is not None and len(rows) != wanted:
            faults.append("Deckblatt: %d Zeilen in der Tabelle der Pläne (%s), %d Geschosse im Modell" % (
                len(rows), ", ".join(r.text for r in rows), wanted))
    for label, kind in (("Wände", "walls"), ("Wandfläche [m²]", None)):
        cell = next((i for i in items if i.text == label), None)
        value = None
        if cell is not None:
            right = [r for r in _row(items, cell) if r.box[0] > cell.box[2]]
            value = _number(right[0].text) if right else None
        if cell is None:
            faults.append("Deckblatt ohne Zeile \"%s\" der Übersicht" % label)
        elif value is None or value <= 0:
            faults.append("Deckblatt: \"%s\" ohne Zahl" % label)
        elif kind and expect.get(kind) is not None and value != expect[kind]:
            faults.append("Deckblatt: %s %g, im Modell %d" % (label, value, expect[kind]))
    return faults


def _check_materials(page, items, expect):
    """The wall plan's material table against the model's figures."""
    cells = _cell_texts(page, items)
    head = next(((r, t) for r, t in cells if [i.text for i in t] == ["Material / Bauteil"]), None)
    count = next(((r, t) for r, t in cells if [i.text for i in t] == ["Anzahl"]), None)
    if head is None or count is None:
        return []
    faults = []
    rows = {}
    for rect, texts in sorted(cells, key=lambda c: c[0][1]):
        if abs(rect[0] - head[0][0]) < 1 and abs(rect[2] - head[0][2]) < 1 and rect[1] >= head[0][3] - 1:
            name = " ".join(i.text for i in texts)
            numbers = [" ".join(i.text for i in t) for r, t in cells
                       if abs(r[0] - count[0][0]) < 1 and abs(r[1] - rect[1]) < 1 and abs(r[3] - rect[3]) < 1]
            n = _number(numbers[0]) if numbers else None
            if not name or n is None or n != int(n) or n <= 0:
                faults.append("Materialtabelle: Zeile \"%s\" ohne Anzahl (%s)" % (name, numbers[0] if numbers else ""))
                continue
            rows[name] = rows.get(name, 0) + int(n)
    if not rows:
        return faults + ["Materialtabelle ohne Zeile"]
    wall = next((m.group(1) for m in (re.fullmatch(r"Wand (\S+)", i.text) for i in items if not i.clipped) if m),
                None)
    model = (expect.get("materials") or {}).get(wall)
    if model is None:
        return faults
    for name in sorted(set(rows) | set(model)):
        if name not in rows:
            faults.append("Materialtabelle Wand %s: \"%s\" fehlt, im Modell %g" % (wall, name, model[name]))
        elif name not in model:
            faults.append("Materialtabelle Wand %s: \"%s\" %d, nicht im Modell" % (wall, name, rows[name]))
        elif rows[name] != model[name]:
            faults.append("Materialtabelle Wand %s: \"%s\" %d, im Modell %g" % (wall, name, rows[name], model[name]))
    return faults


# the heading row of a wall plan's material table, and the saw-cut column
# its other form adds
_MATERIAL_HEADS = ("Material / Bauteil", "Anzahl", "Länge [mm]")
_CUT_HEAD = "Sägelänge [m]"


def _check_table_whole(page, items):
    """A wall plan's material table cut: columns of its heading row missing
    on the page (sent to a page of their own), or not in one row."""
    if not any(i.text in ("Verlegeplan", "Materialtabelle") for i in items):
        return []
    heads = [(r, t[0].text) for r, t in _cell_texts(page, items)
             if len(t) == 1 and t[0].text in _MATERIAL_HEADS + (_CUT_HEAD,)]
    if not heads:
        return []
    missing = [h for h in _MATERIAL_HEADS if h not in {text for _, text in heads}]
    if missing:
        return ["Materialtabelle geteilt: %s nicht auf der Seite (%s)" % (
            ", ".join("\"%s\"" % h for h in missing), ", ".join(text for _, text in heads))]
    if max(r[1] for r, _ in heads) - min(r[1] for r, _ in heads) > 1:
        return ["Materialtabelle geteilt: die Kopfzeile steht nicht in einer Reihe"]
    return []


_BIG = 0.35 * CM


def _check_title_block(page, items, expect):
    """The title block: the cells that touch, one after another, the cell
    holding "Seite N / M"."""
    cells = _cell_texts(page, items)
    start = next((c for c in cells if any(re.fullmatch(r"Seite \d+ / \d+", i.text) for i in c[1])), None)
    if start is None:
        return []
    block, todo = [start], [start]
    while todo:
        r = todo.pop()[0]
        for c in cells:
            if c not in block and c[0][0] <= r[2] + 1 and c[0][2] >= r[0] - 1 and c[0][1] <= r[3] + 1 \
                    and c[0][3] >= r[1] - 1:
                block.append(c)
                todo.append(c)
    texts = [i for _, t in block for i in t]
    faults = []
    if not any(re.fullmatch(r"Projektnr: ?\S.*", i.text) for i in texts):
        faults.append("Titelblock ohne Projektnummer")
    if not any(re.match(r"Datum: \d{1,2}\.\d{1,2}\.\d{2,4}", i.text) for i in texts):
        faults.append("Titelblock ohne Datum")
    scale = [i.text for i in texts if i.text.startswith("Maßstab")]
    if scale and not re.fullmatch(r"Maßstab 1 : [1-9]\d*", scale[0]):
        faults.append("Titelblock ohne Maßstab: \"%s\"" % scale[0])
    elif scale and expect.get("scale") and scale[0] != "Maßstab " + expect["scale"]:
        faults.append("Titelblock: \"%s\", gewählt %s" % (scale[0], expect["scale"]))
    big = [(r, t) for r, t in block if any(i.size >= _BIG for i in t)]
    if not big:
        faults.append("Titelblock ohne Plannamen")
    # the plan's name: the row of cells with the big texts, none of them empty
    for rect, _ in big:
        for r, t in block:
            if not t and abs(r[1] - rect[1]) < 1 and abs(r[3] - rect[3]) < 1 and not _image_in(page, r):
                faults.append("Titelblock: leeres Feld %s neben dem Plannamen" % _fmt(r))
    return sorted(set(faults), key=faults.index)


def _image_in(page, rect):
    return any(op.kind == "image" and intersect(op.bbox, rect) for op in page.ops)


# the overview's tables: a title, the heading row from "Dicke" on, a unit
# row, the rows, a sum row
_SUM_LABELS = ("Zwischensumme", "Summe")


def overview_tables(page):
    """The overview's tables on the page: [{"title", "rows", "sum", "label",
    "columns"}], each row a list of texts by column (None: empty), the
    first two the thickness and the quality. A page with the lone counter
    "Seite N" and no table gives one entry with title None."""
    items = text_items(page)
    counter = any(re.fullmatch(r"Seite \d+", i.text) for i in items)
    tables = []
    heads = [i for i in items if i.text == "Dicke"]
    for n, head in enumerate(heads):
        heading = _row(items, head)
        columns = [h for h in heading if h.box[0] > head.box[2]][1:]
        above = [i for i in items if i.box[3] < head.box[1] and head.box[1] - i.box[3] < 1.2 * CM
                 and abs(i.box[0] - head.box[0]) < 3]
        title = above[-1].text if above else ""
        end = heads[n + 1].box[1] if n + 1 < len(heads) else page.rect.height
        below = [i for i in items if head.box[3] + 1 < i.box[1] < end]
        lines = []
        for i in below:
            if not lines or not _same_row(lines[-1][0], i):
                lines.append([])
            lines[-1].append(i)
        table = {"title": title, "rows": [], "sum": None, "label": None,
                 "columns": [c.text for c in columns]}

        def values(line):
            cells = [None] * len(columns)
            for i in line:
                for k, c in enumerate(columns):
                    if abs(i.box[2] - c.box[2]) < 3:
                        cells[k] = i.text
            return cells

        for line in lines[1:]:  # the unit row first
            first = min(line, key=lambda i: i.box[0])
            if abs(first.box[0] - head.box[0]) > 3:
                continue
            if first.text in _SUM_LABELS:
                table["sum"], table["label"] = values(line), first.text
                break
            quality = [i.text for i in line if head.box[2] < i.box[0] and all(abs(i.box[2] - c.box[2]) >= 3
                                                                             for c in columns)]
            table["rows"].append([first.text, " ".join(quality)] + values(line))
        tables.append(table)
    if counter and not tables:
        tables.append({"title": None})
    return tables


def check_overviews(tables, expect=None):
    """The faults of a print's overview tables, [(page number, table)] in
    print order: [(page number, fault)]. expect["overview"]: the tables the
    overview must hold, each a title or a list of titles of which one must
    stand there (a floor with walls: its own table, or its blocks' tables
    in a folder whose blocks hold them); expect["total"]: the rows the total
    must read (a folder's: the site's own overview total), where otherwise
    they must be the sums of the tables before it; expect["counted"]: the
    gross brick area of the whole site by thickness with each wall counted
    as the cover counts it (see _check_counted)."""
    expect = expect or {}
    faults = []
    real = [(n, t) for n, t in tables if t["title"] is not None]
    for n, t in tables:
        if t["title"] is None:
            faults.append((n, "Übersicht ohne Tabelle"))
    for n, t in real:
        name = t["title"] or "ohne Titel"
        if not t["rows"]:
            faults.append((n, "Übersicht: Tabelle %s ohne Zeile" % name))
        if t["sum"] is None:
            faults.append((n, "Übersicht: Tabelle %s ohne Summenzeile" % name))
            continue
        for k, column in enumerate(t["columns"]):
            faults += [(n, f) for f in _column_sum(name, column, [r[2 + k] for r in t["rows"]], t["sum"][k])]
    if not real:
        return faults
    last_n, last = real[-1]
    parts = real[:-1] if len(real) > 1 else real
    if len(real) > 1:
        if last["title"] != "Summe" or last["label"] != "Summe":
            faults.append((last_n, "Übersicht: %d Tabellen ohne die Summe am Ende" % len(real)))
        elif expect.get("total") is not None:
            # blocks may share walls: a folder's total counts each wall once,
            # as the site's own overview does, not the sum of its tables
            wanted = [tuple(v or "" for v in r) for r in expect["total"]]
            rows = [tuple(v or "" for v in r) for r in last["rows"]]
            if rows != wanted:
                faults.append((last_n, "Übersicht: die Summe (%s) ist nicht die des Bauabschnitts (%s)" % (
                    "; ".join(" ".join(v for v in r if v) for r in rows),
                    "; ".join(" ".join(v for v in r if v) for r in wanted))))
        else:
            # the total's rows are the rows of the tables before it
            totals = {}
            for _, t in parts:
                for r in t["rows"]:
                    key = (r[0], r[1])
                    totals.setdefault(key, [[] for _ in r[2:]])
                    for k, v in enumerate(r[2:]):
                        totals[key][k].append(v)
            keys = [(r[0], r[1]) for r in last["rows"]]
            if sorted(keys) != sorted(totals):
                faults.append((last_n, "Übersicht: die Zeilen der Summe (%s) sind nicht die der Tabellen (%s)" % (
                    "; ".join(" ".join(k) for k in keys), "; ".join(" ".join(k) for k in sorted(totals)))))
            for r in last["rows"]:
                for k, column in enumerate(last["columns"]):
                    values = totals.get((r[0], r[1]), [[]] * len(last["columns"]))[k]
                    faults += [(last_n, f) for f in _column_sum("Summe %s %s" % (r[0], r[1]), column, values, r[2 + k])]
    for n, t in parts:
        if t["sum"] is not None and t["label"] != "Zwischensumme":
            faults.append((n, "Übersicht: Tabelle %s endet mit \"%s\" statt \"Zwischensumme\"" % (
                t["title"], t["label"])))
    faults += _check_counted(real[-1] if len(real) > 1 else real[0], expect)
    titles = [t["title"] for _, t in real]
    for wanted in expect.get("overview") or []:
        names = [wanted] if isinstance(wanted, str) else list(wanted)
        if not any(name in titles for name in names):
            faults.append((real[0][0], "Übersicht ohne Tabelle %s (Tabellen: %s)" % (" oder ".join(names),
                                                                                  ", ".join(titles))))
    return faults


def _check_counted(whole, expect):
    """The overview counts the walls the cover counts: each wall as often as
    it stands, itself and each reference that shows it again. whole: (page
    number, the table of the whole site: its total, or its one table);
    expect["counted"]: {thickness: (area, bricks)}, the gross area of the
    bricks of that thickness with every wall so counted, and how many bricks
    that sums (each truncated to 4 digits, as the overview does: the printed
    figures may be off by that much per brick, and by half a digit per row);
    expect["walls"]: the cover's count, for the message."""
    counted = expect.get("counted")
    n, table = whole
    if not counted or "Wandfläche" not in table.get("columns", []):
        return []
    k = 2 + table["columns"].index("Wandfläche")
    printed = {}
    for r in table["rows"]:
        printed.setdefault(r[0], []).append(_number(r[k] or ""))
    faults = []
    walls = expect.get("walls")
    for thickness in sorted(set(printed) | set(counted), key=lambda t: _number(t) or 0):
        area, bricks = counted.get(thickness, (0.0, 0))
        values = printed.get(thickness, [])
        if any(v is None for v in values):
            continue  # a row without its figure is the column rule's fault
        slack = 0.005 * (len(values) + 1) + 1e-4 * bricks + 1e-9
        if abs(sum(values) - area) > slack:
            faults.append((n, "Übersicht: Wandfläche %s mm %s m², die Wände des Deckblatts%s haben %s m² "
                              "(jede so oft, wie sie steht: selbst und mit jeder Referenz)" % (
                                  thickness, ("%.2f" % sum(values)).replace(".", ","),
                                  " (%d)" % walls if walls is not None else "", ("%.2f" % area).replace(".", ","))))
    return faults


def _column_sum(name, column, values, total):
    """Whether the printed total is the sum of the printed values: each was
    rounded to its last digit, so the sum may be off by half a digit per
    value. A column left empty is empty in every row."""
    filled = [v for v in values if v]
    if not filled and not total:
        return []
    if not total or len(filled) != len(values) or any(_number(v) is None for v in filled) or _number(total) is None:
        return ["Übersicht: Spalte %s der Tabelle %s nicht in jeder Zeile belegt" % (column, name)]
    digits = max(_decimals(v) for v in filled + [total])
    slack = 0.5 * 10 ** -digits * (len(filled) + 1) + 1e-9
    s = sum(_number(v) for v in filled)
    if abs(s - _number(total)) > slack:
        return ["Übersicht: %s %s ist nicht die Summe %s der Zeilen" % (
            column, total, (("%%.%df" % digits) % s).replace(".", ","))]
    return []
