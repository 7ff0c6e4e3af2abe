"""Prints the sample house every way sy-print offers and checks every page.

The matrix: for each floor every template and layout that sy-print --list
offers for it, the layouts that take a scale fitted, at 1:50 and at 1:100
(a floor's multi-wall templates print every wall of the floor, each on its
own pages); the templates of a single wall once for the first wall, at the
same scales; each block of each floor as its block plan (drawn at the
block-plan options' scale, not the print's); each drawing folder of the
file. Each combination is printed once, two at a time, into a PDF file that
pagecheck reads back. Prints the matrix, and every fault with its file and
page; exits 1 when a print failed or a page has a fault.

usage: run_pagecheck.py BIN_DIR WORK_DIR [--jobs N] [--keep]"""

import concurrent.futures
import os
import queue
import re
import shutil
import subprocess
import sys

# the source folder stays clean: no byte code beside the scripts
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pagecheck  # noqa: E402

SCALES = ["", "1:50", "1:100"]

# The floor's templates of several walls print the walls their selection
# chooses; a fresh file selects none, and sy-print then gives no page.
WALL_SELECTIONS = {"Verlegepläne", "Schnittlisten"}

# Texts that stand on one another by design: the wall numbers of the plan
# strip stand where the walls store them, and in the plan of W8 the
# numbers of W3 and W4 were stored on the same spot.
ALLOWED_OVERLAPS = {
    "W8": {("W3", "W4")},
}


def run(command):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return result.returncode, result.stdout.decode("utf-8", "replace")


def objects(bin_dir, house):
    """The floors and walls of the file, in file order."""
    code, out = run([os.path.join(bin_dir, "sy-modeldump"), house])
    if code != 0:
        raise SystemExit("sy-modeldump failed:\n" + out)
    floors = re.findall(r"^\s*TFloor\b.*\bident=(\S+)", out, re.M)
    walls = re.findall(r"^\s*TWall\b.*\bident=(\S+)", out, re.M)
    return floors, walls


def offers(bin_dir, house, ident):
    """sy-print --list of the object: [(template, layout, scaled)], blocks, folders."""
    code, out = run([os.path.join(bin_dir, "sy-print"), house, "--object", ident, "--list"])
    if code != 0:
        raise SystemExit("sy-print --list %s failed:\n%s" % (ident, out))
    layouts, blocks, folders = [], [], []
    template = None
    for line in out.splitlines():
        if line.startswith("template: "):
            template = line[10:]
        elif line.startswith("layout: "):
            name, _, flag = line[8:].partition("\t")
            layouts.append((template, name, flag == "scaled"))
        elif line.startswith("block: "):
            blocks.append(line[7:])
        elif line.startswith("folder: "):
            folders.append(line[8:])
    return layouts, blocks, folders


def matrix(bin_dir, house):
    """The prints: (name, sy-print arguments)."""
    floors, walls = objects(bin_dir, house)
    prints = []
    folders = []

    def add(ident, template, layout, scaled, block=None):
        for scale in (SCALES if scaled else [""]):
            args = ["--object", ident, "--template", template, "--layout", layout]
            if template in WALL_SELECTIONS:
                args += ["--walls", "all"]
            name = "%s | %s | %s" % (ident, template, layout)
            if block is not None:
                args += ["--block", block]
                name += " | " + block
            if scale:
                args += ["--scale", scale]
                name += " | " + scale
            else:
                name += " | angepasst"
            prints.append((name, args))

    for floor in floors:
        layouts, blocks, folders = offers(bin_dir, house, floor)
        for template, layout, scaled in layouts:
            add(floor, template, layout, scaled)
        for block in blocks:
            add(floor, "Blockgrundrisse", "Standardlayout", False, block)
    if walls:
        layouts, _, _ = offers(bin_dir, house, walls[0])
        for template, layout, scaled in layouts:
            add(walls[0], template, layout, scaled)
    for folder in folders:
        prints.append((folder, ["--folder", folder]))
    # a list that lost its floors, walls, blocks or folders would check nothing
    kinds = {"Geschosse": floors, "Wände": walls, "Mappen": folders,
             "Blöcke": [a for _, a in prints if "--block" in a]}
    missing = [k for k, v in kinds.items() if not v]
    if missing:
        raise SystemExit("keine %s im Druckangebot" % ", ".join(missing))
    return prints


def print_one(bin_dir, houses, work, index, name, args):
    # the program opens a plan file for itself alone: each print its own copy
    house = houses.get()
    try:
        pdf = os.path.join(work, "print%03d.pdf" % index)
        code, out = run([os.path.join(bin_dir, "sy-print"), house] + args + ["--pdf", pdf])
    finally:
        houses.put(house)
    if code == 0 and out.strip() == "pages: 0":
        return name, pdf, 0, []
    if code != 0 or not os.path.exists(pdf):
        return name, pdf, None, ["Druck fehlgeschlagen: " + out.strip()]
    faults = []
    pages = pagecheck.check_file(pdf, ALLOWED_OVERLAPS)
    for number, page_faults in pages.items():
        faults += ["Seite %d: %s" % (number, f) for f in page_faults]
    return name, pdf, len(pages), faults


def main(argv):
    jobs = 2
    keep = "--keep" in argv
    args = [a for a in argv if a != "--keep"]
    if "--jobs" in args:
        at = args.index("--jobs")
        jobs = int(args[at + 1])
        del args[at:at + 2]
    if len(args) != 2:
        print(__doc__)
        return 2
    bin_dir, work = args
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    house = os.path.join(work, "house.SYV")
    code, out = run([os.path.join(bin_dir, "sy-makesample"), "house", "--viewer", house])
    if code != 0:
        print("sy-makesample failed:\n" + out)
        return 1
    prints = matrix(bin_dir, house)
    houses = queue.Queue()
    for i in range(jobs):
        copy = os.path.join(work, "house%d.SYV" % i)
        shutil.copyfile(house, copy)
        houses.put(copy)
    total_pages = failed_pages = 0
    failures = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = [pool.submit(print_one, bin_dir, houses, work, i, name, a) for i, (name, a) in enumerate(prints)]
        for future in futures:
            name, pdf, pages, faults = future.result()
            bad = len({f.split(":")[0] for f in faults if f.startswith("Seite ")})
            total_pages += pages or 0
            failed_pages += bad
            failures += 1 if faults else 0
            print("%-70s %3s Seiten, %3d fehlerhaft  %s" % (name, pages if pages is not None else "-", bad,
                                                          os.path.basename(pdf)))
            for f in faults:
                print("    " + f)
    print("%d Drucke, %d Seiten geprüft, %d Seiten fehlerhaft, %d Drucke mit Fehlern" % (
        len(prints), total_pages, failed_pages, failures))
    if total_pages == 0:
        print("keine Seite gedruckt")
        return 1
    if not keep and failures == 0:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
