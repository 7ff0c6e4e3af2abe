"""Writes the seeds of dims_groups_reader: the records of dimensions,
relation polygons, associations, groups and the object link, laid out by
hand as the tests build them."""
import math
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), '..'))
from seedblocks import cls, data, ref, d, i, s  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), '..', 'corpus', 'dims_groups_reader')


def u(*xs):
    return b''.join(struct.pack('<I', x) for x in xs)


def b(*xs):
    return b''.join(struct.pack('<B', 1 if x else 0) for x in xs)


def ext(x):
    # x87 extended: sign/exponent and 64-bit mantissa
    if x == 0:
        return b'\0' * 10
    m, e = math.frexp(abs(x))
    mant = int(m * (1 << 64))
    exp = e - 1 + 16383
    return struct.pack('<QH', mant, exp | (0x8000 if x < 0 else 0))


def roots(ids):
    return ref(0, 0, -1, -1, -1, 0, ids)


def chain():
    out = cls(7, 'DIM_CHAINDIMENSION', 4, 2, 0)
    out += data(7, 0x10000000, 3, 2, 1, u(0) + s('Standard') + b(0, 0))
    out += data(7, 0x10000002, 3, 2, 1, i(4, 12))
    out += data(7, 0x10000003, 3, 2, 1, i(1) + d(0.5, 0.25))
    out += ref(7, 0x10000003, 3, 2, 1, 0x20000001, [20, 21])
    out += data(7, 0x10000000, 4, 2, 0, b(1))
    out += data(7, 0x10000003, 4, 2, 0, d(0, 1, 1, 1) + i(2) + d(0, 0, 3, 0))
    out += cls(20, 'REL_POLYGON2D', 1, 1, 1)
    out += data(20, 0x10000000, 1, 1, 1, u(0))
    out += data(20, 0x10000003, 1, 1, 1, i(0, 4) + d(0, 0, 2, 0, 2, 1, 0, 1) + d(0, 0, 1, 0, 0, 1))
    out += data(20, 0x10000001, 1, 1, 1, i(7))
    out += data(20, 0x10000002, 1, 1, 1, i(-1))
    out += cls(21, 'DIM_WALLLAYER', 2, 1, 1)
    out += data(21, 0x10000000, 2, 1, 1, b(1))
    out += data(21, 0x10000001, 2, 1, 1, b(1, 0, 0, 1, 0, 1))
    return out + roots([7])


def legacy():
    out = cls(9, 'wDimLine', 3, 1, 1)
    out += data(9, 0x10000000, 3, 1, 1, u(0x10000004) + b(1, 1))
    out += data(9, 0x10000002, 3, 1, 1, s('') + i(12500, 0) + ext(math.pi / 2))
    out += data(9, 0x10000013, 3, 1, 1, s('Alt'))
    out += data(9, 0x10000006, 3, 1, 1, i(2) + i(0, 0) + s('') + i(0, 0) + i(25000, 5) + s('') + i(0, 0))
    return out + roots([9])


def polygons():
    out = b''
    for oid, sig, minor, blocks in [
            (30, 'DIM_WALLELEVATION', 1, [(0x10000000, b(1, 1)), (0x10000001, i(1)), (0x10000003, b(0))]),
            (31, 'DIM_LINTELCONTOUR', 0, [(0x10000000, b(1))]),
            (32, 'DIM_WALLGAPS', 0, [(0x10000000, b(1))])]:
        out += cls(oid, sig, 2, 1, minor)
        for tag, body in blocks:
            out += data(oid, tag, 2, 1, minor, body)
    return out + roots([30, 31, 32])


def association():
    out = cls(40, 'DIM_ASSOCIATION', 1, 1, 0)
    out += ref(40, 0x10000000, 1, 1, 0, 0x20000002, [41, 42])
    out += ref(40, 0x10000000, 1, 1, 0, 0x20000003, [43])
    for pid, x in [(41, 0.0), (42, 2.0)]:
        out += cls(pid, 'DIM_ASSOC_POINT', 1, 1, 0)
        out += data(pid, 0x10000003, 1, 1, 0, d(x, 0, x + 0.5, 0))
        out += ref(pid, 0x10000003, 1, 1, 0, 0x20000002, [43, 43])
    out += cls(43, 'DIM_ASSOC_SECTION', 1, 1, 0)
    out += ref(43, 0x10000000, 1, 1, 0, 0x20000002, [41, 42])
    return out + roots([40])


