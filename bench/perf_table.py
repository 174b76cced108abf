#!/usr/bin/env python3
"""The benchmark table: every row a whole-process figure beside its floor, measured in the same run,
the two taking turns, and the median of the pair ratios quoted.

usage: perf_table.py BUILD FLOOR_SOURCE FLOOR_BUILD [RUNS] [--rows N,N,...]
  BUILD         the project's build folder (app/qor-maker, cli/qor)
  FLOOR_SOURCE  the start-up floor's folder (startup_ratio.py)
  FLOOR_BUILD   its build (floor_text, waitmap)
  --rows        only the rows of these numbers (1 start-up, 2 memory, 3 and 4 convert, 5 export, 6 to 9 find
                and replace on one long line); all by default
Run through bench/perf_table.sh, which builds both and starts an X server."""
import math
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from big_story import message_of, write_story_json


def timed(cmd, **kwargs):
    start = time.perf_counter()
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kwargs)
    return time.perf_counter() - start


def peak_kib_after(cmd, seconds):
    """VmHWM of the started program the given seconds after its start."""
    process = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(seconds)
        if process.poll() is not None:
            raise SystemExit("ended before the memory was read: " + " ".join(cmd))
        with open("/proc/%d/status" % process.pid) as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        raise SystemExit("no VmHWM for " + " ".join(cmd))
    finally:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def paired(runs, a, b):
    """Runs a and b in turn after one warm-up each; the medians of both and of the ratios a/b."""
    a(), b()
    xs, ys, ratios = [], [], []
    for _ in range(runs):
        x, y = a(), b()
        xs.append(x), ys.append(y), ratios.append(x / y)
    return statistics.median(xs), statistics.median(ys), statistics.median(ratios)


ALL_ROWS = {1, 2, 3, 4, 5, 6, 7, 8, 9}


def take_rows(argv):
    """The --rows N,N,... or --rows=N,N,... option taken out of argv; every row without it."""
    for i, arg in enumerate(argv):
        if arg == "--rows" or arg.startswith("--rows="):
            value = arg[len("--rows="):] if "=" in arg else (argv[i + 1] if i + 1 < len(argv) else "")
            del argv[i:i + (1 if "=" in arg else 2)]
            rows = {int(n) for n in value.split(",") if n.strip().isdigit()}
            if not rows or not rows <= ALL_ROWS:
                raise SystemExit("--rows takes row numbers 1 to 9, comma-separated, not '%s'" % value)
            return rows
    return ALL_ROWS


