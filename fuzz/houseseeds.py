"""Writes the house seeds of the plan-file, 3D-scene, paper-space and
clipboard fuzz targets from the sample generator's house (its paper plans,
its clipboard store beside the model), so that they carry the block versions
of today's writers. The house's brick fill (thousands of bricks) would make every run
slow; it is thinned to the first two bricks of every layer, and what is
dropped leaves every reference list. Everything else of the house stays as
written: walls, openings, lintels, joints, calculated values, the viewer
file's extra records.

Usage: python3 fuzz/houseseeds.py BUILD_BIN_DIR"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

KEEP = 2
HERE = os.path.dirname(os.path.abspath(__file__))


def blocks(raw):
    pos = 0
    while pos < len(raw):
        btype, size = struct.unpack_from('<ii', raw, pos)
        oid, tag, level, major, minor, flag, plen = struct.unpack_from('<IIiiiBi', raw, pos + 8)
        yield dict(type=btype, oid=oid, tag=tag, level=level, major=major, minor=minor, flag=flag,
                   payload=raw[pos + 33:pos + 33 + plen])
        pos += 8 + size


def pack(b):
    return (struct.pack('<ii', b['type'], 25 + len(b['payload'])) +
            struct.pack('<IIiiiBi', b['oid'], b['tag'], b['level'], b['major'], b['minor'], b['flag'],
                        len(b['payload'])) + b['payload'])


def ref_ids(payload):
    kind, major, minor, count = struct.unpack_from('<Iiii', payload, 0)
    return list(struct.unpack_from('<%dI' % count, payload, 16))


def thin(raw):
    bl = list(blocks(raw))
    sig, refs = {}, {}
    for b in bl:
        if b['type'] == 0:
            n, = struct.unpack_from('<i', b['payload'], 0)
            sig[b['oid']] = b['payload'][4:4 + n].decode('cp1252')
        elif b['type'] == 2:
            refs.setdefault(b['oid'], []).extend(ref_ids(b['payload']))
    bricks = {o for o, s in sig.items()
              if s == 'SGM_SEGMENT' and any(sig.get(r) == 'SGM_BRICK' for r in refs.get(o, []))}
    drop = set()
    for owner, ids in refs.items():
        if owner not in bricks:
            drop.update([i for i in ids if i in bricks][KEEP:])
    for segment in list(drop):
        drop.update(r for r in refs.get(segment, []) if sig.get(r) in ('SGM_BRICK', 'SGM_CHANGEABLESTATE'))
    out = []
    for b in bl:
        if b['oid'] in drop:
            continue
        if b['type'] == 2:
            kind, major, minor, count = struct.unpack_from('<Iiii', b['payload'], 0)
            ids = ref_ids(b['payload'])
            kept = [i for i in ids if i not in drop]
            if len(kept) != len(ids):
                b = dict(b, payload=struct.pack('<Iiii', kind, major, minor, len(kept)) +
                         b''.join(struct.pack('<I', i) for i in kept) + b['payload'][16 + 4 * count:])
        out.append(pack(b))
    return b''.join(out)


def main():
    bin_dir = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        for name, args in (('sym', []), ('syv', ['--viewer'])):
            path = os.path.join(tmp, 'house.' + name)
            subprocess.run([os.path.join(bin_dir, 'sy-makesample'), 'house'] + args + [path], check=True)
            data = open(path, 'rb').read()
            assert data[:2] == b'ZL', 'the sample is written in the compressed container'
            raw = thin(zlib.decompress(data[6:]))
            packed = b'ZL' + struct.pack('<I', len(raw)) + zlib.compress(raw, 9)
            # house-sized seeds fuzz in a target of their own: in plan_file's
            # corpus they set its length limit, and every mutant was house-sized
            for target, suffix, content in (('plan_file_house', '_raw', raw), ('plan_file_house', '_zl', packed)):
                with open(os.path.join(HERE, 'corpus', target, 'house_' + name + suffix), 'wb') as f:
                    f.write(content)
            if name == 'sym':
                for target in ('scene_builder', 'paper_space', 'clipboard_reader'):
                    with open(os.path.join(HERE, 'corpus', target, 'house'), 'wb') as f:
                        f.write(raw)


if __name__ == '__main__':
    main()