def groups():
    out = cls(1, 'grpGRPTBL', 1, 1, 0)
    out += data(1, 0x10000000, 1, 1, 0, u(12))
    out += ref(1, 0x10000000, 1, 1, 0, 0x20000001, [2])
    out += cls(2, 'grpGRPLST', 1, 1, 0)
    out += ref(2, 0x10000000, 1, 1, 0, 0x20000001, [3, 4])
    for gid, minor, name in [(3, 0, 'A1'), (4, 1, 'A10')]:
        out += cls(gid, 'grpGRP', 1, 1, minor)
        out += data(gid, 0x10000020, 1, 1, minor, s('P'))
        body = s(name) + u(gid * 3)
        if minor:
            body += b(1, 0) + s('Ost')
        out += data(gid, 0x10000000, 1, 1, minor, body)
        out += ref(gid, 0x10000000, 1, 1, minor, 0x20000000, [1])
    return out + roots([1])


def link():
    out = cls(1, 'REL_OBJECTLINK', 1, 1, 0)
    out += ref(1, 0x10000000, 1, 1, 0, 0x20000001, [2])
    out += cls(2, 'REL_ASSOCIATIONTABLE', 1, 1, 0)
    out += data(2, 0x10000000, 1, 1, 0, u(0, 3))
    out += ref(2, 0x10000000, 1, 1, 0, 0x20000001, [3, 4])
    out += cls(3, 'REL_LINKED', 2, 1, 0)
    out += data(3, 0x10000000, 1, 1, 0, u(2))
    out += ref(3, 0x10000000, 1, 1, 0, 0x2000001D, [4])
    out += data(3, 0x10000000, 2, 1, 0, u(7))
    out += ref(3, 0x10000000, 2, 1, 0, 0x20000014, [4])
    out += cls(4, 'REL_LINKING', 2, 1, 0)
    out += data(4, 0x10000000, 1, 1, 0, u(1))
    out += ref(4, 0x10000000, 1, 1, 0, 0x2000001D, [3])
    out += data(4, 0x10000000, 2, 1, 0, i(2) + u(7, 8))
    out += ref(4, 0x10000000, 2, 1, 0, 0x20000011, [2])
    return out + roots([1])


def linear(oid, minor=1, free=True):
    return data(oid, 0x10000000, 3, 1, minor, u(0) + s('Standard') + b(free, True))


def gables():
    seeds = {}
    # the first version: two lists by side, the height as the third double
    out = cls(7, 'DIM_GABLEDIMENSION', 4, 1, 0) + linear(7)
    out += data(7, 0x10000003, 4, 1, 0, d(0, 0, 2.25))
    out += data(7, 0x10000006, 4, 1, 0, i(2) + d(1.0, 2.0) + i(1) + d(3.0))
    seeds['gable-1.0'] = out + roots([7])
    # entries by payload size
    out = cls(7, 'DIM_GABLEDIMENSION', 4, 1, 1) + linear(7)
    out += data(7, 0x10000003, 4, 1, 1, d(1.5))
    out += data(7, 0x10000001, 4, 1, 1, i(1) + d(0.75))
    out += data(7, 0x10000006, 4, 1, 1, d(1.0, 0.5) + i(-1) + d(4.0, 0.5) + i(-1))
    seeds['gable-1.1'] = out + roots([7])
    out = cls(7, 'DIM_GABLEDIMENSION', 4, 1, 3) + linear(7)
    out += data(7, 0x10000000, 4, 1, 3, d(3.0))
    out += data(7, 0x1000000D, 4, 1, 3, i(3) + d(1.0, 0) + i(0) + d(5.0, 2) + i(1) + d(1.0004, 2) + i(1))
    out += data(7, 0x10000001, 4, 1, 3, i(2) + d(1.0, 4.0))
    seeds['gable-1.3'] = out + roots([7])
    return seeds


def gap():
    out = cls(5, 'DIM_GAPDIMENSION', 2, 1, 0)
    out += data(5, 0x10000003, 2, 1, 0, d(1.5, 0.25, 0.012))
    out += data(5, 0x10000013, 2, 1, 0, s('Standard'))
    out += data(5, 0x10000000, 2, 1, 0, b(1))
    return out + roots([5])


