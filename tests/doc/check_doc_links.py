#!/usr/bin/env python3
"""Checks the README and the documents of doc/: every relative link and image
leads to an existing file (and, with #anchor, to a heading of that file as
GitHub names it), and the README stays a short front door.

usage: check_doc_links.py SOURCE_DIR [MAX_README_LINES]   (exit 0 all good, 1 faults listed)
"""
import glob
import os
import re
import sys
import unicodedata

LINK = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
FENCE = re.compile(r"^\s*(```|~~~)")
INLINE_CODE = re.compile(r"(`+).*?\1")
SCHEME = re.compile(r"^[a-z][a-z0-9+.-]*:", re.I)


def prose_lines(text, keep_code=False):
    """The lines outside fenced code blocks, with inline code removed unless kept."""
    fenced = False
    for number, line in enumerate(text.splitlines(), 1):
        if FENCE.match(line):
            fenced = not fenced
            continue
        if not fenced:
            yield number, line if keep_code else INLINE_CODE.sub("", line)


def slug(heading):
    # GitHub's anchor: lower case, punctuation dropped (letters of any script
    # stay), blanks become hyphens.
    text = re.sub(r"<[^>]+>", "", heading).strip().lower()
    text = "".join(c for c in text if c in " -_" or unicodedata.category(c)[0] in "LNM")
    return text.replace(" ", "-")


def anchors(path):
    found, seen = set(), {}
    with open(path, encoding="utf-8") as document:
        for _, line in prose_lines(document.read(), keep_code=True):
            heading = re.match(r"^#{1,6}\s+(.*?)\s*#*\s*$", line)
            if heading:
                name = slug(heading.group(1).replace("`", ""))
                count = seen.get(name, 0)
                seen[name] = count + 1
                found.add(name if count == 0 else f"{name}-{count}")
    return found


def check_file(path, root):
    faults = []
    with open(path, encoding="utf-8") as document:
        text = document.read()
    for number, line in prose_lines(text):
        for match in LINK.finditer(line):
            target = match.group(1)
            if SCHEME.match(target):
                continue
            where = f"{os.path.relpath(path, root)}:{number}: {target}"
            file_part, _, anchor = target.partition("#")
            linked = os.path.normpath(os.path.join(os.path.dirname(path), file_part)) if file_part else path
            if not os.path.exists(linked):
                faults.append(f"{where}: no such file")
            elif anchor and linked.endswith(".md") and anchor not in anchors(linked):
                faults.append(f"{where}: no heading with that anchor")
    return faults


def main(argv):
    if len(argv) not in (2, 3):
        print("usage: check_doc_links.py SOURCE_DIR [MAX_README_LINES]", file=sys.stderr)
        return 2
    root = os.path.abspath(argv[1])
    max_lines = int(argv[2]) if len(argv) == 3 else 149
    readme = os.path.join(root, "README.md")
    documents = [readme] + sorted(glob.glob(os.path.join(root, "doc", "*.md")))
    faults = []
    for path in documents:
        faults += check_file(path, root)
    with open(readme, encoding="utf-8") as document:
        lines = len(document.read().splitlines())
    if lines > max_lines:
        faults.append(f"README.md: {lines} lines, more than {max_lines}: move the detail into doc/")
    for fault in faults:
        print(fault)
    print(f"{len(documents)} documents, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
