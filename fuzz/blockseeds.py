"""Adds hostile block records to the house seed of the plan-file target: DXF
blocks that name one figure twice, themselves or each other in a ring;
block polygons with an infinite vertex, a cut anchor item, a wall as group
and a block as plan; and a block plan that names walls and carries the
greatest plan number. They are put before the root list, so that the reader
meets them with the house around them.

Usage: python3 fuzz/blockseeds.py (after fuzz/houseseeds.py)"""
import os
import struct

from houseseeds import blocks, pack
from seedblocks import cls, d, data, i, ref, s

HERE = os.path.dirname(os.path.abspath(__file__))


def hostile(first, wall):
    a, b, c, p, q, plan = (first + k for k in range(6))
    out = b''
    # DXF blocks: "modFig2D" 1.1 at level 3, "modBlck2D" 1.2 at level 4
    for oid, figures in ((a, [b, a, c, b]), (b, [a]), (c, [c, c])):
        out += cls(oid, 'modBlck2D', 4, 1, 2)
        out += data(oid, 0x10000000, 3, 1, 1, b'\x01' + s('DXF'))
        out += data(oid, 0x10000000, 4, 1, 2, s('Block %d' % oid))
        out += data(oid, 0x10000002, 4, 1, 2, d(0, 0, float('inf'), 1))
        out += ref(oid, 0x10000003, 4, 1, 2, 0x2000000A, figures)
    # block polygons: "BLOCK_POLYGON" 1.1 at level 4
    for oid, outline in ((p, [(0, 0), (float('inf'), 0), (1, 1)]), (q, [(0, 0), (4, 0), (4, 4), (0, 4)])):
        out += cls(oid, 'BLOCK_POLYGON', 4, 1, 1)
        out += data(oid, 0x10000003, 4, 1, 1, i(0, len(outline)) + b''.join(d(x, y) for x, y in outline))
        out += data(oid, 0x10000018, 4, 1, 1, d(0.5, 1, 1, 0, 0, 1, 0, 0, 1))
        out += data(oid, 0x10000019, 4, 1, 1, i(7))
        out += data(oid, 0x10000000, 4, 1, 1, s('Standard') + i(1))
        out += ref(oid, 0x10000000, 4, 1, 1, 0x20000014, [wall, wall, p, 0xFFFFFF])
        out += ref(oid, 0x10000019, 4, 1, 1, 0x20000001, [wall])
        out += ref(oid, 0x10000001, 4, 1, 1, 0x20000000, [q])
    # a block plan naming a wall, two blocks and itself
    out += cls(plan, 'BLOCK_FLOORPLAN', 3, 1, 0)
    out += data(plan, 0x10000000, 3, 1, 0, s('2147483647') + s(''))
    out += data(plan, 0x10000003, 3, 1, 0, d(0, 0, 4, 4, float('nan')))
    out += ref(plan, 0x10000000, 3, 1, 0, 0x20000001, [wall, p, q, plan])
    return out


def main():
    path = os.path.join(HERE, 'corpus', 'plan_file_house', 'house_sym_raw')
    raw = open(path, 'rb').read()
    bl = list(blocks(raw))
    first = max(b['oid'] for b in bl) + 1
    sig = {}
    for b in bl:
        if b['type'] == 0:
            n, = struct.unpack_from('<i', b['payload'], 0)
            sig[b['oid']] = b['payload'][4:4 + n].decode('cp1252')
    wall = min(o for o, name in sig.items() if name == 'wWall')
    root = next(k for k, b in enumerate(bl) if b['type'] == 2 and b['oid'] == 0)
    seed = b''.join(pack(b) for b in bl[:root]) + hostile(first, wall) + b''.join(pack(b) for b in bl[root:])
    with open(os.path.join(HERE, 'corpus', 'plan_file_house', 'hostile_blocks'), 'wb') as f:
        f.write(seed)


if __name__ == '__main__':
    main()
