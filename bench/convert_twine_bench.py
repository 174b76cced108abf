#!/usr/bin/env python3
"""qor convert BIG.qor OUT.twee and OUT.twee BACK.qor as whole processes, beside a durable copy (cp, then sync).

Makes a story of 99 pages with 2 KiB messages (Japanese text with 0x5C second bytes, stored line breaks,
HTML), five links and a timer a page, then runs the export, the import and the floor in turn after a
warm-up and prints their medians. Exit status 1 when the median of the export or the import is above
the bar in milliseconds, or when the import does not give back the story file byte for byte.

usage: convert_twine_bench.py QOR [RUNS] [FOLDER] [BAR_MS]   (defaults: 15 runs, a temporary folder, 50)
"""
import os
import statistics
import sys
import tempfile

from convert_json_bench import PIECE, quoted, timed


def story_with_2k_messages():
    message = PIECE * (2048 // len(PIECE))
    message += b"x" * (2048 - len(message))
    lines = [quoted(b"\x83\x5C\x95\x5C benchmark") + b",300,300"]
    for n in range(1, 100):
        fields = [quoted(message)]
        for k in range(5):
            fields += [quoted(b"\x95\x5C link %d" % k), b"%d" % ((n + k) % 99 + 1)]
        fields += [b"10", b"100" if n % 2 else b"%d" % (n % 99 + 1)]
        lines.append(b",".join(fields))
    return b"\r\n".join(lines) + b"\r\n"


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    qor = argv[1]
    runs = int(argv[2]) if len(argv) > 2 else 15
    folder = argv[3] if len(argv) > 3 else tempfile.mkdtemp(prefix="qor-twine-bench-")
    bar = float(argv[4]) if len(argv) > 4 else 50.0
    story = os.path.join(folder, "story.qor")
    twee = os.path.join(folder, "story.twee")
    back = os.path.join(folder, "back.qor")
    with open(story, "wb") as f:
        f.write(story_with_2k_messages())
    export = [qor, "convert", story, twee]
    import_ = [qor, "convert", twee, back]
    copy = ["sh", "-c", 'cp "$0" "$1" && sync "$1"', story, os.path.join(folder, "copy.qor")]
    timed(export), timed(import_), timed(copy)
    te, ti, tf = [], [], []
    for _ in range(runs):
        te.append(timed(export)), ti.append(timed(import_)), tf.append(timed(copy))
    same = open(back, "rb").read() == open(story, "rb").read()
    print("story file %.0f KB, Twee %.0f KB, %d runs" % (os.path.getsize(story) / 1e3, os.path.getsize(twee) / 1e3, runs))
    print("qor convert to Twee:   median %.1f ms (bar %.0f)" % (1000 * statistics.median(te), bar))
    print("qor convert from Twee: median %.1f ms (bar %.0f)" % (1000 * statistics.median(ti), bar))
    print("cp + sync (floor):     median %.1f ms" % (1000 * statistics.median(tf)))
    print("back byte for byte: %s" % ("yes" if same else "NO"))
    return 0 if same and 1000 * max(statistics.median(te), statistics.median(ti)) <= bar else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
