#!/usr/bin/env python3
"""Writes the seed corpus of the persistence_reader fuzz target: small plan
streams built from the block layout, bare and inside the "ZL" container."""
import os
import struct
import sys
import zlib

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'corpus', 'persistence_reader')
os.makedirs(out, exist_ok=True)


def block(btype, oid, tag, level, major, minor, payload):
    return struct.pack('<ii', btype, 25 + len(payload)) + struct.pack('<IIiiiBi', oid, tag, level, major, minor, 0, len(payload)) + payload


def string(s):
    return struct.pack('<i', len(s)) + s


def cls(oid, level, major, minor, sig):
    return block(0, oid, 0, level, major, minor, string(sig))


def data(oid, tag, level, major, minor, body):
    return block(1, oid, tag, level, major, minor, struct.pack('<ii', major, minor) + body)


def ref(oid, tag, level, major, minor, kind, ids):
    return block(2, oid, tag, level, major, minor, struct.pack('<Iiii', kind, major, minor, len(ids)) + b''.join(struct.pack('<I', i) for i in ids))


tiny_bmp = (b'BM' + struct.pack('<IIII', 62, 0, 54, 40) + struct.pack('<iiHHIIiiII', 2, 1, 1, 24, 0, 8, 2835, 2835, 0, 0) +
            b'\x00\x00\xff\xff\xff\xff\x00\x00')
plan = (cls(10, 1, 1, 0, b'N') + cls(20, 2, 1, 0, b'L') + cls(30, 1, 1, 2, b'N') +
        data(10, 0x10000000, 1, 1, 0, struct.pack('<i', 5) + string(b'abc') + struct.pack('<d', 1.5) + b'\x01') +
        data(20, 0x10000001, 2, 1, 0, string(b'x') + struct.pack('<d', 2.0)) +
        data(30, 0x10000002, 1, 1, 1, struct.pack('<d', 3.0)) +
        struct.pack('<ii', 7, 30) + b'\0' * 30 +
        ref(10, 0x10000000, 1, 1, 0, 0x20000001, [20, 30, 99, 0]) +
        ref(20, 0x10000000, 1, 1, 0, 0x20000000, [10]) +
        ref(0, 0, -1, -1, -1, 0, [10]))
seeds = {
    'plan.sym': plan,
    'plan-zl.sym': b'ZL' + struct.pack('<i', len(plan)) + zlib.compress(plan, 9),
    'refs-first.sym': ref(10, 0x10000000, 1, 1, 0, 0x20000001, [20]) + cls(10, 1, 1, 0, b'N') + cls(20, 2, 1, 0, b'L'),
    'level-too-high.sym': cls(10, 1, 1, 0, b'N') + data(10, 1, 5, 1, 0, b''),
    'two-roots.sym': cls(1, 1, 1, 0, b'N') + ref(0, 0, -1, -1, -1, 0, [1]) + ref(0, 0, -1, -1, -1, 0, [1, 1]),
    'zl-empty.sym': b'ZL' + struct.pack('<i', 0) + zlib.compress(b''),
    'short-block.sym': struct.pack('<ii', 0, 10) + b'\0' * 10,
    'boxed.sym': cls(1, 1, 1, 0, b'N') + data(1, 6, 1, 1, 0, struct.pack('<iiiii', 7, 2, 0, 3, 2) + string(b'a') +
                                            struct.pack('<iii', 6, 1, 0) + string(b'n') + string(b'c') + struct.pack('<ii', 5, -7)),
    'bitmap-state.sym': (cls(1, 1, 1, 0, b'bmp') + data(1, 0x10000001, 1, 1, 0, struct.pack('<i', 62) + tiny_bmp) +
                         cls(2, 1, 1, 0, b'ObjState') + cls(3, 1, 1, 0, b'N') +
                         ref(2, 0x10000000, 1, 1, 0, 0x20000000, [3]) + ref(0, 0, -1, -1, -1, 0, [2, 1])),
}
for name, content in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(content)
