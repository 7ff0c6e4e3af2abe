#!/usr/bin/env python3
"""Writes the seed corpus of the joints reader: block streams built from the
record layouts (a brick with element joints, brick joints, a load attribute
and a cut position; older joint records). Run from the repository root."""
import os
import struct

OUT = os.path.join("fuzz", "corpus", "joints_reader")


class B:
    def __init__(self):
        self.v = bytearray()

    def i32(self, x):
        self.v += struct.pack("<i", x)
        return self

    def u32(self, x):
        self.v += struct.pack("<I", x)
        return self

    def u8(self, x):
        self.v += struct.pack("<B", x)
        return self

    def f64(self, x):
        self.v += struct.pack("<d", x)
        return self

    def s(self, t):
        d = t.encode("cp1252")
        self.i32(len(d))
        self.v += d
        return self

    def raw(self, b):
        self.v += b.v
        return self

    def block(self, typ, oid, tag, level, major, minor, payload):
        self.i32(typ).i32(25 + len(payload.v))
        self.u32(oid).u32(tag).i32(level).i32(major).i32(minor).u8(0).i32(len(payload.v))
        return self.raw(payload)

    def cls(self, oid, level, major, minor, sig):
        return self.block(0, oid, 0, level, major, minor, B().s(sig))

    def data(self, oid, tag, level, major, minor, d):
        return self.block(1, oid, tag, level, major, minor, B().i32(major).i32(minor).raw(d))

    def ref(self, oid, tag, level, major, minor, kind, ids):
        p = B().u32(kind).i32(major).i32(minor).i32(len(ids))
        for i in ids:
            p.u32(i)
        return self.block(2, oid, tag, level, major, minor, p)


def solid():
    b = B().i32(3).f64(0.24).f64(0)
    b.i32(0).i32(4)
    for x, y in ((0, 0), (0.5, 0), (0.5, 0.25), (0, 0.25)):
        b.f64(x).f64(y)
    return b.u8(0).u8(0).f64(0).f64(0)


def line(x1, y1, x2, y2):
    return B().f64(x1).f64(y1).f64(x2).f64(y2)


def brick(b, oid, segment, attributes, old_joint=0):
    b.cls(oid, 5, 1, 0, "SGM_BRICK")
    b.data(oid, 0x10000001, 1, 1, 0, B().u8(0))
    b.ref(oid, 0x10000000, 1, 1, 0, 0x20000011, [segment])
    b.data(oid, 0x10000003, 2, 1, 1, solid())
    b.data(oid, 0x10000002, 2, 1, 1, B().i32(1).i32(0))
    b.data(oid, 0x10000003, 3, 1, 0, B().i32(0))
    b.data(oid, 0x10000007, 3, 1, 0, B().s("KS").s("NF").s(""))
    b.data(oid, 0x10000000, 4, 1, 0, B().s("P1").i32(0x101).s(""))
    for a in attributes:
        b.ref(oid, 0x10000012, 5, 1, 0, 0x20000001, [a])
    b.data(oid, 0x10000001, 5, 1, 0, B().u8(1))
    b.data(oid, 0x10000000, 5, 1, 0, B().u8(0))
    b.ref(oid, 0x10000009, 5, 1, 0, 0x20000000, [0])
    if old_joint:
        b.ref(oid, 0x10000022, 5, 1, 0, 0x20000000, [old_joint])


def segment(b, oid, role):
    b.cls(oid, 3, 2, 0, "SGM_SEGMENT")
    b.ref(oid, 0x10000000, 3, 2, 0, 0x20000013, [role])
    b.ref(oid, 0x10000000, 3, 2, 0, 0x20000020, [0])
    b.data(oid, 0x10000013, 3, 2, 0, B().s("Standard"))
    b.data(oid, 0x10000000, 3, 2, 0, B().u8(0))


def attrib_base(b, oid, sig, attrib_id, owner):
    b.cls(oid, 2, 1, 0, sig)
    b.data(oid, 0x10000000, 1, 1, 0, B().u32(attrib_id))
    b.ref(oid, 0x10000000, 1, 1, 0, 0x20000011, [owner])


def wall_with_attributes():
    b = B()
    segment(b, 10, 11)
    brick(b, 11, 10, [20, 21, 22, 23])
    attrib_base(b, 20, "SGM_ELEMENTJOINTS", 10001, 11)
    pair = B().u32(2).u8(1).i32(3).f64(0.02).i32(0).u8(1).i32(1).f64(0.01).u8(1).i32(2).f64(0.01)
    pair.u8(1).i32(4).f64(0.02).i32(1).u8(1).i32(2).f64(0.01).u8(0)
    b.data(20, 0x10000000, 2, 1, 0, pair)
    b.data(20, 0x10000001, 2, 1, 0, B().i32(3))
    edges = B().i32(1).raw(line(0, 0.25, 0, 0)).i32(1).raw(line(0.5, 0, 0.5, 0.25))
    b.data(20, 0x10000003, 2, 1, 0, edges)
    attrib_base(b, 21, "SGM_BRICKJOINTS", 10000, 11)
    b.data(21, 0x10000000, 2, 1, 0, B().i32(0x20000001).f64(0.01))
    b.data(21, 0x10000001, 2, 1, 0, B().i32(1))
    b.data(21, 0x10000022, 2, 1, 0, B().i32(1).i32(1).raw(line(0, 0.25, 0, 0)).u32(0x10000012))
    attrib_base(b, 22, "SGM_BRICKLOADATTRIB", 100000, 11)
    b.data(22, 0x10000000, 2, 1, 0, B().u8(0))
    b.data(22, 0x10000001, 2, 1, 0, B().s("Konsole"))
    attrib_base(b, 23, "SGM_BRICKCUTPOSITION", 7, 11)
    b.data(23, 0x10000002, 2, 1, 0, B().f64(1.0))
    shape = B().f64(-0.1).f64(0).i32(0).i32(4)
    for x, y in ((-0.1, 0), (0.4, 0), (0.4, 0.25), (-0.1, 0.25)):
        shape.f64(x).f64(y)
    b.data(23, 0x10000003, 2, 1, 0, shape)
    return b


def old_joint():
    b = B()
    segment(b, 10, 11)
    brick(b, 11, 10, [], old_joint=30)
    b.cls(30, 1, 1, 1, "ChgBrickJoint")
    b.data(30, 0x10000002, 1, 1, 1, B().i32(1).i32(2))
    b.data(30, 0x10000022, 1, 1, 1, B().i32(0x20000002).i32(0x10000001).i32(0x10000004))
    b.cls(31, 1, 1, 0, "LckBrickJoint")
    b.data(31, 0x10000022, 1, 1, 0, B().i32(0x20000001))
    return b


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, b in (("wall_attributes", wall_with_attributes()), ("old_joint", old_joint())):
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(bytes(b.v))


if __name__ == "__main__":
    main()
