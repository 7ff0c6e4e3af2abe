#!/usr/bin/env python3
"""Writes the seed corpus of the model_reader fuzz target: wall records 3.2,
3.0 and 2.1 with their levels, layer lists, states and attributes, built from
the block layout, including parts named by two walls and cut-off blocks."""
import os
import struct
import sys

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'corpus', 'model_reader')
os.makedirs(out, exist_ok=True)
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
from seedblocks import block, s, cls, data, ref, d, i  # noqa: E402


def wall32(oid, minor=2, level=0, layers=0, state=0, attribs=(), conn=(0, 0)):
    L, MJ, MN = 3, 3, minor
    b = cls(oid, 'wWall', L, MJ, MN)
    b += data(oid, 0x10000001, 2, MJ, MN, s('Standard'))
    main = s('Rohbau') + s('W%d' % oid) + i(1) + d(0.25)
    if minor >= 1:
        main += d(0.75)
    b += data(oid, 0x10000000, L, MJ, MN, main)
    b += data(oid, 0x10000007, L, MJ, MN, s('KS 2DF') + s('KS'))
    outline = i(0, 4) + d(0, 0, 4, 0, 4, 2.5, 0, 2.5)
    b += data(oid, 0x10000003, L, MJ, MN, d(0.175, 2.5) + i(0) + d(0, 0) + i(1) + d(4, 0) + outline)
    b += data(oid, 0x10000002, L, MJ, MN, i(1, 2) + struct.pack('<II', *conn))
    if layers:
        b += ref(oid, 0x10000003, L, MJ, MN, 0x2000000B, [layers])
    if level:
        b += ref(oid, 0x10000003, L, MJ, MN, 0x20000001, [level])
    if state:
        b += ref(oid, 0x10000001, L, MJ, MN, 0x20000018, [state])
    b += data(oid, 0x10000012, L, MJ, MN, b'\x01')
    b += data(oid, 0x10000023, L, MJ, MN, d(46000) + b'\x01' + d(45999))
    if attribs:
        b += ref(oid, 0x10000012, L, MJ, MN, 0x20000001, list(attribs))
    b += data(oid, 0x1000000E, L, MJ, MN, d(0.1, 0.9))
    b += data(oid, 0x10000001, L, MJ, MN, d(0.0))
    return b


def wall21(oid, minor=1, kinds=('0', '1'), level=0, layers=0, interlocks=()):
    L, MJ, MN = 3, 2, minor
    b = cls(oid, 'wWall', L, MJ, MN)
    b += data(oid, 0x10000000, L, MJ, MN, s('Alt'))
    b += data(oid, 0x10000001, L, MJ, MN, s('A%d' % oid) + s('HLz') + i(0x101, 77) + d(0.4))
    ends = i(2400, 25000) + s('Poroton') + s(kinds[0]) + s(kinds[1]) + i(0, 0, 50000, 0, 2, 1)
    if minor > 0:
        ends += struct.pack('<II', oid, 0)
    b += data(oid, 0x10000002, L, MJ, MN, ends)
    b += data(oid, 0x10000003, L, MJ, MN, b'')
    if level:
        b += ref(oid, 0x10000003, L, MJ, MN, 0x20000001, [level])
    if layers:
        b += ref(oid, 0x10000003, L, MJ, MN, 0x2000000B, [layers])
    if interlocks:
        b += ref(oid, 0x10000003, L, MJ, MN, 0x20000017, list(interlocks))
    return b


def level(oid, offset):
    return cls(oid, 'GEO_LEVEL', 1, 1, 0) + data(oid, 0x10000000, 1, 1, 0, d(offset))


def layer(fmt2, height, minor):
    b = b'\x00' + d(0, 0.24) + s('KS') + s('KS 8DF') + i(0) + d(height) + i(0, 1) + b'\x00'
    if fmt2:
        b += d(0.115) + s('KS 2DF') + d(0)
    if minor >= 2:
        b += i(0)
    if minor >= 3:
        b += b'\x01\x00' + i(5, 2) + s('a') + s('b')
    if minor == 4:
        b += i(2, 3)
    return b


def layers(oid, minor, heights):
    b = cls(oid, 'WallLayerList', 1, 1, minor)
    b += data(oid, 0x10000001, 1, 1, minor, struct.pack('<I', 7))
    b += data(oid, 0x10000000, 1, 1, minor, i(len(heights)) + b''.join(layer(minor >= 1, h, minor) for h in heights))
    b += data(oid, 0x10000003, 1, 1, minor, d(3.0))
    return b


def state(oid, sig, subject):
    return cls(oid, sig, 2, 1, 0) + ref(oid, 0x10000000, 1, 1, 0, 0x20000000, [subject])


def floor(oid, level=0, props=0, children=()):
    L, MJ, MN = 3, 1, 1
    b = cls(oid, 'wFloor', L, MJ, MN)
    b += data(oid, 0x10000003, L, MJ, MN, d(1, 2, 12, 8))
    b += data(oid, 0x10000001, L, MJ, MN, i(100000, 70000) + s('EG'))
    b += data(oid, 0x1000000F, L, MJ, MN, s('P-01') + s('12.12.2026'))
    if level:
        b += ref(oid, 0x10000003, L, MJ, MN, 0x20000001, [level])
    if props:
        b += ref(oid, 0x10000000, L, MJ, MN, 0x2000001F, [props])
    if children:
        b += ref(oid, 0x10000000, 1, MJ, MN, 0x20000001, list(children))
    return b


