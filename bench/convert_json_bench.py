#!/usr/bin/env python3
"""qor convert BIG.qor OUT.json against a durable copy of the same file (cp, then sync of the copy).

Makes a story of 99 pages with 64 KiB messages (6.5 MB: Japanese text with 0x5C second bytes, stored
line breaks, an image tag with quotes), then runs the two commands in turn as whole processes after a
warm-up and prints the medians and the median of the pair ratios. Exit status 1 when the ratio is
above the bar.

usage: convert_json_bench.py QOR [RUNS] [FOLDER] [BAR]   (defaults: 15 runs, a temporary folder, 4.0)
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

PIECE = (b"\x83\x5C\x83\x74\x83\x40\x82\xC9\x8D\xC0\x82\xE9\x81\x42::"
         b"\x95\x5C\x82\xCC\x94\xE0, <IMG SRC=\"door.jpg\" border=0> text ")


def quoted(text):
    return b'"' + text.replace(b'"', b'""') + b'"'


def big_story():
    message = PIECE * (64 * 1024 // len(PIECE))
    message += b"x" * (64 * 1024 - len(message))
    lines = [quoted(b"\x83\x5C\x95\x5C benchmark") + b",300,300"]
    for _ in range(99):
        fields = [quoted(message)]
        for k in range(5):
            fields += [quoted(b"\x95\x5C link \"%d\"" % k), b"%d" % (k + 1)]
        fields += [b"10", b"100"]
        lines.append(b",".join(fields))
    return b"\r\n".join(lines) + b"\r\n"


def timed(command):
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    qor = argv[1]
    runs = int(argv[2]) if len(argv) > 2 else 15
    folder = argv[3] if len(argv) > 3 else tempfile.mkdtemp(prefix="qor-json-bench-")
    bar = float(argv[4]) if len(argv) > 4 else 4.0
    big = os.path.join(folder, "big.qor")
    with open(big, "wb") as f:
        f.write(big_story())
    convert = [qor, "convert", big, os.path.join(folder, "big.json")]
    copy = ["sh", "-c", 'cp "$0" "$1" && sync "$1"', big, os.path.join(folder, "copy.qor")]
    timed(convert), timed(copy)
    tc, tf, ratios = [], [], []
    for _ in range(runs):
        c, f = timed(convert), timed(copy)
        tc.append(c), tf.append(f), ratios.append(c / f)
    size = os.path.getsize(big) / 1e6
    print("story file %.2f MB, JSON %.2f MB, %d runs" % (size, os.path.getsize(convert[3]) / 1e6, runs))
    print("qor convert to JSON: median %.1f ms" % (1000 * statistics.median(tc)))
    print("cp + sync (floor):   median %.1f ms" % (1000 * statistics.median(tf)))
    ratio = statistics.median(ratios)
    print("ratio (median of pairs) %.2f, min %.2f, max %.2f (bar %.1f)" % (ratio, min(ratios), max(ratios), bar))
    return 0 if ratio <= bar else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
