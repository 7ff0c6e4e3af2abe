"""Prints the samples (the house and the toothed sample) every way sy-print
offers and checks every page.

The matrix, for each sample: for each floor every template and layout that sy-print --list
offers for it, the layouts that take a scale fitted, at 1:50 and at 1:100
(a floor's multi-wall templates print every wall of the floor, each on its
own pages); the templates of a single wall once for the first wall, at the
same scales; each block of each floor as its block plan (drawn at the
block-plan options' scale, not the print's); each drawing folder of the
file. The wall plans (a wall's, a floor's) once more upright, fitted: each
wall on one page with its material table whole; and the first floor's cover
upright. Each combination is printed once, two at a time, into a PDF file that
pagecheck reads back, with what the pages must hold: the model's figures
as sy-modeldump and sy-reportdump (Quantities.xml) give them, and the scale
the print asked for. A print must give a page, or fail saying why. Prints
the matrix, and every fault with its file and page; exits 1 when a print
failed or a page has a fault.

usage: run_pagecheck.py BIN_DIR WORK_DIR [--jobs N] [--keep]"""

import concurrent.futures
import os
import queue
import re
import shutil
import subprocess
import sys
import tempfile

# the source folder stays clean: no byte code beside the scripts
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pagecheck  # noqa: E402

SCALES = ["", "1:50", "1:100"]
SAMPLES = ["house", "toothed"]

# The floor's templates of several walls print the walls their selection
# chooses; a fresh file selects none, and sy-print then gives no page.
WALL_SELECTIONS = {"Verlegepläne", "Schnittlisten"}

# The wall plans, printed upright as well: the material table beside the
# title block has the least room there; a wall's cut list, whose drawings
# must take the room of their cells either way (CUT_LIST); and the cover,
# the same for every floor, of the first.
UPRIGHT = {"Verlegeplan", "Verlegepläne", "Schnittsteinliste"}
UPRIGHT_ONCE = {"Deckblatt"}

# Texts that may stand on one another, by wall plan: none. The wall numbers
# of a plan strip stand where the walls store them, and the samples store
# them apart (in the plan of W8, the numbers of W3 and W4 at the inner corner
# of the L).
ALLOWED_OVERLAPS = {}


# Words a line may still cross, by sample: [(a text the page holds, or None
# for every page; the word)]. The toothed sample prints clear. In the house
# these are left, each for its reason:
ALLOWED_STRUCK = {
    "house": [
        # a wall's number in the floor plans and block plans where the outer
        # walls' block passes: the block's band runs half a metre either side
        # of the outer walls' axes, and the number of an outer wall across the
        # sheet (W22, W24, W26) reaches from the axis over the band's inner
        # outline wherever along the wall it stands; W2's, by the corner it
        # shares with W1, is met as well by the leader joining the two numbers
        (None, r"W2|W2[246]"),
        # a wall's number in a wall plan's section strip where the walls
        # about it leave no room clear of their lines within the steps the
        # number takes (W11's number on its reference's box, narrower than
        # the number, between wall lines; W2's at the end of its section by
        # the strip's edge; the others alike); the numbers wider than their
        # 175 mm stub elsewhere now move clear
        ("Verlegeplan", r"W([235]|11|27|31)"),
        # a mitre piece narrower than its label reaches over the piece's
        # edges; a slot's label is wider than the slot it names
        ("Verlegeplan", r"E[12]|G[13467]"),
        # a whole brick's figure in the elevation of W21 and its neighbours:
        # the dotted edges of the walls joining behind and the expansion
        # joint run through the courses, and the figure, as wide as its
        # brick, has no place beside them; and an opening's number ("12") on
        # the top line of its dimension
        ("Verlegeplan", r"250|12"),
    ],
}

