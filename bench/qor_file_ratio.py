#!/usr/bin/env python3
"""Whole-process times of `qor convert` and `qor export` beside a floor that does the same file work.

usage: qor_file_ratio.py QOR [RUNS] [FOLDER]

  convert: `qor convert BIG.qor OUT.qor` (99 pages of 64 KiB messages, 6.5 MB)
           against `cp BIG.qor COPY.qor && sync COPY.qor` (a durable copy); bar 2.0x
  export:  `qor export STORY.qor site/index.htm` over its previous export (99 pages of 2 KiB, each
           showing a JPEG image with a Japanese name, 扉01.jpg ..)
           against `cp -r` of the same pages over their previous copy; bar 1.2x
  export (changed): the same, each run exporting the other of two stories whose every page differs,
           against `cp -r` of the other of two page sets; bar 1.2x

The two commands of a pair run in turn, A B A B ..., after one warm-up each; the figures are the
medians of the pair ratios of wall time and of CPU time (user + system), so a machine whose speed
drifts still compares like with like. The bars hold for the wall time.
FOLDER (default: a new temporary folder) decides the file system measured.
Exit status 1 when a median misses its bar.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

PAGE_LINE_TAIL = ',"next",1,"",1,"",1,"",1,"",1,0,1\r\n'


def image_name(n):
    return "扉%02d.jpg" % n


def story_bytes(message_size, fill="a", images=False):
    lines = ['"benchmark",300,300\r\n']
    for n in range(1, 100):
        image = "<IMG SRC=%s>" % image_name(n) if images else ""
        body = (image + "page %02d " % n + fill * message_size)[:message_size]
        lines.append('"' + body + '"' + PAGE_LINE_TAIL.replace(",1,", ",%d," % (n % 99 + 1), 1))
    return "".join(lines).encode("cp932")


def run(cmd, cwd):
    """Wall time and CPU time (user + system) of one whole process."""
    start = time.perf_counter()
    child = subprocess.Popen(cmd, cwd=cwd, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        raise SystemExit("%s: exit %d" % (" ".join(cmd), child.returncode))
    return wall, usage.ru_utime + usage.ru_stime


def paired(name, a, b, cwd, runs, bar):
    """a and b are one command each, or lists of commands taken in turn."""
    a = a if isinstance(a[0], list) else [a]
    b = b if isinstance(b[0], list) else [b]
    run(a[-1], cwd), run(b[-1], cwd)
    wall, cpu = [], []
    for i in range(runs):
        (wa, ca), (wb, cb) = run(a[i % len(a)], cwd), run(b[i % len(b)], cwd)
        wall.append((wa, wb, wa / wb))
        cpu.append((ca, cb, ca / max(cb, 1e-3)))
    for what, rows in (("wall", wall), ("cpu", cpu)):
        ratios = [r for _, _, r in rows]
        print("%-8s %-4s qor %.1f ms, floor %.1f ms (medians); ratio median %.2f, min %.2f, max %.2f (bar %.1f)"
              % (name, what, 1000 * statistics.median(x for x, _, _ in rows),
                 1000 * statistics.median(y for _, y, _ in rows), statistics.median(ratios), min(ratios),
                 max(ratios), bar))
    return statistics.median(r for _, _, r in wall) <= bar


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    qor = os.path.abspath(argv[1])
    runs = int(argv[2]) if len(argv) > 2 else 15
    folder = argv[3] if len(argv) > 3 else None
    with tempfile.TemporaryDirectory(dir=folder) as work:
        with open(os.path.join(work, "BIG.qor"), "wb") as f:
            f.write(story_bytes(64 * 1024))
        with open(os.path.join(work, "STORY.qor"), "wb") as f:
            f.write(story_bytes(2 * 1024, images=True))
        with open(os.path.join(work, "OTHER.qor"), "wb") as f:
            f.write(story_bytes(2 * 1024, "b", images=True))
        for n in range(1, 100):
            with open(os.path.join(work, image_name(n)), "wb") as f:
                f.write(b"\xFF\xD8\xFF\xE0\x00\x10JFIF\x00" + bytes(1024))
        os.mkdir(os.path.join(work, "site"))
        os.mkdir(os.path.join(work, "copy"))
        subprocess.run([qor, "export", "STORY.qor", "site/index.htm"], cwd=work, check=True)
        ok = paired("convert", [qor, "convert", "BIG.qor", "OUT.qor"],
                    ["sh", "-c", "cp BIG.qor COPY.qor && sync COPY.qor"], work, runs, 2.0)
        ok &= paired("export", [qor, "export", "STORY.qor", "site/index.htm"],
                     ["cp", "-r", "site/.", "copy/"], work, runs, 1.2)
        # Two page sets for cp -r to take in turn, as the changed exports do.
        for story, pages in (("STORY.qor", "pages-a"), ("OTHER.qor", "pages-b")):
            os.mkdir(os.path.join(work, pages))
            subprocess.run([qor, "export", story, pages + "/index.htm"], cwd=work, check=True)
        ok &= paired("changed", [[qor, "export", "OTHER.qor", "site/index.htm"],
                                 [qor, "export", "STORY.qor", "site/index.htm"]],
                     [["cp", "-r", "pages-b/.", "copy/"], ["cp", "-r", "pages-a/.", "copy/"]], work, runs, 1.2)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
