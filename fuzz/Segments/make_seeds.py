#!/usr/bin/env python3
"""Writes the seed corpus of the bricks_reader fuzz target: segments with
brick roles (levels role, solid, rigid solid, part, brick), combinations and
brick attributes, built from the block layout; also combinations with
JoinCount 0, bricks their combination does not list, references of the wrong
class, solid records of versions 1 to 3 and cut-off blocks."""
import os
import struct
import sys

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'corpus', 'bricks_reader')
os.makedirs(out, exist_ok=True)
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
from seedblocks import block, s, cls, data, ref  # noqa: E402


def segment(oid, role, state=0):
    return (cls(oid, 'SGM_SEGMENT', 3, 2, 0) + ref(oid, 0x10000000, 3, 2, 0, 0x20000013, [role]) +
            ref(oid, 0x10000000, 3, 2, 0, 0x20000020, [state]) + data(oid, 0x10000013, 3, 2, 0, s('Standard')) +
            data(oid, 0x10000000, 3, 2, 0, b'\x01'))


def solid(version=3, x1=0.0, x2=0.5, cut=False):
    b = struct.pack('<idd', version, 0.24, 0.0)
    if version < 3:
        b += struct.pack('<dddd', 0, 0.01, 0, 0)
    b += struct.pack('<ii', 0, 4) + struct.pack('<8d', x1, 0, x2, 0, x2, 0.25, x1, 0.25)
    b += b'\x01' + struct.pack('<4d', x1 + 0.05, -0.05, x1 + 0.1, -0.15) if cut else b'\x00'
    b += b'\x00'
    if version > 1:
        b += struct.pack('<dd', x1, 0)
    return b


def brick(oid, seg, combi, attribs=(), version=3, minor=1, x1=0.0, cut=False):
    b = cls(oid, 'SGM_BRICK', 5, 1, 0)
    b += data(oid, 0x10000001, 1, 1, 0, b'\x00') + ref(oid, 0x10000000, 1, 1, 0, 0x20000011, [seg])
    b += data(oid, 0x10000003, 2, 1, minor, solid(version, x1, x1 + 0.5, cut))
    b += data(oid, 0x10000002, 2, 1, minor, struct.pack('<ii', 1, 0))
    b += data(oid, 0x10000003, 3, 1, 0, struct.pack('<i', 0))
    b += data(oid, 0x10000007, 3, 1, 0, s('KS') + s('NF') + s(''))
    b += data(oid, 0x10000000, 4, 1, 0, s('E1') + struct.pack('<i', 0x101) + s('Text'))
    for a in attribs:
        b += ref(oid, 0x10000012, 5, 1, 0, 0x20000001, [a])
    b += data(oid, 0x10000001, 5, 1, 0, b'\x00') + data(oid, 0x10000000, 5, 1, 0, b'\x01')
    b += ref(oid, 0x10000009, 5, 1, 0, 0x20000000, [combi])
    return b


def combination(oid, join, members, flag=True):
    return (cls(oid, 'SGM_BRICKCOMBI', 1, 1, 0) + data(oid, 0x10000000, 1, 1, 0, b'\x01' if flag else b'\x00') +
            data(oid, 0x10000001, 1, 1, 0, struct.pack('<i', join)) + ref(oid, 0x10000000, 1, 1, 0, 0x20000000, members))


def layer(oid, seg, minor, kind):
    b = cls(oid, 'SGM_LAYER', 4, 1, minor)
    b += data(oid, 0x10000001, 1, 1, 0, b'\x00') + ref(oid, 0x10000000, 1, 1, 0, 0x20000011, [seg])
    b += data(oid, 0x10000003, 2, 1, 1, solid())
    b += data(oid, 0x10000007, 3, 1, 0, s('KS') + s('NF') + s(''))
    b += data(oid, 0x10000000, 4, 1, minor, b'\x01' + s('L1') + struct.pack('<i', 1) + (b'\x01' if minor >= 2 else b''))
    b += data(oid, 0x10000001, 4, 1, minor, struct.pack('<i', 2))
    b += data(oid, 0x10000002, 4, 1, minor, struct.pack('<i', kind))
    return b


seeds = {
    'layers': segment(10, 11) + layer(11, 10, 2, 0) + segment(20, 21) + layer(21, 20, 0, 9),
    'paired_wall': segment(10, 11) + brick(11, 10, 30) + segment(20, 21) + brick(21, 20, 30, x1=0.5) + combination(30, 2, [10, 20]),
    'join_count_zero': segment(10, 11) + brick(11, 10, 30) + segment(20, 21) + brick(21, 20, 30) + segment(40, 41) + brick(41, 40, 30) + combination(30, 0, [10, 20, 40]),
    'unlisted_brick': segment(10, 11) + brick(11, 10, 30) + segment(20, 21) + brick(21, 20, 30) + combination(30, 2, [10]),
    'combination_of_wrong_class': segment(10, 11) + brick(11, 10, 10, attribs=[10]),
    'one_role_two_segments': segment(10, 11) + segment(20, 11) + brick(11, 20, 0),
    'solid_versions': segment(10, 11) + brick(11, 10, 0, version=1) + segment(20, 21) + brick(21, 20, 0, version=2, minor=0, cut=True),
    'combination_names_itself': segment(10, 11) + brick(11, 10, 30) + combination(30, 5, [10, 30, 10]),
}
whole = seeds['paired_wall']
seeds['cut_off'] = whole[:len(whole) // 2 + 7]
for name, content in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(content)
