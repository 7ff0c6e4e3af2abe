"""Writes the small seeds of the plan-file fuzz targets (plan_file,
scene_builder, paper_space, relations_reader, clipboard_reader, print_plans)
from the sample generator's scaled sample: one wall with its window and
lintel, two walls joined at a corner, a corner with a block over it, and a
corner laid with a few bricks. Each is a block stream of a few kB; the
house seeds (houseseeds.py) are a hundred times larger, so that a fuzzer
starting from them alone tried a few inputs a second. plan_file also gets
each seed in the compressed container.

Usage: python3 fuzz/smallseeds.py BUILD_BIN_DIR"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
# Each seed goes to the targets that do something with what it holds: the
# joint to the relations, the block to block views and block plans, the
# bricks to the 3D scene and the cut lists.
SEEDS = (
    ('small_wall', ['--walls', '1'], ('plan_file', 'scene_builder', 'paper_space', 'clipboard_reader')),
    ('small_corner', ['--walls', '2'], ('plan_file', 'scene_builder', 'relations_reader', 'print_plans')),
    ('small_block', ['--walls', '2', '--blocks', '1'], ('plan_file', 'paper_space', 'relations_reader',
                                                        'print_plans')),
    ('small_bricks', ['--walls', '2', '--bricks-per-wall', '2'], ('plan_file', 'scene_builder', 'print_plans')),
)


def main():
    bin_dir = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        for name, args, targets in SEEDS:
            path = os.path.join(tmp, name + '.sym')
            subprocess.run([os.path.join(bin_dir, 'sy-makesample'), 'scaled'] + args + [path], check=True)
            data = open(path, 'rb').read()
            assert data[:2] == b'ZL', 'the sample is written in the compressed container'
            raw = zlib.decompress(data[6:])
            packed = b'ZL' + struct.pack('<I', len(raw)) + zlib.compress(raw, 9)
            for target in targets:
                with open(os.path.join(HERE, 'corpus', target, name), 'wb') as f:
                    f.write(raw)
            with open(os.path.join(HERE, 'corpus', 'plan_file', name + '_zl'), 'wb') as f:
                f.write(packed)
            print(name, len(raw), 'bytes,', len(packed), 'packed')


if __name__ == '__main__':
    main()
