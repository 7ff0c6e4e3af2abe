"""The block layout of a plan-file stream, for the scripts that write fuzz
seeds by hand: class, data and reference blocks, strings in cp1252, and
little-endian doubles and integers."""
import struct


def block(btype, oid, tag, level, major, minor, payload):
    return struct.pack('<ii', btype, 25 + len(payload)) + struct.pack('<IIiiiBi', oid, tag, level, major, minor, 0, len(payload)) + payload


def s(text):
    b = text.encode('cp1252')
    return struct.pack('<i', len(b)) + b


def cls(oid, sig, level, major, minor):
    return block(0, oid, 0, level, major, minor, s(sig))


def data(oid, tag, level, major, minor, body):
    return block(1, oid, tag, level, major, minor, struct.pack('<ii', major, minor) + body)


def ref(oid, tag, level, major, minor, kind, ids):
    return block(2, oid, tag, level, major, minor, struct.pack('<Iiii', kind, major, minor, len(ids)) + b''.join(struct.pack('<I', i) for i in ids))


def d(*xs):
    return b''.join(struct.pack('<d', x) for x in xs)


def i(*xs):
    return b''.join(struct.pack('<i', x) for x in xs)
