#!/usr/bin/env python3
"""Writes the seed corpus of the parts_reader fuzz target: segments with
slot roles and with the prefabricated part roles (lintel, roller shutter,
bricked area, bricked layer, special part), built from the block layout;
also the older lintel Boolean, stored codes out of range and cut-off
blocks."""
import os
import struct
import sys

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'corpus', 'parts_reader')
os.makedirs(out, exist_ok=True)
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
from seedblocks import block, s, cls, data, ref  # noqa: E402


def segment(oid, role, state=0):
    return (cls(oid, 'SGM_SEGMENT', 3, 2, 0) + ref(oid, 0x10000000, 3, 2, 0, 0x20000013, [role]) +
            ref(oid, 0x10000000, 3, 2, 0, 0x20000020, [state]) + data(oid, 0x10000013, 3, 2, 0, s('Standard')) +
            data(oid, 0x10000000, 3, 2, 0, b'\x01'))


def dims(layout=3):
    b = struct.pack('<i', layout) + s('V') + s('H') + struct.pack('<ii', -1, 1)
    if layout > 1:
        b += b'\x01\x01'
    if layout > 2:
        b += b'\x00\x01'
    return b


def slot(oid, seg, result=1, rotation=2):
    b = cls(oid, 'SGM_SLOT', 2, 1, 0)
    b += data(oid, 0x10000001, 1, 1, 0, b'\x00') + ref(oid, 0x10000000, 1, 1, 0, 0x20000011, [seg])
    b += data(oid, 0x10000003, 2, 1, 0, struct.pack('<i5d', 1, 0.1, 0.6, -0.05, 1.5, 0.25))
    b += data(oid, 0x10000001, 2, 1, 0, dims())
    b += data(oid, 0x10000000, 2, 1, 0, s('Hinweis'))
    b += data(oid, 0x10000002, 2, 1, 0, struct.pack('<i', result))
    b += data(oid, 0x10000012, 2, 1, 0, struct.pack('<i', rotation) + s('E'))
    return b


def solid(x1=0.0, x2=1.0, y2=0.25):
    b = struct.pack('<idd', 3, 0.24, 0.0)
    b += struct.pack('<ii', 0, 4) + struct.pack('<8d', x1, 0, x2, 0, x2, y2, x1, y2)
    b += b'\x00\x00' + struct.pack('<dd', x1, 0)
    return b


def part(oid, seg, sig, level, major, minor, own=b''):
    b = cls(oid, sig, level, major, minor)
    b += data(oid, 0x10000001, 1, 1, 0, b'\x01' + dims(2)) + ref(oid, 0x10000000, 1, 1, 0, 0x20000011, [seg])
    b += data(oid, 0x10000003, 2, 1, 1, solid()) + data(oid, 0x10000002, 2, 1, 1, struct.pack('<ii', 1, 0))
    b += data(oid, 0x10000003, 3, 1, 0, struct.pack('<i', 0))
    b += data(oid, 0x10000007, 3, 1, 0, s('KS') + s('NF') + s(''))
    b += data(oid, 0x10000000, 4, 1, 0, s('P') + struct.pack('<i', 1) + s('Text'))
    return b + own


def lintel(oid, seg, old=None):
    own = data(oid, 0x10000001, 6, 1, 2, dims()) + data(oid, 0x10000025, 6, 1, 2, struct.pack('<i', 0x1F))
    own += data(oid, 0x10000012, 6, 1, 2, s('Sturz'))
    if old is not None:
        own += data(oid, 0x10000000, 6, 1, 2, b'\x01' if old else b'\x00')
    return part(oid, seg, 'SGM_LINTEL', 6, 1, 2, own)


seeds = {
    'slots': segment(10, 11) + slot(11, 10) + segment(20, 21) + slot(21, 20, result=7, rotation=9),
    'lintel': segment(10, 11) + lintel(11, 10),
    'lintel_old_boolean': segment(10, 11) + lintel(11, 10, old=True),
    'roller_shutter': segment(10, 11) + part(11, 10, 'SGM_ROLLERSHUTTER', 7, 1, 0,
                                             data(11, 0x10000025, 6, 1, 2, struct.pack('<i', 3))),
    'bricked_area': segment(10, 11) + part(11, 10, 'SGM_BRICKEDAREA', 6, 1, 0),
    'bricked_layer': segment(10, 11) + part(11, 10, 'SGM_BRICKEDLAYER', 7, 1, 0,
                                            data(11, 0x10000000, 7, 1, 0, b'\x00') + data(11, 0x10000001, 7, 1, 0, b'\x01')),
    'other_part': segment(10, 11) + part(11, 10, 'SGM_SPECIALPART', 6, 1, 1,
                                           data(11, 0x10000012, 6, 1, 1, struct.pack('<i', 0x101))),
    'one_role_two_segments': segment(10, 11) + segment(20, 11) + lintel(11, 20),
}
whole = seeds['lintel']
seeds['cut_off'] = whole[:len(whole) // 2 + 5]
for name, content in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(content)