def roots(ids):
    return ref(0, 0, -1, -1, -1, 0, ids)


seeds = {
    'wall32_parts': wall32(10, level=30, layers=31, state=32) + level(30, 1.25) + layers(31, 4, [0.25, 0.5, 0.0005]) + state(32, 'LWState', 10) + roots([10]),
    'wall30': wall32(10, minor=0) + roots([10]),
    'wall32_shared': wall32(10, level=30, layers=31, conn=(11, 9)) + wall32(11, level=30, layers=31, state=30) + level(30, 0.5) + layers(31, 0, [0.3]) + roots([10, 11]),
    'wall32_attrib_refs': wall32(10, attribs=(10, 30)) + level(30, 0.1),
    'wall21': wall21(20, level=30, layers=31) + level(30, 0.2) + layers(31, 1, [0.25]),
    'wall20_badkind': wall21(20, minor=0, kinds=('x', '1')) + wall21(21, kinds=('3', '2')),
    'layers_all_minors': b''.join(layers(40 + m, m, [0.2, 150.0, 0.3]) for m in range(5)),
    'states': state(50, 'CWState', 51) + state(52, 'LWState', 0) + wall32(51, state=50),
    'viewer_file': cls(1, 'SYVFile', 1, 1, 0) + ref(1, 0x10000001, 1, 1, 0, 0x20000002, [2]) + ref(1, 0x10000001, 1, 1, 0, 0x20000006, [3])
    + ref(1, 0x10000001, 1, 1, 0, 0x20000002, [4]) + cls(2, 'SYModel', 2, 1, 0) + cls(4, 'SYModel', 2, 1, 0)
    + cls(3, 'SYVAdd', 1, 1, 1) + data(3, 0x10000001, 1, 1, 1, s('Firma\rPlan') + i(4)) + ref(3, 0x10000001, 1, 1, 1, 0x20000004, [2])
    + cls(5, 'SYVFile', 1, 1, 0) + ref(5, 0x10000001, 1, 1, 0, 0x20000006, [3]) + roots([1]),
    'site': cls(70, 'wSite', 3, 1, 0) + data(70, 0x10000001, 3, 1, 0, s('Haus') + b''.join(s('Z%d' % k) for k in range(30)) + s('O') + s('D') + s('C') + s('P') + s('X') + d(46000) + i(1, 2, 3, 4, 5, 6, 7) + s('GER') + s('EFH') + s('KS'))
    + ref(70, 0x10000003, 3, 1, 0, 0x20000000, [30]) + ref(70, 0x10000003, 3, 1, 0, 0x20000000, [30]) + ref(70, 0x10000025, 3, 1, 0, 0x20000019, [30])
    + ref(70, 0x10000000, 1, 1, 0, 0x20000001, [60]) + floor(60) + level(30, 1.0) + roots([70]),
    'shells2d': b''.join(cls(k, 'MOD_SHELL2D', 3, 1, 0) + data(k, 0x10000021, 3, 1, 0, i(0) + d(0, 0) + i(1) + d(3, 0))
                         + data(k, 0x10000009, 3, 1, 0, d(2.0)) + data(k, 0x10000000, 3, 1, 0, s('Putz')) + data(k, 0x10000001, 3, 1, 0, d(0.0))
                         + ref(k, 0x10000000, 3, 1, 0, 0x2000001A, [30]) for k in (80, 81)) + level(30, 0.9),
    'shell_view': cls(90, 'MOD_SHELL_VIEW', 3, 1, 0) + data(90, 0x10000000, 3, 1, 0, b'\x00' + d(-2.25)) + data(90, 0x10000003, 3, 1, 0, d(0.1, 0.2, 0.3, 0.4, 0.5, 0.6, -2.0))
    + wall32(10) + ref(10, 0x10000000, 1, 3, 2, 0x20000001, [90]),
    'joints': b''.join(cls(95 + m, 'MOD_EXPANSION_JOINT', 3, 1, m) + data(95 + m, 0x10000000, 3, 1, m, d(0.01) + s('Standard') + b'\x00\x01')
                       + data(95 + m, 0x10000003, 3, 1, m, i(2) + d(1, 0, 1, 1) + b'\x00' + d(-1) + b'\x01' + i(4) + d(2, 0, 2, 1) + b'\x00' + d(1) + b'\x00' + i(5) + d(0.5, 0.25))
                       for m in (0, 1, 3)) + wall32(10) + ref(10, 0x10000000, 1, 3, 2, 0x20000001, [96]),
    'floor_walls': floor(60, level=30, props=30, children=(10, 11)) + wall32(10, level=30) + wall32(11) + level(30, 3.0) + roots([60]),
}
full = seeds['wall32_parts']
seeds['wall32_cut'] = full[: len(full) // 2]
for name, content in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(content)
