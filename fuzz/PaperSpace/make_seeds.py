"""Writes the hand-built seeds of paper_space: plans, views with their
references, frames, block views and site-axis references, laid out as the
tests build them. The house seed (a plan file with the sample's paper and
model plans) comes from houseseeds.py.

Usage: python3 fuzz/PaperSpace/make_seeds.py"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), '..'))
from seedblocks import cls, data, ref, d, i, s  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), '..', 'corpus', 'paper_space')


def u(*xs):
    return b''.join(struct.pack('<I', x) for x in xs)


def b(*xs):
    return b''.join(struct.pack('<B', 1 if x else 0) for x in xs)


def roots(ids):
    return ref(0, 0, -1, -1, -1, 0, ids)


def plan(oid, kind=0, children=()):
    out = cls(oid, 'PS_PLAN', 3, 1, 0)
    out += data(oid, 0x10000000, 3, 1, 0, i(kind, 1) + s('Grundriss') + d(0.0))
    out += data(oid, 0x10000003, 3, 1, 0, d(0.01))
    out += data(oid, 0x10000016, 3, 1, 0,
                i(1) + d(0.42, 0.297) + b(1, 0, 1) + d(0.012, 0.022, 0.012, 0.012) + i(1, 1))
    out += data(oid, 0x10000013, 3, 1, 0, s('automatisch'))
    out += data(oid, 0x10000001, 3, 1, 0, u(0x1000000))
    if children:
        out += ref(oid, 0x10000000, 1, 1, 0, 0x20000001, list(children))
    return out


def view(oid, refs, sig='PS_VIEW', level=3, key='~.Floor'):
    out = cls(oid, sig, level, 1, 0)
    out += data(oid, 0x10000001, 3, 1, 0, s(key) + u(0))
    out += data(oid, 0x10000003, 3, 1, 0,
                d(0.02, 0, 0.05, 0, 0.02, 0.04, 0, 0, 1) + i(0, 4) + d(0, 0, 14, 0, 14, 12, 0, 12) + d(0, 0, 1, 0))
    if refs:
        out += ref(oid, 0x10000000, 3, 1, 0, 0x20000001, refs)
    return out


def viewref(oid, obj, owner, sig='PS_VIEWREF', own=b''):
    out = cls(oid, sig, 1 if sig == 'PS_VIEWREF' else 2, 1, 0)
    if own:
        out += data(oid, 0x10000003, 2, 1, 0, own)
    out += ref(oid, 0x10000000, 1, 1, 0, 0x20000014, [obj])
    out += ref(oid, 0x10000000, 1, 1, 0, 0x20000011, [owner])
    return out


def frame(oid, rect=(0.02, 0.03, 0.4, 0.29), margin=0.005):
    return cls(oid, 'PS_FRAME', 3, 1, 0) + data(oid, 0x10000003, 3, 1, 0, d(*rect) + d(margin))


def target(oid):
    return cls(oid, 'wFrame', 3, 1, 0)


def write(name, body):
    with open(os.path.join(OUT, name), 'wb') as f:
        f.write(body)


def main():
    os.makedirs(OUT, exist_ok=True)
    write('plan', plan(10) + roots([10]))
    write('model_plan', plan(10, kind=1) + roots([10]))
    write('plan_with_view_and_frame',
          target(50) + target(51) + plan(10, children=[20, 40]) + view(20, [30, 31]) + viewref(30, 50, 20)
          + viewref(31, 51, 20) + frame(40) + roots([50, 51, 10]))
    # one reference named by two views, a reference to the view itself
    write('shared_and_self_references',
          target(50) + plan(10, children=[20, 21]) + view(20, [30, 32]) + view(21, [30]) + viewref(30, 50, 21)
          + viewref(32, 20, 20) + roots([50, 10]))
    write('block_view',
          target(50) + plan(10, children=[20]) + view(20, [30], sig='PS_BLOCKVIEW', level=4)
          + ref(20, 0x10000000, 4, 1, 0, 0x20000001, [33]) + viewref(30, 50, 20)
          + viewref(33, 50, 20, sig='PS_BLOCKVIEWREF', own=d(0.5, 2, 1.5)) + roots([50, 10]))
    write('site_axis_reference',
          target(50) + plan(10, children=[20]) + view(20, [34])
          + viewref(34, 50, 20, sig='PS_SITEAXIS_VIEWREF', own=d(0.25, 0.75)) + roots([50, 10]))
    write('damaged_sheet',
          cls(10, 'PS_PLAN', 3, 1, 0)
          + data(10, 0x10000016, 3, 1, 0,
                 i(1) + d(float('nan'), -1) + b(1, 1, 1) + d(-1, float('inf'), 0, 1e300) + i(7, 5))
          + frame(40, rect=(float('nan'), 0, 1, 1), margin=-3) + roots([10, 40]))


if __name__ == '__main__':
    main()
