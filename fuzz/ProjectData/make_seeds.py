#!/usr/bin/env python3
"""Writes the seed corpus of the project_data fuzz target: streams of the
project information, property and transition records built from the block
layout, including parts named twice, rings of lists and cut-off blocks."""
import os
import struct
import sys

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'corpus', 'project_data')
os.makedirs(out, exist_ok=True)

MAIN, PROPS = 0x10000000, 0x10000012
PARTS, ITEMS, OWNER = 0x2000001b, 0x20000001, 0x20000011


def block(btype, oid, tag, level, major, minor, payload):
    return struct.pack('<ii', btype, 25 + len(payload)) + struct.pack('<IIiiiBi', oid, tag, level, major, minor, 0, len(payload)) + payload


def s(text):
    b = text.encode('cp1252')
    return struct.pack('<i', len(b)) + b


def cls(oid, sig, minor=0):
    return block(0, oid, 0, 1, 1, minor, s(sig))


def data(oid, body, tag=MAIN, minor=0):
    return block(1, oid, tag, 1, 1, minor, struct.pack('<ii', 1, minor) + body)


def ref(oid, kind, ids, tag=MAIN, minor=0):
    return block(2, oid, tag, 1, 1, minor, struct.pack('<Iiii', kind, 1, minor, len(ids)) + b''.join(struct.pack('<I', i) for i in ids))


def roots(ids):
    return block(2, 0, 0, -1, -1, -1, struct.pack('<Iiii', 0, -1, -1, len(ids)) + b''.join(struct.pack('<I', i) for i in ids))


def info_fields(count):
    b = b''
    for i in range(count):
        b += struct.pack('<d', 40000.25 + i) if 7 <= i <= 10 else s('v%d' % i)
    return b


def party(oid, i):
    sig = 'ADDR' if i in (0, 1, 2, 6, 8) else 'CNTCT'
    return cls(oid, sig) + data(oid, b''.join(s('p%d-%d' % (i, k)) for k in range(5)))


def info(minor, fields, ids=range(10, 20)):
    body = cls(1, 'CPRJINFO', minor) + data(1, info_fields(fields), minor=minor)
    for n, oid in enumerate(ids):
        body += party(oid, n)
    body += cls(30, 'CPROPSET') + cls(31, 'CPROPERTY') + cls(32, 'CPROPERTY')
    body += data(31, s('Bauherr') + struct.pack('<i', 2) + s('Muster'))
    body += data(32, s('Anzahl') + struct.pack('<ii', 0, 12))
    body += ref(30, ITEMS, [32, 31])
    body += ref(1, PARTS, list(ids), minor=minor) + ref(1, PARTS, [30], tag=PROPS, minor=minor)
    return body + roots([1])


def transition(oid, kind, time, number, text, subject=None):
    body = cls(oid, 'GenTransition') + data(oid, s(kind) + struct.pack('<di', time, number) + s(text))
    if subject is not None:
        body += ref(oid, OWNER, [subject])
    return body


seeds = {
    'info-1.0.sym': info(0, 16),
    'info-1.1.sym': info(1, 18),
    'info-1.2.sym': info(2, 19),
    'info-last-missing.sym': info(1, 17),
    'info-five-parties.sym': info(2, 19, range(10, 15)),
    'info-shared-part.sym': (cls(1, 'CPRJINFO', 2) + cls(2, 'CPRJINFO', 2) + party(10, 0) + cls(30, 'CPROPSET') +
                             ref(1, PARTS, [10, 10]) + ref(2, PARTS, [10]) + ref(1, PARTS, [30], tag=PROPS) +
                             ref(2, PARTS, [30], tag=PROPS) + roots([1, 2])),
    'info-wrong-class.sym': (cls(1, 'CPRJINFO', 2) + party(10, 3) + ref(1, PARTS, [10]) + ref(1, ITEMS, [10])),
    'info-cut.sym': info(2, 19)[:-40],
    'lists.sym': (cls(1, 'ADDPROPS') + cls(2, 'PRJPROPS') + cls(3, 'ADDPROPS') + party(10, 0) + cls(11, 'CPROPERTY') +
                  ref(1, ITEMS, [2, 10]) + ref(2, ITEMS, [1, 11]) + ref(3, ITEMS, []) + data(3, b'') + roots([1, 3])),
    'property-values.sym': (cls(1, 'CPROPERTY') + data(1, s('x') + struct.pack('<ii', 7, 2) + struct.pack('<ii', 0, 1) +
                                                      struct.pack('<id', 1, 2.5)) +
                            cls(2, 'CPROPERTY') + data(2, s('nur Name')) + cls(3, 'CPROPERTY') + data(3, b'', tag=MAIN + 1)),
    'transitions.sym': (cls(1, 'TransitionList') + transition(2, '2', 3.0, 1, 'a', 5) + transition(3, '5', 1.0, 2, 'b') +
                        transition(4, '8', 2.0, 3, 'c', 1) + cls(5, 'TransitionList') +
                        ref(1, ITEMS, [2, 3, 4]) + ref(1, OWNER, [5]) + ref(5, ITEMS, [3, 1]) + ref(5, OWNER, [2]) +
                        roots([1, 5])),
    'transition-cut.sym': cls(1, 'GenTransition') + data(1, s('2') + struct.pack('<d', 1.0)),
}
for name, content in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(content)
