#!/usr/bin/env python3
"""Makes the help page from the Japanese manual as the build does and checks
what the window's browser needs of it: Japanese and UTF-8 declared, every
image inside the page, no link to a document that is not installed.

usage: check_help_page.py SOURCE_DIR   (run with the python3 that has Python-Markdown)
"""
import os
import re
import subprocess
import sys
import tempfile


def main(argv):
    root = os.path.abspath(argv[1])
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "help.html")
        subprocess.run([sys.executable, os.path.join(root, "doc", "make_help.py"),
                        os.path.join(root, "doc", "manual.ja.md"), out, "ja"], check=True)
        with open(out, "rb") as page_file:
            page = page_file.read().decode("utf-8")
    faults = []
    if not page.startswith('<!DOCTYPE html>\n<html lang="ja">\n<head>\n<meta charset="utf-8">'):
        faults.append("the page does not declare Japanese and UTF-8 first: " + page[:80])
    if "<title>QOR Maker ヘルプ</title>" not in page:
        faults.append("the title is not the manual's heading")
    images = re.findall(r'<img[^>]*\ssrc="([^"]*)"', page)
    if not images:
        faults.append("no screenshot in the page")
    faults += [f"an image not inside the page: {src[:60]}" for src in images if not src.startswith("data:image/png;base64,")]
    faults += [f"a link to a document that is not installed: {href}"
               for href in re.findall(r'href="([^"]*)"', page) if not re.match(r"^(https?:|#)", href)]
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