# Prints whose drawing fits its sheet at the scale: the floor plans at 1:100
# take the room beside and above the title block.
FITS = {("house", "EG", "Standard Grundrissdruck", "1:100"), ("house", "OG", "Standard Grundrissdruck", "1:100"),
        ("toothed", "EG", "Standard Grundrissdruck", "1:100")}
TOO_LARGE = "Beim gewählten Maßstab passt die Darstellung nicht in den Druckbereich!"

# A cut list across the sheet draws its bricks no smaller than this share
# of the same list upright: the cells across are wide and low, and the
# drawings take that room, not a strip of it.
CUT_LIST = "Schnittsteinliste"
CUT_LIST_SHARE = 0.75


def run(command, errors=None):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if errors is not None:
        errors.append(result.stderr.decode("utf-8", "replace"))
    return result.returncode, result.stdout.decode("utf-8", "replace")


def objects(bin_dir, house):
    """The floors and walls of the file, in file order, and the floors that
    hold walls."""
    code, out = run([os.path.join(bin_dir, "sy-modeldump"), house])
    if code != 0:
        raise SystemExit("sy-modeldump failed:\n" + out)
    floors = re.findall(r"^\s*TFloor\b.*\bident=(\S+)", out, re.M)
    walls = re.findall(r"^\s*TWall\b.*\bident=(\S+)", out, re.M)
    with_walls = []
    floor = None
    for line in out.splitlines():
        m = re.match(r"^\s*TFloor\b.*\bident=(\S+)", line)
        if m:
            floor = m.group(1)
        elif floor and re.match(r"^\s*TWall\b", line) and floor not in with_walls:
            with_walls.append(floor)
    return floors, walls, with_walls


def quantities(bin_dir, house, floors):
    """What the model counts: {wall: {material or part label: quantity}} of
    every floor's walls, the walls of the site as the cover counts them, and
    the gross area of the site's bricks each wall counted as often:
    {thickness: (area, bricks)}."""
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "Quantities.xml")
    result, walls, counted = {}, None, {}
    for floor in floors:
        code, out = run([os.path.join(bin_dir, "sy-reportdump"), script, house, "--floor", floor])
        if code != 0:
            raise SystemExit("sy-reportdump %s failed:\n%s" % (floor, out))
        table = None
        for line in out.splitlines():
            if line.startswith("reporttable "):
                table = line.split()[1]
            elif line.startswith("  ") and not line.startswith("  rows="):
                cells = line[2:].split("|")
                if table == "tQuantities" and len(cells) == 3:
                    result.setdefault(cells[0], {})[cells[1]] = float(cells[2])
                elif table == "tWalls" and len(cells) == 1:
                    walls = int(cells[0])
                elif table == "tCounted" and len(cells) == 3:
                    counted[cells[0]] = (float(cells[1]), int(cells[2]))
    return result, walls, counted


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


def site_total(bin_dir, house, floor):
    """The rows of the site's own overview total (the floor's "Übersicht"
    walks the whole site), None where it has one table and no total."""
    with tempfile.TemporaryDirectory() as work:
        pdf = os.path.join(work, "overview.pdf")
        errors = []
        code, out = run([os.path.join(bin_dir, "sy-print"), house, "--object", floor, "--template", "Übersicht",
                         "--layout", "Standard Übersicht", "--pdf", pdf], errors)
        if code != 0:
            raise SystemExit("%s: Übersicht von %s nicht gedruckt: %s" % (house, floor, out))
        doc = pagecheck.fitz.open(pdf)
        tables = [t for page in doc for t in pagecheck.overview_tables(pagecheck.Page(page))
                  if t["title"] is not None]
    if len(tables) < 2:
        return None
    return [tuple(r) for r in tables[-1]["rows"]]


