"""Writes the seeds of the figures_reader fuzz target: block streams built by
hand from the record layouts of the drawing figures and figure objects (one
of each, a floor holding a few, and hostile variants: cut items, unknown
kinds, non-finite and huge values, a reference to an object the stream
lacks).

Usage: python3 fuzz/figureseeds.py"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, 'corpus', 'figures_reader')
INF = float('inf')
NAN = float('nan')


def i32(x):
    return struct.pack('<i', x)


def u32(x):
    return struct.pack('<I', x)


def u8(x):
    return struct.pack('<B', x)


def f64(*xs):
    return b''.join(struct.pack('<d', x) for x in xs)


def s(text):
    raw = text.encode('cp1252')
    return i32(len(raw)) + raw


def block(btype, oid, tag, level, major, minor, payload):
    return (i32(btype) + i32(25 + len(payload)) + u32(oid) + u32(tag) + i32(level) + i32(major) +
            i32(minor) + u8(0) + i32(len(payload)) + payload)


def cls(oid, level, major, minor, sig):
    return block(0, oid, 0, level, major, minor, s(sig))


def data(oid, tag, level, major, minor, payload):
    return block(1, oid, tag, level, major, minor, i32(major) + i32(minor) + payload)


def refs(oid, tag, level, major, minor, kind, ids):
    return block(2, oid, tag, level, major, minor,
                 u32(kind) + i32(major) + i32(minor) + i32(len(ids)) + b''.join(u32(i) for i in ids))


def roots(ids):
    return refs(0, 0, -1, -1, -1, 0, ids)


def fig(oid, layer, crayon):
    out = data(oid, 0x10000000, 3, 1, 1, u8(1) + s(layer))
    if crayon == 'single':
        out += data(oid, 0x10000013, 3, 1, 1, s('Standard'))
    elif crayon == 'multi':
        out += data(oid, 0x10000013, 3, 1, 1, (s('Standard') + u8(1)) * 3)
    return out + data(oid, 0x10000001, 3, 1, 1, u32(0) + s(''))


def line(oid, pts, kind, start='Standard', end='Standard'):
    return (cls(oid, 5, 1, 0, 'modLine2D') + fig(oid, 'Linien', 'single') +
            data(oid, 0x10000003, 4, 1, 0, f64(*pts)) + data(oid, 0x1000000A, 5, 1, 0, i32(kind)) +
            data(oid, 0x10000013, 5, 1, 0, s(start) + s(end)))


def polygon(points, count=None):
    n = len(points) if count is None else count
    return i32(0) + i32(n) + b''.join(f64(x, y) for x, y in points)


def polyline(oid, points, closed, mode, minor=1, start='A', end='1'):
    return (cls(oid, 5, 1, minor, 'modPolyline2D') + fig(oid, 'Polylinien', 'single') +
            data(oid, 0x10000003, 4, 1, 0, polygon(points)) +
            data(oid, 0x1000000A, 5, 1, minor, u8(closed)) +
            data(oid, 0x10000013, 5, 1, minor, s(start) + s(end) + i32(mode)))


def point(oid, x, y):
    return cls(oid, 4, 1, 0, 'modPoint2D') + fig(oid, 'Punkte', 'single') + data(oid, 0x10000003, 4, 1, 0, f64(x, y))


def circle(oid, cx, cy, r):
    return cls(oid, 5, 1, 0, 'modCircle2D') + fig(oid, 'Kreise', 'single') + data(oid, 0x10000003, 4, 1, 0,
                                                                                  f64(cx, cy, r))


def arc(oid, cx, cy, r, a, b):
    return cls(oid, 5, 1, 0, 'modArc2D') + fig(oid, 'Kreisbögen', 'single') + data(oid, 0x10000003, 4, 1, 0,
                                                                                     f64(cx, cy, r, a, b))


def dimline(oid, points, line_pts, count=None):
    n = len(points) if count is None else count
    return (cls(oid, 4, 1, 0, 'modDimLine2D') + fig(oid, 'Bemaßungen', 'multi') +
            data(oid, 0x10000013, 4, 1, 0, s('Standard')) +
            data(oid, 0x10000006, 4, 1, 0, i32(n) + b''.join(f64(x, y) for x, y in points)) +
            data(oid, 0x10000003, 4, 1, 0, f64(*line_pts)))


def angledim(oid, arc_vals, radius, placement, ref_ids, locked=1, assoc=1):
    return (cls(oid, 4, 1, 1, 'modAngleDim2D') + fig(oid, 'Winkelbemaßungen', None) +
            data(oid, 0x10000003, 4, 1, 1, f64(*arc_vals) + f64(radius)) +
            data(oid, 0x10000002, 4, 1, 1, f64(0, 0, 0) + i32(placement)) +
            data(oid, 0x10000013, 4, 1, 1, s('Standard')) +
            refs(oid, 0x10000000, 4, 1, 1, 0x20000014, ref_ids) +
            data(oid, 0x10000000, 4, 1, 1, u8(locked) + u8(assoc)) + data(oid, 0x10000004, 4, 1, 1, i32(2)))


def splitter(oid, x, y, horizontal):
    return (cls(oid, 4, 1, 0, 'modSplitter2D') + fig(oid, 'Ansichtstrennlinien', None) +
            data(oid, 0x10000003, 4, 1, 0, f64(x, y)) + data(oid, 0x10000002, 4, 1, 0, u8(horizontal)))


def figobj(oid, sig, code, payload_items):
    out = cls(oid, 4, 1, 0, sig) + data(oid, 0x10000000, 3, 1, 0, s('Standard') + i32(code))
    for tag, payload in payload_items:
        out += data(oid, tag, 4, 1, 0, payload)
    return out


def fig_circle(oid, cx, cy, r, code=5):
    return figobj(oid, 'FIG_CIRCLE', code, [(0x10000003, f64(cx, cy, r))])


def fig_rectangle(oid, box, matrix, code=5):
    return figobj(oid, 'FIG_RECTANGLE', code, [(0x10000003, f64(*box) + f64(*matrix))])


def fig_polygon(oid, points, closed, kind, from_depiction, sense=None, code=5):
    items = [(0x10000003, polygon(points)), (0x10000000, u8(closed) + i32(kind) + i32(1)),
             (0x10000012, u8(from_depiction))]
    if sense is not None:
        items.append((0x10000002, i32(sense)))
    return figobj(oid, 'FIG_POLYGON', code, items)


TRI = [(0, 0), (1, 0), (1, 1)]


def entity(code, own, depiction='', flags=1, level=50):
    return s(code) + i32(flags) + s(depiction) + i32(level) + own


def overlay(oid, groups, foils=0, matrix=(1, 0, 0, 0, 1, 0, 0, 0, 1), bounds=(0, 0, 4, 3), count=None):
    body = i32(len(groups) if count is None else count)
    for name, entities in groups:
        body += s(name) + i32(len(entities)) + b''.join(entities)
    return (cls(oid, 3, 1, 0, 'FIG_OVERLAY') + data(oid, 0x10000000, 3, 1, 0, s('Plan')) +
            data(oid, 0x10000001, 3, 1, 0, i32(foils)) + data(oid, 0x10000003, 3, 1, 0, body) +
            data(oid, 0x10000002, 3, 1, 0, f64(*matrix) + f64(*bounds)) +
            data(oid, 0x10000017, 3, 1, 0, s('Ursprung')))


ENTITIES = [
    entity('PNT', f64(1, 2)),
    entity('LNE', i32(1) + f64(0, 0, 1, 0)),
    entity('LNE', i32(7) + f64(0, 1, 1, 1)),
    entity('PLY', u8(1) + u8(1) + u8(0) + polygon(TRI)),
    entity('CRC', u8(1) + f64(0, 0, 1)),
    entity('ARC', f64(0, 0, 1, 0, 1e300)),
    entity('DIM', f64(0.1) + f64(0, 0, 1, 0) + i32(3) + f64(0, 1, 2, 1, 5, 1)),
    entity('TXT', s('Küche') + f64(0.2) + f64(1, 2) + f64(1, -1) + f64(0.5) + i32(0) + i32(3), 'Zeichnung 3'),
]

IDENTITY = (1, 0, 0, 0, 1, 0, 0, 0, 1)

SEEDS = {
    'line_kinds': line(10, (0, 0, 2, 0), 0) + line(11, (0, 1, 2, 1), 1) + line(12, (0, 2, 2, 2), 2) +
                  line(13, (0, 3, 2, 3), 3) + roots([10, 11, 12, 13]),
    'line_nonfinite': line(10, (NAN, 0, INF, 0), 0) + line(11, (0, 0, 0, 0), 1) + roots([10, 11]),
    'point': point(10, 1, 2) + roots([10]),
    'polylines': polyline(10, TRI, 1, 1) + polyline(11, [(0, 0)], 0, 0) + polyline(12, [], 0, 0) +
                 polyline(13, TRI, 0, 2, minor=0, start='', end='1') + polyline(14, TRI, 1, 77) +
                 roots([10, 11, 12, 13, 14]),
    'polyline_cut_count': (cls(10, 5, 1, 1, 'modPolyline2D') + fig(10, 'P', 'single') +
                           data(10, 0x10000003, 4, 1, 0, polygon([(0, 0)], count=0x7FFFFFFF)) + roots([10])),
    'circles_arcs': circle(10, 1, 1, 0) + arc(11, 0, 0, 1, 0, 1.5707963267948966) + arc(12, 0, 0, 1, 0, INF) +
                    arc(13, 0, 0, 1e300, 0, 1e300) + roots([10, 11, 12, 13]),
    'dimlines': dimline(10, [(0, 1), (2, 1), (5, 1)], (0, 0, 1, 0)) + dimline(11, [(0, 0)], (0, 0, 0, 0)) +
                dimline(12, [(0, 0), (0, 0)], (0, 0, 1, 1), count=1000000) + roots([10, 11, 12]),
    'angledims': angledim(10, (0, 0, 1, 0, 1), 0.5, 1, [11]) + angledim(11, (1, 1, 1, 0, 0.0001), 0.5, 0, [99]) +
                 angledim(12, (0, 0, 1, 0, 6.2), NAN, 7, [], 0, 0) + roots([10, 11, 12]),
    'splitters': splitter(10, 2, 5, 0) + splitter(11, 0, 0, 1) + roots([10, 11]),
    'figure_objects': fig_circle(10, 1, 1, 2, code=8) + fig_rectangle(11, (0, 0, 2, 1), IDENTITY, code=-3) +
                      fig_polygon(12, TRI, 1, 3, 0) + fig_polygon(13, TRI, 0, 5, 0, sense=0, code=13) +
                      fig_polygon(14, [(0, 0)], 1, 4, 0) + fig_polygon(15, [], 0, 1, 1) +
                      roots([10, 11, 12, 13, 14, 15]),
    'overlay_every_entity': overlay(10, [('Wände', ENTITIES[:4]), ('Texte', ENTITIES[4:])], foils=1) +
                            roots([10]),
    'overlay_hostile': overlay(10, [('A', ENTITIES[:2] + [entity('XYZ', b'')])], count=0x7FFFFFFF,
                               matrix=(0, 0, 0, 0, 0, 0, 0, 0, 0), bounds=(NAN, 0, INF, 1)) + roots([10]),
    'overlay_empty': overlay(10, []) + roots([10]),
    'figure_rectangle_empty_box': fig_rectangle(10, (INF, INF, -INF, -INF), IDENTITY) + roots([10]),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, raw in SEEDS.items():
        with open(os.path.join(OUT, name), 'wb') as f:
            f.write(raw)


if __name__ == '__main__':
    main()