def main(argv):
    argv = list(argv)
    wanted = take_rows(argv)
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    build, floor_source, floor_build = argv[1], argv[2], argv[3]
    runs = int(argv[4]) if len(argv) > 4 else 7
    maker = os.path.join(build, "app", "qor-maker")
    qor = os.path.join(build, "cli", "qor")
    floor = os.path.join(floor_build, "floor_text")
    waitmap = os.path.join(floor_build, "waitmap")
    startup_ratio = os.path.join(floor_source, "startup_ratio.py")
    demo = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples", "demo", "demo.qor")

    work = tempfile.mkdtemp(prefix="qor-perf-table-")
    # The window registers the story file type at start: into this folder, not the user's.
    os.environ["XDG_DATA_HOME"] = os.path.join(work, "data")
    os.environ["XDG_CONFIG_HOME"] = os.path.join(work, "config")
    rows = []
    try:
        # 1. Start-up until the window is mapped.
        if 1 in wanted:
            out = subprocess.run([sys.executable, startup_ratio, waitmap, str(runs), "1.3", "--", maker, demo, "--", floor],
                                 stdout=subprocess.PIPE, text=True).stdout.split("\n")
            a_ms, b_ms = [float(w) for w in out[0].split() if w.replace(".", "", 1).isdigit()]
            ratio = float(out[1].split()[2])
            rows.append(("`qor-maker STORY` until its window is mapped", "%.0f ms" % a_ms, "%.0f ms" % b_ms, ratio, 1.3))

        # 2. Peak memory 2.5 s after start.
        if 2 in wanted:
            a, b, ratio = paired(runs, lambda: peak_kib_after([maker, demo], 2.5),
                                 lambda: peak_kib_after([floor], 2.5))
            rows.append(("peak memory 2.5 s after start (VmHWM)", "%.1f MiB" % (a / 1024), "%.1f MiB" % (b / 1024),
                         ratio, 1.2))

        # 3, 4. Converting a story of 99 pages with 64 KiB messages, against a durable copy of its bytes.
        if wanted & {3, 4}:
            big_json = os.path.join(work, "big.json")
            big = os.path.join(work, "big.qor")
            write_story_json(big_json, [message_of(64 * 1024)] * 99)
            subprocess.run([qor, "convert", big_json, big], check=True)
            copy = os.path.join(work, "copy.qor")
            durable_copy = lambda: timed(["sh", "-c", 'cp "$1" "$2" && sync "$2"', "sh", big, copy])
            for row, target, bar in ((3, "out.qor", 2.0), (4, "out.json", 2.0)):
                if row not in wanted:
                    continue
                out_file = os.path.join(work, target)
                a, b, ratio = paired(runs, lambda: timed([qor, "convert", big, out_file]), durable_copy)
                rows.append(("`qor convert BIG.qor %s` (%.1f MB)" % (target, os.path.getsize(big) / 1e6),
                             "%.0f ms" % (a * 1000), "%.0f ms" % (b * 1000), ratio, bar))

        # 5. Exporting over the previous export of another story (every page changes, each written
        # beside and renamed), against copying the other page set over the previous copy. An export of
        # the same story again writes no page (they hold their bytes already), which cp -r still does.
        if 5 in wanted:
            stories, page_sets = [], []
            for name, separator in (("story", "::"), ("other", "")):
                story_json = os.path.join(work, name + ".json")
                story = os.path.join(work, name + ".qor")
                write_story_json(story_json, [message_of(2 * 1024, separator)] * 99)
                subprocess.run([qor, "convert", story_json, story], check=True)
                pages = os.path.join(work, name + "-pages")
                os.mkdir(pages)
                subprocess.run([qor, "export", story, os.path.join(pages, "index.htm")], check=True,
                               stderr=subprocess.DEVNULL)
                stories.append(story)
                page_sets.append(pages)
            site = os.path.join(work, "site")
            site_copy = os.path.join(work, "site-copy")
            shutil.copytree(page_sets[0], site)
            shutil.copytree(page_sets[0], site_copy)
            index = os.path.join(site, "index.htm")
            turn = {"a": 0, "b": 0}

            def take_turns(side, command):
                turn[side] += 1
                return timed(command(turn[side] % 2))

            a, b, ratio = paired(runs, lambda: take_turns("a", lambda i: [qor, "export", stories[i], index]),
                                 lambda: take_turns("b", lambda i: ["cp", "-r", page_sets[i] + "/.", site_copy]))
            rows.append(("`qor export STORY index.htm` over the export of another story (99 x 2 KiB)",
                         "%.1f ms" % (a * 1000), "%.1f ms" % (b * 1000), ratio, 1.2))

        # 6 to 9. Find and replace on a story whose one message is a single line of "ab " (a match every
        # three characters): the whole process at 100 KB, 400 KB and 1 MB. The bar is the growth per 4x
        # of size (at most 5x, where a cost per match that scans from the line's start gives 16x); the
        # 1 MB run also has to end within a second.
        one_line_rows = ((6, ["find", "{story}", "ab"], "`qor find STORY ab`"),
                         (7, ["find", "{story}", "ab", "--json"], "`qor find STORY ab --json`"),
                         (8, ["find", "{story}", "a(b)", "--regex"], "`qor find STORY 'a(b)' --regex`"),
                         (9, ["replace", "{story}", "ab", "xy", "-o", "{out}"], "`qor replace STORY ab xy -o OUT`"))
        if wanted & {row for row, _, _ in one_line_rows}:
            sizes = (100_000, 400_000, 1_000_000)
            lines = {}
            for size in sizes:
                story_json = os.path.join(work, "line%d.json" % size)
                lines[size] = os.path.join(work, "line%d.qor" % size)
                write_story_json(story_json, ["ab " * (size // 3)] + [""] * 98)
                subprocess.run([qor, "convert", story_json, lines[size]], check=True)
            out_file = os.path.join(work, "replaced.qor")
            for row, args, what in one_line_rows:
                if row not in wanted:
                    continue
                run = lambda size: timed([qor] + [a.format(story=lines[size], out=out_file) for a in args])
                t400, t100, small = paired(runs, lambda: run(400_000), lambda: run(100_000))
                t1m, _, large = paired(runs, lambda: run(1_000_000), lambda: run(400_000))
                # 400 KB to 1 MB is 2.5x: its ratio taken to the power that makes it a ratio per 4x.
                per4x = max(small, large ** (math.log(4) / math.log(2.5)))
                rows.append(("%s on one line of \"ab \" (333,333 matches at 1 MB; growth per 4x of size; 1 MB "
                             "under 1 s: %s)" % (what, "met" if t1m < 1 else "not met"),
                             "1 MB: %.0f ms" % (t1m * 1000), "400 KB: %.0f ms, 100 KB: %.0f ms" % (t400 * 1000, t100 * 1000),
                             per4x if t1m < 1 else float("inf"), 5.0))
    finally:
        shutil.rmtree(work, ignore_errors=True)

    print("| what | QOR Maker | floor | ratio (bar) |")
    print("|---|---|---|---|")
    for what, a, b, ratio, bar in rows:
        print("| %s | %s | %s | %.2fx (%.1fx): %s |" % (what, a, b, ratio, bar, "met" if ratio <= bar else "not met"))
    print("(medians of %d runs each, the two commands taking turns; ratio = median of the pair ratios)" % runs)
    return 0 if all(ratio <= bar for _, _, _, ratio, bar in rows) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
