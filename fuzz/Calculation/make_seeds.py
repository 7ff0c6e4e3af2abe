#!/usr/bin/env python3
"""Writes the seed corpus of the calculation_reader fuzz target: functions
naming their rule classes (one class named by two functions, a reference to
no class), rule classes with and without parameter set, wall cut values
with every pair stored, none stored, a value that is no number and a block
cut short; cranes, pallets, wall combinations of both layouts (one crane and
one pallet named by two combinations, a boom before its crane) and floor
relations."""
import os
import struct
import sys

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'corpus', 'calculation_reader')
os.makedirs(out, exist_ok=True)
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
from seedblocks import s, cls, data, ref, block  # noqa: E402


def roots(ids):
    return block(2, 0, 0, -1, -1, -1, struct.pack('<Iiii', 0, -1, -1, len(ids)) + b''.join(struct.pack('<I', i) for i in ids))


def rule_class(oid, name, set_id=None):
    b = cls(oid, 'CLC_CLASS', 1, 1, 0) + data(oid, 0x10000000, 1, 1, 0, s(name))
    if set_id is not None:
        b += ref(oid, 0x10000000, 1, 1, 0, 0x20000000, [set_id])
    return b


def function(oid, name, caption, classes):
    return (cls(oid, 'CLC_FUNCTION', 1, 1, 0) + data(oid, 0x10000000, 1, 1, 0, s(name) + s(caption)) +
            ref(oid, 0x10000000, 1, 1, 0, 0x20000000, classes))


def pairs(*values):
    b = b''
    for v in values:
        b += b'\x01' + struct.pack('<d', v) if v is not None else b'\x00'
    return b


def cut_values(oid, body, height_cut=True):
    return (cls(oid, 'CLC_WALLCUTVALUES', 2, 1, 0) + data(oid, 0x10000000, 1, 1, 0, s('Calculation')) +
            data(oid, 0x10000000, 2, 1, 0, body) + data(oid, 0x10000001, 2, 1, 0, b'\x01' if height_cut else b'\x00'))


def crane_type(designator, values):
    return struct.pack('<i', 1) + s(designator) + b''.join(struct.pack('<d', v) for v in values)


def loops(*rects):
    b = struct.pack('<i', len(rects))
    for x1, y1, x2, y2 in rects:
        b += struct.pack('<ii', 0, 4) + struct.pack('<8d', x1, y1, x2, y1, x2, y2, x1, y2)
    return b


def crane(oid):
    return (cls(oid, 'CMB_CRANE', 1, 1, 0) + data(oid, 0x10000000, 1, 1, 0, crane_type('NK-375B', [3.7, 5.65, 200, 400, 1.98, 2.25, 1.7, 6.8])) +
            data(oid, 0x10000003, 1, 1, 0, loops((0, 0, 1, 1))) + data(oid, 0x10000002, 1, 1, 0, struct.pack('<4d', 1, 1, 4, 1)))


def pallet(oid, capacity, walls=()):
    b = cls(oid, 'CMB_COMBIPALLET', 1, 1, 0) + data(oid, 0x10000000, 1, 1, 0, struct.pack('<2d', 1.2, 1.2)) + \
        data(oid, 0x10000001, 1, 1, 0, struct.pack('<i', capacity))
    if walls:
        b += ref(oid, 0x10000000, 1, 1, 0, 0x20000000, list(walls))
    return b


def combination(oid, minor, name, crane_id=None, pallets=(), walls=(), boom_first=False):
    b = cls(oid, 'CMB_WALLCOMBINATION', 3, 1, minor)
    body = [data(oid, 0x10000000, 3, 1, minor, struct.pack('<4i', 3, 2, 1, 2)),
            data(oid, 0x10000013, 3, 1, minor, s(name)),
            data(oid, 0x10000001, 3, 1, minor, b'\x01'),
            data(oid, 0x10000003, 3, 1, minor, loops((0, 0, 4, 3)))]
    embedded = data(oid, 0x10000002, 3, 1, minor, struct.pack('<i', 1) + crane_type('Standard', [3.7, 5.65, 200, 400, 1.98, 2.25, 1.7, 6.8]) + struct.pack('<i', 0))
    boom = data(oid, 0x1000000e, 3, 1, minor, struct.pack('<4d', 0, 0, 2, 2))
    body += [boom, embedded] if boom_first else [embedded, boom]
    if pallets:
        body.append(ref(oid, 0x10000009, 3, 1, minor, 0x20000000, list(pallets)))
    if walls:
        body.append(ref(oid, 0x10000000, 3, 1, minor, 0x20000014, list(walls)))
    if crane_id is not None:
        body.append(ref(oid, 0x10000002, 3, 1, minor, 0x20000000, [crane_id]))
    return b + b''.join(body)


def relation(oid, has_value, value):
    return (cls(oid, 'CMB_RELATION', 2, 1, 0) + data(oid, 0x10000000, 1, 1, 0, s('CMB_RELATION') + struct.pack('<i', 100)) +
            data(oid, 0x10000000, 2, 1, 0, (b'\x01' if has_value else b'\x00') + struct.pack('<d', value)))


seeds = {
    'function.bin': rule_class(11, 'Std:part.area') + rule_class(12, 'Calc:cutlength.openings') +
    function(10, 'part', 'Bauteile', [11, 12]) + roots([10]),
    'shared_class.bin': rule_class(11, 'Std:part.area') + function(10, 'a', 'A', [11]) +
    function(20, 'b', 'B', [11]) + roots([10, 20]),
    'not_a_class.bin': rule_class(11, 'Std:wall.volume') + function(10, 'wall', 'W', [11, 10]) + roots([10]),
    'class_set_missing.bin': rule_class(11, 'Std:part.cutlength', 99) + roots([11]),
    'cut_values.bin': cut_values(30, pairs(2.5, 12.0, 4.0, 1.25)) + roots([30]),
    'cut_values_none.bin': cut_values(30, pairs(None, None, None, None), False) + roots([30]),
    'cut_values_nan.bin': cut_values(30, pairs(float('nan'), float('inf'), None, -1.0)) + roots([30]),
    'cut_values_short.bin': cut_values(30, b'\x01' + struct.pack('<d', 2.0) + b'\x00') + roots([30]),
    'crane.bin': crane(40) + roots([40]),
    'pallets.bin': pallet(41, 2) + pallet(42, 0) + roots([41, 42]),
    'combination_minor0.bin': combination(50, 0, 'Nord') + roots([50]),
    'combination_boom_first.bin': combination(50, 0, 'Nord', boom_first=True) + roots([50]),
    'combination_minor1.bin': crane(40) + pallet(41, 2) + pallet(42, 1) + combination(50, 1, 'Standard', 40, [41, 42]) + roots([50]),
    'combinations_sharing.bin': crane(40) + pallet(41, 2) + combination(50, 1, 'A', 40, [41]) +
    combination(51, 1, 'B', 40, [41, 40]) + roots([50, 51]),
    'relation.bin': relation(60, True, 2.5) + relation(61, False, 7.0) + roots([60, 61]),
}
for name, content in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(content)
