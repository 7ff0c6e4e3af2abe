"""Writes the seeds of the clipboard fuzz targets by hand from the record
layout: a floor group holding two clipboard objects around walls, a folder
tree with a subfolder and the group, a folder cycle, a group named by two
folders, and designations with templates for the wall-number arithmetic.

Usage: python3 fuzz/Clipboard/make_seeds.py"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from seedblocks import cls, data, ref, s, d  # noqa: E402


def b(x):
    return struct.pack('<B', 1 if x else 0)


def clip(oid, model):
    return cls(oid, 'ClpObject', 1, 1, 0) + ref(oid, 0x10000000, 1, 1, 0, 0x20000001, [model])


def group(oid, sig, objects, level=1):
    out = cls(oid, sig, level, 1, 0)
    out += data(oid, 0x10000000, 1, 1, 0, s('Ecke') + b(True) + s('~.Floor'))
    out += data(oid, 0x10000018, 1, 1, 0, d(1.5, -2.0))
    out += ref(oid, 0x10000000, 1, 1, 0, 0x20000001, objects)
    return out


def folder(oid, name, parent, groups, subfolders):
    out = cls(oid, 'ClpFolder', 1, 1, 0) + data(oid, 0x10000000, 1, 1, 0, s(name))
    out += ref(oid, 0x10000000, 1, 1, 0, 0x20000000, [parent] if parent else [])
    out += ref(oid, 0x10000000, 1, 1, 0, 0x20000012, groups)
    out += ref(oid, 0x10000000, 1, 1, 0, 0x20000001, subfolders)
    return out


def wall(oid):
    return cls(oid, 'wWall', 3, 3, 2)


def main():
    out = os.path.join(HERE, '..', 'corpus', 'clipboard_reader')
    os.makedirs(out, exist_ok=True)
    seeds = {
        'floor_group': group(10, 'CLP_FLOOR_GROUP', [11, 12], 2) + clip(11, 20) + clip(12, 21) + wall(20) + wall(21),
        'folder_tree': folder(1, 'Standard', 0, [10], [2]) + folder(2, 'Unter', 1, [], [])
        + group(10, 'CLP_GROUP', [11]) + clip(11, 20) + wall(20),
        'folder_cycle': folder(1, 'A', 2, [], [2]) + folder(2, 'B', 1, [], [1]),
        'group_two_owners': folder(1, 'A', 0, [10], []) + folder(2, 'B', 0, [10], []) + group(10, 'CLP_WALL_GROUP', [], 2),
    }
    for name, raw in seeds.items():
        with open(os.path.join(out, name), 'wb') as f:
            f.write(raw)
    out = os.path.join(HERE, '..', 'corpus', 'wall_numbers')
    os.makedirs(out, exist_ok=True)
    numbers = {
        'prefix': b'\x80A-001\n001\nB-002',
        'suffix_increase': b'\x06' + b'12A\n001\n12B',
        'letters': b'\x82Z-001\n001\nAA-001',
        'template_letters': b'\x00X005\nW001\n7',
        'empty': b'\x80\n\n',
        'long_digits': b'\x80' + b'9' * 40 + b'\n001\n' + b'1' * 41,
    }
    for name, raw in numbers.items():
        with open(os.path.join(out, name), 'wb') as f:
            f.write(raw)


if __name__ == '__main__':
    main()
