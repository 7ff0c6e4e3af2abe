"""Writes seeds with delivery batch roles ("DelLot" below "grpGRPRLE") for
the group readers' fuzz target: a group table whose group carries a batch
with its transition list, and two batches naming one transition list.

Usage: python3 fuzz/Groups/make_seeds.py"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from seedblocks import cls, data, ref, s  # noqa: E402


def table(oid, next_id, lst):
    return cls(oid, 'grpGRPTBL', 1, 1, 0) + data(oid, 0x10000000, 1, 1, 0, struct.pack('<I', next_id)) \
        + ref(oid, 0x10000000, 1, 1, 0, 0x20000001, [lst])


def group_list(oid, groups):
    return cls(oid, 'grpGRPLST', 1, 1, 0) + ref(oid, 0x10000000, 1, 1, 0, 0x20000001, groups)


def group(oid, name, gid, roles, tbl):
    out = cls(oid, 'grpGRP', 1, 1, 1) + data(oid, 0x10000020, 1, 1, 1, s('P1'))
    out += data(oid, 0x10000000, 1, 1, 1, s(name) + struct.pack('<I', gid) + b'\x00\x01' + s('Lieferung'))
    out += ref(oid, 0x10000000, 1, 1, 1, 0x20000000, [tbl])
    out += ref(oid, 0x10000000, 1, 1, 1, 0x20000013, roles)
    return out


def lot(oid, text, transitions):
    out = cls(oid, 'DelLot', 2, 1, 0) + data(oid, 0x10000020, 1, 1, 0, s('P7'))
    out += data(oid, 0x10000000, 1, 1, 0, s('Afroep') + s('0'))
    out += data(oid, 0x10000000, 2, 1, 0, s(text))
    out += ref(oid, 0x10000001, 2, 1, 0, 0x20000019, transitions)
    return out


def transitions(oid):
    return cls(oid, 'TransitionList', 1, 1, 0)


def main():
    out = os.path.join(HERE, '..', 'corpus', 'dims_groups_reader')
    os.makedirs(out, exist_ok=True)
    seeds = {
        'delivery_lot': table(1, 5, 2) + group_list(2, [3]) + group(3, 'Außen EG', 1, [40], 1)
        + lot(40, 'LotNo=1;LotName=EG-Aussen;DelDate=03-11-2025;ReleaseDate=;State=1000', [41]) + transitions(41),
        'delivery_lot_shared_list': table(1, 5, 2) + group_list(2, [3, 4]) + group(3, 'A', 1, [40], 1)
        + group(4, 'B', 2, [42], 1) + lot(40, 'LotNo=12a;"LotName=a;b"', [41]) + lot(42, 'DelDate=00-13-2025', [41])
        + transitions(41),
    }
    for name, raw in seeds.items():
        with open(os.path.join(out, name), 'wb') as f:
            f.write(raw)


if __name__ == '__main__':
    main()
