#!/usr/bin/env python3
"""Writes the seed corpus of the segments_reader fuzz target from the record
layout: segments with their states, roles of the opening kind in every minor
version, segment pairs 1.0 and 1.1, a state named by two segments, a segment
naming an object of the wrong class, and cut-off blocks."""
import os
import struct
import sys

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'corpus', 'segments_reader')
os.makedirs(out, exist_ok=True)
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
from seedblocks import block, s, cls, data, ref, d, i  # noqa: E402


def b8(*xs):
    return bytes(xs)


def segment(oid, role=0, state=0, flag_tag=0x10000000):
    b = cls(oid, 'SGM_SEGMENT', 3, 2, 0)
    b += ref(oid, 0x10000000, 3, 2, 0, 0x20000013, [role])
    b += ref(oid, 0x10000000, 3, 2, 0, 0x20000020, [state])
    b += data(oid, 0x10000013, 3, 2, 0, s('Rohbau'))
    b += data(oid, flag_tag, 3, 2, 0, b8(0))
    return b


def state(oid, seg, sig='SGM_LOCKEDSTATE'):
    return cls(oid, sig, 1, 1, 0) + ref(oid, 0x10000000, 1, 1, 0, 0x20000011, [seg])


def dims(layout=3, prefix=True):
    body = (b8(1) if prefix else b'') + i(layout) + s('V') + s('H') + i(-1, 1)
    if layout > 1:
        body += b8(1, 1)
    if layout > 2:
        body += b8(0, 1)
    return body


def solid_level(oid):
    # the solid level as the solid reader takes it; the rest of the role is
    # the opening's own level
    return b''


def opening(oid, seg, minor=4, bearing=0, owner=0):
    L = 3
    b = cls(oid, 'SGM_OPENING', L, 1, minor)
    b += data(oid, 0x10000001, 1, 1, 0, dims())
    b += ref(oid, 0x10000000, 1, 1, 0, 0x20000011, [seg])
    b += solid_level(oid)
    b += data(oid, 0x10000000, L, 1, minor, b8(1) + i(4))
    b += data(oid, 0x10000012, L, 1, minor, s('Fenster') + i(1, 2))
    b += data(oid, 0x10000021, L, 1, minor, b8(0, 1))
    b += ref(oid, 0x10000001, L, 1, minor, 0x20000014, [bearing])
    b += data(oid, 0x10000002, L, 1, minor, b8(1))
    b += data(oid, 0x10000013, L, 1, minor, i(7))
    b += data(oid, 0x10000003, L, 1, minor, d(0.05, 0.02) + i(1))
    b += data(oid, 0x10000001, L, 1, minor, dims(prefix=False))
    b += ref(oid, 0x10000001, L, 1, minor, 0x20000015, [owner])
    return b


def pair(oid, minor=1, kind=True):
    body = struct.pack('<I', 4711) + (b8(1 if kind else 0) if minor >= 1 else b'')
    return cls(oid, 'SEGMENT_PAIR', 1, 1, minor) + data(oid, 0x10000022, 1, 1, minor, body)


seeds = {
    'segment_locked': segment(10, state=12) + state(12, 10),
    'segment_changeable_old_flag': segment(10, state=12, flag_tag=0x10000003) + state(12, 10, 'SGM_CHANGEABLESTATE'),
    'state_named_twice': segment(10, state=12) + segment(11, state=12) + state(12, 10),
    'state_of_wrong_class': segment(10, state=13) + pair(13),
    'segment_names_itself': segment(10, role=10, state=10),
    'pairs': pair(20, 1) + pair(21, 0),
    'cut_off': (segment(10, state=12) + state(12, 10))[:-7],
}
for minor in range(5):
    seeds['opening_minor_%d' % minor] = segment(10, role=11, state=12) + opening(11, 10, minor, bearing=30, owner=40) + \
        state(12, 10) + segment(30, state=31) + state(31, 30)
seeds['opening_named_twice'] = segment(10, role=11) + segment(20, role=11) + opening(11, 10)
seeds['opening_bearing_self'] = segment(10, role=11) + opening(11, 10, bearing=10, owner=10)

for name, payload in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(payload)
