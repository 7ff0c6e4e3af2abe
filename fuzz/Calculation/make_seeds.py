#!/usr/bin/env python3
"""Writes the seed corpus of the calculation_reader fuzz target: functions
naming their rule classes (one class named by two functions, a reference to
no class), rule classes with and without parameter set, and wall cut values
with every pair stored, none stored, a value that is no number and a block
cut short."""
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
}
for name, content in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(content)