def matrix(bin_dir, house, sample):
    """The prints: (name, sy-print arguments, what the pages must hold)."""
    floors, walls, with_walls = objects(bin_dir, house)
    materials, site_walls, counted = quantities(bin_dir, house, floors)
    common = {"floors": len(floors), "walls": site_walls, "materials": materials, "counted": counted,
              "struck": ALLOWED_STRUCK.get(sample, ())}
    prints = []
    folders = []
    floor_blocks = {}
    upright_done = set()

    def add(ident, template, layout, scaled, block=None):
        for scale in (SCALES if scaled else [""]):
            # a block plan has the block plans' own layout: none is named
            args = ["--object", ident, "--template", template] + (["--layout", layout] if layout else [])
            if template in WALL_SELECTIONS:
                args += ["--walls", "all"]
            name = " | ".join(part for part in (sample, ident, template, layout) if part)
            expect = dict(common)
            if template == "Übersicht":
                expect["overview"] = with_walls
            if block is not None:
                args += ["--block", block]
                name += " | " + block
            if scale:
                args += ["--scale", scale]
                name += " | " + scale
                expect["scale"] = scale.replace(":", " : ")
                expect["fits"] = (sample, ident, template, scale) in FITS
            else:
                name += " | angepasst"
            prints.append((name, args, expect))
        once = template in UPRIGHT_ONCE and template not in upright_done
        if (template in UPRIGHT or once) and block is None:
            upright_done.add(template)
            name = "%s | %s | %s | %s | angepasst | hochkant" % (sample, ident, template, layout)
            upright = ["--object", ident, "--template", template, "--layout", layout, "--orientation", "portrait"]
            if template in WALL_SELECTIONS:
                upright += ["--walls", "all"]
            prints.append((name, upright, dict(common, upright=True)))

    for floor in floors:
        layouts, blocks, folders = offers(bin_dir, house, floor)
        floor_blocks[floor] = blocks
        for template, layout, scaled in layouts:
            add(floor, template, layout, scaled)
        for block in blocks:
            add(floor, "Blockgrundrisse", "", False, block)
    if walls:
        layouts, _, _ = offers(bin_dir, house, walls[0])
        for template, layout, scaled in layouts:
            add(walls[0], template, layout, scaled)
    total = site_total(bin_dir, house, floors[0]) if folders and floors else None
    for folder in folders:
        # the folder's overview counts a floor's walls in its own table or in
        # the tables of its blocks, and in its total once, as the site's own
        expect = dict(common, overview=[[f] + floor_blocks.get(f, []) for f in with_walls], total=total)
        prints.append(("%s | %s" % (sample, folder), ["--folder", folder], expect))
    # a list that lost its floors, walls or folders would check nothing
    kinds = {"Geschosse": floors, "Wände": walls, "Mappen": folders}
    missing = [k for k, v in kinds.items() if not v]
    if missing:
        raise SystemExit("%s: keine %s im Druckangebot" % (sample, ", ".join(missing)))
    return prints, any("--block" in a for _, a, _ in prints)


def print_faults(code, out, pages, err=""):
    """The faults of a print by what sy-print answered: it gives a page, or
    fails saying why in a sentence on standard error; either way a print the
    tool offered that gives no page is a fault."""
    if code == 0 and pages > 0:
        return []
    if code == 0:
        return ["keine Seite gedruckt, ohne Meldung (%s)" % out.strip()]
    reasons = [line.strip() for line in err.splitlines() if line.strip()]
    if not reasons:
        return ["Druck fehlgeschlagen ohne Meldung (Code %d)" % code]
    return ["Druck fehlgeschlagen: " + reasons[-1]]


def upright_faults(pdf):
    """An upright wall plan: every sheet upright, each wall on one page."""
    doc = pagecheck.fitz.open(pdf)
    faults = ["Seite %d quer" % (p.number + 1) for p in doc if p.rect.width > p.rect.height]
    walls = {}
    for page in doc:
        titles = [m.group(1) for m in (re.fullmatch(r"Wand (\S+)", i.text)
                                       for i in pagecheck.text_items(pagecheck.Page(page)) if not i.clipped) if m]
        if titles:
            walls.setdefault(titles[0], []).append(page.number + 1)
    return faults + ["Wand %s auf den Seiten %s" % (w, ", ".join(map(str, n))) for w, n in walls.items() if len(n) > 1]


