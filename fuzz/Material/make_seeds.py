#!/usr/bin/env python3
"""Writes the seed corpus of the material_reader fuzz target: material
databases, lists, systems and plants built from the record layouts, with
the damaged variants the reader tests use."""
import os
import struct
import sys

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'corpus', 'material_reader')
os.makedirs(out, exist_ok=True)


def block(btype, oid, tag, level, major, minor, payload):
    return struct.pack('<ii', btype, 25 + len(payload)) + struct.pack('<IIiiiBi', oid, tag, level, major, minor, 0, len(payload)) + payload


def s(text):
    return struct.pack('<i', len(text)) + text


def i32(v):
    return struct.pack('<i', v)


def f64(v):
    return struct.pack('<d', v)


def cls(oid, sig, minor=0):
    return block(0, oid, 0, 1, 1, minor, s(sig))


def data(oid, tag, body, minor=0):
    return block(1, oid, tag, 1, 1, minor, struct.pack('<ii', 1, minor) + body)


def ref(oid, tag, kind, ids):
    return block(2, oid, tag, 1, 1, 0, struct.pack('<Iiii', kind, 1, 0, len(ids)) + b''.join(struct.pack('<I', i) for i in ids))


def roots(ids):
    return block(2, 0, 0, -1, -1, -1, struct.pack('<Iiii', 0, -1, -1, len(ids)) + b''.join(struct.pack('<I', i) for i in ids))


H = 0x10000001


def material(oid, ident, length, thick, height, engine, minor=1):
    head = s(ident) + s(b'Ziegel') + s(b'Planstein') + s(b'PS') + s(b'') + i32(0) + s(b'1') + i32(1) + i32(0) + s(b'')
    if minor:
        head += s(b'r')
    return (cls(oid, b'Mat', minor) + data(oid, H, head, minor) +
            data(oid, 0x10000003, f64(length) + f64(thick) + f64(height) + f64(0.001) + f64(0) + f64(12) + f64(0.8) + f64(20) + i32(1) + f64(0), minor) +
            data(oid, 0x10000011, i32(2) + f64(0.05) + f64(0.1), minor) +
            data(oid, 0x10000012, s(b'') + s(b'KIND=Z') + s(engine) + s(b''), minor) +
            data(oid, 0x10000013, i32(2) + s(b'Mauerwerk') + s(b'Standard'), minor) +
            data(oid, 0x10000025, s(b'Nut'), minor) + data(oid, 0x10000022, f64(0.004), minor))


def matref(oid, ident, availability, engine=b''):
    return (cls(oid, b'MatRef') + data(oid, H, s(ident) + i32(availability)) +
            data(oid, 0x10000013, i32(1)) + data(oid, 0x10000012, s(b'') + s(b'') + s(engine) + s(b'')) +
            data(oid, 0x10000000, s(b'')))


database = (cls(1, b'MatDB') + cls(2, b'MatList') + cls(5, b'MatSysList') + cls(6, b'MatSys') + cls(7, b'MatRefList') +
            material(3, b'B36', 0.365, 0.175, 0.249, b'BASE') + material(4, b'M49', 0.49, 0.175, 0.249, b'', 0) +
            material(11, b'L1', 1.0, 0.175, 0.124, b'LEVL=EXCL') +
            matref(8, b'b36', 2) + matref(9, b'M49', 2, b'LEVL') + matref(10, b'gone', 2) + matref(12, b'L1', 258) +
            data(6, H, b'\x01' + s(b'Planziegel') + s(b'') + s(b'') + s(b'RBE') + s(b'')) +
            data(6, 0x10000013, s(b'x')) + data(6, 0x10000015, f64(1.5)) +
            ref(1, 0x10000000, 0x20000001, [2]) + ref(1, 0x10000000, 0x20000002, [5]) +
            ref(2, 0x10000000, 0x20000001, [3, 4, 11]) + ref(5, 0x10000000, 0x20000001, [6]) +
            ref(6, 0x10000000, 0x20000000, [7]) + ref(7, 0x10000000, 0x20000001, [8, 9, 10, 12]) +
            ref(8, 0x10000000, 0x20000015, [3]) + roots([1]))

twice = (cls(1, b'MatList') + cls(2, b'MatList') + material(3, b'A', 1, 1, 1, b'BASE') +
         ref(1, 0x10000000, 0x20000001, [3]) + ref(2, 0x10000000, 0x20000001, [3, 1, 2]) + roots([1, 2, 3]))

wrong = (cls(1, b'MatDB') + cls(2, b'MatDB') + cls(3, b'MatList') + cls(4, b'MatSysList') + cls(5, b'MatSys') +
         ref(1, 0x10000000, 0x20000001, [3]) + ref(1, 0x10000000, 0x20000002, [3]) +
         ref(2, 0x10000000, 0x20000001, [3]) + ref(2, 0x10000000, 0x20000002, [4]) +
         ref(4, 0x10000000, 0x20000001, [5, 1, 3, 4]) + ref(5, 0x10000000, 0x20000000, [4]) +
         ref(5, 0x10000009, 0x20000001, [3]) + data(1, H, s(b'x')) + roots([1, 2]))

conduits = (cls(1, b'Mat', 1) + data(1, 0x10000011, i32(0x7FFFFFFF), 1) + cls(2, b'Mat', 1) +
            data(2, 0x10000011, i32(-5), 1) + cls(3, b'Mat', 1) + data(3, 0x10000011, i32(3) + f64(1) + f64(2), 1) +
            data(3, H, s(b'X'), 1) + roots([1, 2, 3]))

plants = (cls(1, b'PLANTLIST') + cls(2, b'PLANT') + cls(3, b'PLANT') + cls(4, b'CNTCT') + cls(5, b'CNTCT') +
          data(2, H, s(b'Werk B') + s(b'Werk A') + s(b'Werk C')) + data(2, 0x10000000, s(b'Werk D')) +
          data(3, H, s(b'kurz')) +
          ref(2, 0x10000000, 0x2000001c, [4, 5]) + ref(3, 0x10000000, 0x2000001c, [5, 4, 2]) +
          ref(1, 0x10000000, 0x20000001, [2, 4, 3, 2]) + roots([1]))

options = (cls(1, b'MatSys') + cls(2, b'optBase') + cls(3, b'OPTPARAMETERSET') + cls(4, b'OPTPARAMETERSET') +
           data(3, 0x10000000, s(b'Spezial')) +
           ref(1, 0x10000000, 0x20000001, [2]) + ref(1, 0x10000009, 0x20000001, [3, 4, 3]) + roots([1]))

seeds = {
    'database.sym': database,
    'adopted-twice.sym': twice,
    'wrong-classes.sym': wrong,
    'conduit-counts.sym': conduits,
    'plants.sym': plants,
    'system-options.sym': options,
    'truncated.sym': database[:len(database) // 2],
}
for name, content in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(content)
