"""The drawing operations of a PDF page as the printer wrote them.

The program's PDF pages are written by Qt: paths of m/l/c/re segments
painted with S, f, B and their even-odd forms, clip paths set with W n
inside q/Q brackets, colours as scn/SCN triples, text as one glyph per Tj
after Td moves. This reads a page's content stream into a list of painting
operations in page coordinates (points, y down as PyMuPDF has them), each
with the clip rectangle in force, so that a check can tell what is visible
on the sheet and what a later operation painted over."""

import re

import fitz

_TOKEN = re.compile(
    rb"""(?P<ws>\s+)|(?P<comment>%[^\r\n]*)|(?P<num>[+-]?(?:\d+\.?\d*|\.\d+))|(?P<name>/[^\s/\[\]()<>{}%]*)"""
    rb"""|(?P<str>\()|(?P<hex><[0-9A-Fa-f\s]*>)|(?P<dict><<|>>)|(?P<arr>[\[\]])|(?P<op>[A-Za-z'"*]+)""")


def _tokens(data):
    at, n = 0, len(data)
    while at < n:
        m = _TOKEN.match(data, at)
        if not m:
            at += 1
            continue
        kind = m.lastgroup
        if kind == "str":
            # a literal string: balanced parentheses, backslash escapes
            depth, i = 1, m.end()
            while i < n and depth:
                c = data[i]
                if c == 0x5C:
                    i += 2
                    continue
                if c == 0x28:
                    depth += 1
                elif c == 0x29:
                    depth -= 1
                i += 1
            yield "str", data[m.start():i]
            at = i
            continue
        at = m.end()
        if kind in ("ws", "comment"):
            continue
        if kind == "num":
            yield "num", float(m.group())
        elif kind == "op":
            yield "op", m.group().decode("latin1")
        else:
            yield kind, m.group()


def _mul(a, b):
    """The matrix a then b (PDF row-vector convention)."""
    return (a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3], a[2] * b[0] + a[3] * b[2],
            a[2] * b[1] + a[3] * b[3], a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5])


def _apply(m, x, y):
    return (m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5])


def _inverse(m):
    det = m[0] * m[3] - m[1] * m[2]
    if abs(det) < 1e-12:
        return None
    a, b, c, d = m[3] / det, -m[1] / det, -m[2] / det, m[0] / det
    return (a, b, c, d, -(m[4] * a + m[5] * c), -(m[4] * b + m[5] * d))


def _scale(m):
    return (abs(m[0] * m[3] - m[1] * m[2])) ** 0.5


class Op:
    """One painting operation. kind: "stroke", "fill", "fillstroke", "text"
    or "image"; bbox in page points (x0, y0, x1, y1), for strokes grown by
    half the line width; clip: the clip rectangle in force or None;
    subpaths: lists of points; rect: the rectangle when the path is one
    axis-parallel rectangle."""

    __slots__ = ("seq", "kind", "bbox", "clip", "fill", "stroke", "width", "subpaths", "rect", "origin",
                 "size", "item")

    def visible(self):
        """The part of the bbox the clip leaves, or None."""
        return intersect(self.bbox, self.clip) if self.clip else self.bbox

    def __repr__(self):
        return "Op(%d %s bbox=%s clip=%s fill=%s stroke=%s w=%.2f)" % (
            self.seq, self.kind, fmt(self.bbox), fmt(self.clip), self.fill, self.stroke, self.width or 0)


def fmt(box):
    return None if box is None else "(%.1f %.1f %.1f %.1f)" % tuple(box)


def intersect(a, b):
    if a is None or b is None:
        return None
    x0, y0, x1, y1 = max(a[0], b[0]), max(a[1], b[1]), min(a[2], b[2]), min(a[3], b[3])
    return (x0, y0, x1, y1) if x0 <= x1 and y0 <= y1 else None