def orientation_faults(results):
    """The cut lists printed across against the same lists upright:
    results [(name, pdf)]; a fault where the figures of the drawings across
    are smaller than CUT_LIST_SHARE of those upright."""
    faults = []
    across = {n[:-len(" | angepasst")]: pdf for n, pdf in results
              if (" | %s | " % CUT_LIST) in n and n.endswith(" | angepasst")}
    for n, pdf in results:
        if (" | %s | " % CUT_LIST) not in n or not n.endswith(" | angepasst | hochkant"):
            continue
        key = n[:-len(" | angepasst | hochkant")]
        if key not in across:
            continue
        upright, wide = pagecheck.figure_size(pdf), pagecheck.figure_size(across[key])
        if upright and wide is not None and wide < CUT_LIST_SHARE * upright:
            faults.append("%s: quer Maßzahlen %.1f pt, hochkant %.1f pt" % (key, wide, upright))
    return faults


def print_one(bin_dir, houses, work, index, name, args, expect):
    # the program opens a plan file for itself alone: each print its own copy
    house = houses.get()
    try:
        pdf = os.path.join(work, "print%03d.pdf" % index)
        errors = []
        code, out = run([os.path.join(bin_dir, "sy-print"), house] + args + ["--pdf", pdf], errors)
    finally:
        houses.put(house)
    m = re.search(r"^pages: (\d+)$", out, re.M)
    told = int(m.group(1)) if m else 0
    faults = print_faults(code, out, told, errors[0])
    if expect.get("fits") and TOO_LARGE in errors[0]:
        faults.append("passt nicht auf das Blatt, das Platz hat: " + TOO_LARGE)
    if faults or not os.path.exists(pdf):
        return name, pdf, None if code else 0, faults or ["keine PDF-Datei"]
    pages = pagecheck.check_file(pdf, ALLOWED_OVERLAPS, expect)
    for number, page_faults in pages.items():
        faults += ["Seite %d: %s" % (number, f) for f in page_faults]
    if expect.get("upright"):
        faults += upright_faults(pdf)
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
    prints = []
    copies = {}
    blocks = False
    for sample in SAMPLES:
        house = os.path.join(work, "%s.SYV" % sample)
        code, out = run([os.path.join(bin_dir, "sy-makesample"), sample, "--viewer", house])
        if code != 0:
            print("sy-makesample %s failed:\n%s" % (sample, out))
            return 1
        sample_prints, sample_blocks = matrix(bin_dir, house, sample)
        blocks = blocks or sample_blocks
        copies[sample] = queue.Queue()
        for i in range(jobs):
            copy = os.path.join(work, "%s%d.SYV" % (sample, i))
            shutil.copyfile(house, copy)
            copies[sample].put(copy)
        prints += [(name, a, e, copies[sample]) for name, a, e in sample_prints]
    if not blocks:
        print("keine Blöcke im Druckangebot")
        return 1
    total_pages = failed_pages = 0
    failures = 0
    printed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = [pool.submit(print_one, bin_dir, houses, work, i, name, a, e)
                   for i, (name, a, e, houses) in enumerate(prints)]
        for future in futures:
            name, pdf, pages, faults = future.result()
            if pages:
                printed.append((name, pdf))
            bad = len({f.split(":")[0] for f in faults if f.startswith("Seite ")})
            total_pages += pages or 0
            failed_pages += bad
            failures += 1 if faults else 0
            print("%-80s %3s Seiten, %3d fehlerhaft  %s" % (name, pages if pages is not None else "-", bad,
                                                          os.path.basename(pdf)))
            for f in faults:
                print("    " + f)
    for fault in orientation_faults(printed):
        print("Schnittsteinliste zu klein: " + fault)
        failures += 1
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