def levels():
    seeds = {}
    level = cls(20, 'GEO_LEVEL', 1, 1, 0) + data(20, 0x10000000, 1, 1, 0, d(0.5))
    out = cls(7, 'DIM_LEVELDIMENSION', 4, 2, 0) + data(7, 0x10000000, 3, 2, 1, u(0) + s('Standard') + b(0, 1))
    out += data(7, 0x10000000, 4, 2, 0, b(1))
    out += data(7, 0x10000003, 4, 2, 0, d(0.5) + i(3) + d(0, 0, 0, 2.75, 0, 2.7503))
    out += ref(7, 0x10000003, 4, 2, 0, 0x20000001, [20])
    seeds['level-2.0'] = out + level + roots([7])
    # two dimensions naming one level
    two = out + cls(8, 'DIM_LEVELDIMENSION', 4, 2, 0) + ref(8, 0x10000003, 4, 2, 0, 0x20000001, [20])
    seeds['level-shared'] = two + level + roots([7, 8])
    for minor in (0, 1):
        out = cls(9, 'DIM_LEVELDIMENSION', 3, 1, minor)
        main_ = s('Fein') + b(0) + u(0x10000007) + (b(1, 1) if minor else b'')
        out += data(9, 0x10000000, 3, 1, minor, main_)
        pts = i(1) + d(0, 1.25, 3.0) + (i(1) + d(3.0, 0.5) if minor else b'')
        out += data(9, 0x10000003, 3, 1, minor, pts)
        out += data(9, 0x10000015, 3, 1, minor, i(2, 7))
        seeds['level-1.%d' % minor] = out + roots([9])
    return seeds


def head_joints():
    out = cls(7, 'DIM_SHELLGAPDIMENSION', 4, 1, 0) + linear(7, free=False)
    out += data(7, 0x10000000, 4, 1, 0, b(1))
    out += data(7, 0x10000003, 4, 1, 0, d(0.5))
    out += data(7, 0x10000006, 4, 1, 0, i(1, 3) + i(1) + d(3.0, 3.009) + i(1) + d(1.0, 1.01) + i(1) + d(2, 2.5))
    return out + roots([7])


def height_marks():
    out = b''
    for oid, y, flipped in ((30, 25000, 1), (31, -3000, 0)):
        out += cls(oid, 'wHeightIndication', 3, 1, 0)
        out += data(oid, 0x10000000, 3, 1, 0, s('Standard'))
        out += data(oid, 0x10000003, 3, 1, 0, i(12500, y, 1600, 800, 800) + b(flipped))
    return out + roots([30, 31])


def texts():
    out = cls(40, 'modText2D', 4, 1, 1)
    out += data(40, 0x10000000, 3, 1, 1, b(1) + s('Texte'))
    out += data(40, 0x10000003, 4, 1, 1, d(1.5, 2.5))
    out += data(40, 0x10000002, 4, 1, 1, d(0.3, 0.5) + i(0, 100))
    out += data(40, 0x10000000, 4, 1, 1, s('Hallo') + b(1) + i(0, 1, 3))
    out += cls(41, 'MOD_MULTILINE_TEXT', 4, 1, 0)
    out += data(41, 0x10000000, 3, 1, 1, b(1) + s('Texte'))
    out += data(41, 0x10000003, 4, 1, 0, d(0, 0))
    out += data(41, 0x10000002, 4, 1, 0, d(0.25, 1.0) + i(0, 100))
    out += data(41, 0x10000000, 4, 1, 0, i(1, 1, 3) + s('eins') + s('Mauer|werk') + s(''))
    out += data(41, 0x10000012, 4, 1, 0, d(0.05))
    out += cls(42, 'wAnno', 3, 1, 0)
    out += data(42, 0x10000000, 3, 1, 0, b(1))
    out += data(42, 0x10000001, 3, 1, 0, s('') + s('Standard') + s('Anschluss an Bestand\rpr\xfcfen'))
    out += data(42, 0x10000002, 3, 1, 0, i(10000, 20000, 50000, 35000, 2, 80000, 0, 80000, 0))
    return out + roots([40, 41, 42])


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, content in [('chain', chain()), ('legacy-chain', legacy()), ('measuring-polygons', polygons()),
                          ('association', association()), ('groups', groups()), ('object-link', link()),
                          ('gap', gap()), ('head-joints', head_joints()), ('height-marks', height_marks()), ('texts', texts())] + \
            list(gables().items()) + list(levels().items()):
        with open(os.path.join(OUT, name), 'wb') as f:
            f.write(content)


if __name__ == '__main__':
    main()