def _bbox(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return (min(xs), min(ys), max(xs), max(ys))


def _as_rect(subpaths):
    """The rectangle when the path is one closed axis-parallel rectangle."""
    if len(subpaths) != 1:
        return None
    pts = []
    for p in subpaths[0]:
        if not pts or abs(p[0] - pts[-1][0]) > 1e-6 or abs(p[1] - pts[-1][1]) > 1e-6:
            pts.append(p)
    if len(pts) > 1 and abs(pts[0][0] - pts[-1][0]) < 1e-6 and abs(pts[0][1] - pts[-1][1]) < 1e-6:
        pts = pts[:-1]
    if len(pts) != 4:
        return None
    for i in range(4):
        a, b = pts[i], pts[(i + 1) % 4]
        if abs(a[0] - b[0]) > 1e-3 and abs(a[1] - b[1]) > 1e-3:
            return None
    return _bbox(pts)


def _colour(values):
    if len(values) == 1:
        return (values[0],) * 3
    if len(values) == 4:
        c, m, y, k = values
        return ((1 - c) * (1 - k), (1 - m) * (1 - k), (1 - y) * (1 - k))
    return tuple(values[:3])


def page_ops(page):
    """The painting operations of a PyMuPDF page in drawing order."""
    height = page.mediabox.height
    flip = (1, 0, 0, -1, 0, height)
    ctm = flip
    clip = None
    fill = stroke = (0.0, 0.0, 0.0)
    width = 1.0
    stack = []
    operands = []
    subpaths = []
    current = None
    pending_clip = False
    ops = []
    tm = tlm = (1, 0, 0, 1, 0, 0)
    font_size = 0.0
    # one BT..ET bracket is one text of the program: its glyphs share the item
    item = 0

    def add(kind, pts_list, line_width=0.0):
        pts = [p for sp in pts_list for p in sp]
        if not pts:
            return
        box = _bbox(pts)
        if kind in ("stroke", "fillstroke"):
            g = line_width / 2
            box = (box[0] - g, box[1] - g, box[2] + g, box[3] + g)
        op = Op()
        op.seq = len(ops)
        op.kind = kind
        op.bbox = box
        op.clip = clip
        op.fill = fill
        op.stroke = stroke
        op.width = line_width
        op.subpaths = pts_list
        op.rect = _as_rect(pts_list)
        op.origin = None
        op.size = 0
        op.item = None
        ops.append(op)

    for kind, value in _tokens(page.read_contents()):
        if kind != "op":
            operands.append(value)
            continue
        o = value
        nums = [v for v in operands if isinstance(v, float)]
        if o == "q":
            stack.append((ctm, clip, fill, stroke, width))
        elif o == "Q":
            if stack:
                ctm, clip, fill, stroke, width = stack.pop()
        elif o == "cm" and len(nums) >= 6:
            ctm = _mul(tuple(nums[-6:]), ctm)
        elif o == "w" and nums:
            width = nums[-1] * _scale(ctm)
        elif o in ("rg", "g", "k", "sc", "scn") and nums:
            fill = _colour(nums)
        elif o in ("RG", "G", "K", "SC", "SCN") and nums:
            stroke = _colour(nums)
        elif o == "m" and len(nums) >= 2:
            current = [_apply(ctm, nums[-2], nums[-1])]
            subpaths.append(current)
        elif o == "l" and len(nums) >= 2 and current is not None:
            current.append(_apply(ctm, nums[-2], nums[-1]))
        elif o in ("c", "v", "y") and len(nums) >= 4 and current is not None:
            # the curve as short chords: a circle's control points stand
            # off its arc, where a text beside the circle may well stand
            pts = [(nums[i], nums[i + 1]) for i in range(0, len(nums) - 1, 2)]
            if o == "c" and len(pts) >= 3:
                c1, c2, end = pts[-3], pts[-2], pts[-1]
            elif o == "v":
                c1, c2, end = None, pts[-2], pts[-1]
            else:
                c1, c2, end = pts[-2], pts[-1], pts[-1]
            inv = _inverse(ctm)
            start = _apply(inv, *current[-1]) if inv else end
            c1 = c1 or start
            for k in range(1, 9):
                t = k / 8
                x = (1 - t) ** 3 * start[0] + 3 * (1 - t) ** 2 * t * c1[0] + 3 * (1 - t) * t * t * c2[0] + t ** 3 * end[0]
                y = (1 - t) ** 3 * start[1] + 3 * (1 - t) ** 2 * t * c1[1] + 3 * (1 - t) * t * t * c2[1] + t ** 3 * end[1]
                current.append(_apply(ctm, x, y))
        elif o == "h":
            if current:
                current.append(current[0])
        elif o == "re" and len(nums) >= 4:
            x, y, w, h = nums[-4:]
            current = [_apply(ctm, x, y), _apply(ctm, x + w, y), _apply(ctm, x + w, y + h), _apply(ctm, x, y + h),
                       _apply(ctm, x, y)]
            subpaths.append(current)
        elif o in ("W", "W*"):
            pending_clip = True
        elif o in ("S", "s", "f", "F", "f*", "B", "B*", "b", "b*", "n"):
            if o in ("S", "s"):
                add("stroke", subpaths, width)
            elif o in ("f", "F", "f*"):
                add("fill", subpaths)
            elif o != "n":
                add("fillstroke", subpaths, width)
            if pending_clip and subpaths:
                pts = [p for sp in subpaths for p in sp]
                clip = intersect(clip, _bbox(pts)) if clip else _bbox(pts)
                if clip is None:
                    clip = (0, 0, 0, 0)
            pending_clip = False
            subpaths = []
            current = None
        elif o == "BT":
            tm = tlm = (1, 0, 0, 1, 0, 0)
            item += 1
        elif o == "Tf" and nums:
            font_size = nums[-1]
        elif o == "Tm" and len(nums) >= 6:
            tm = tlm = tuple(nums[-6:])
        elif o in ("Td", "TD") and len(nums) >= 2:
            tlm = _mul((1, 0, 0, 1, nums[-2], nums[-1]), tlm)
            tm = tlm
        elif o in ("Tj", "TJ", "'", '"'):
            m = _mul(tm, ctm)
            x, y = m[4], m[5]
            op = Op()
            op.seq = len(ops)
            op.kind = "text"
            op.origin = (x, y)
            op.size = font_size * _scale(m)
            op.bbox = (x, y - op.size, x, y)
            op.clip = clip
            op.fill = fill
            op.stroke = stroke
            op.width = 0
            op.subpaths = []
            op.rect = None
            op.item = item
            ops.append(op)
        elif o == "Do":
            m = ctm
            pts = [_apply(m, 0, 0), _apply(m, 1, 0), _apply(m, 1, 1), _apply(m, 0, 1)]
            add("image", [pts])
        operands = []
    return ops
