#!/usr/bin/env python3
"""Writes the window's help page (one HTML file) from a Markdown manual.

usage: make_help.py MANUAL.md OUT.html [LANG]

The page stands alone wherever it is installed: its images are embedded as
data: URIs, and links to the other documents of doc/ (which are not
installed) become their plain text. Needs Python-Markdown (python3-markdown).
"""
import base64
import html
import mimetypes
import os
import re
import sys

import markdown

STYLE = """body { font-family: sans-serif; max-width: 46em; margin: 2em auto; line-height: 1.6; padding: 0 1em; }
h1 { color: #000080; }
h2 { color: #000080; border-bottom: 1px solid #ccc; }
img { max-width: 100%; height: auto; border: 1px solid #ccc; }
table { border-collapse: collapse; }
th, td { border: 1px solid #ccc; padding: .2em .5em; text-align: left; vertical-align: top; }
code { background: #f4f4f4; padding: 0 .2em; }"""


def embed_image(match, folder):
    source = html.unescape(match.group(2))
    if re.match(r"^[a-z][a-z0-9+.-]*:", source, re.I):
        return match.group(0)
    path = os.path.join(folder, source)
    kind = mimetypes.guess_type(path)[0] or "application/octet-stream"
    with open(path, "rb") as image:
        data = base64.b64encode(image.read()).decode("ascii")
    return f'{match.group(1)}"data:{kind};base64,{data}"'


def unlink_document(match):
    # A link to another Markdown document of doc/ keeps only its text; a paragraph
    # that is only such a link (the other language's manual) is dropped before.
    return match.group(2)


def make_page(manual_path, lang):
    with open(manual_path, encoding="utf-8") as manual:
        text = manual.read()
    body = markdown.markdown(text, extensions=["tables", "fenced_code"], output_format="html")
    folder = os.path.dirname(os.path.abspath(manual_path))
    body = re.sub(r'(<img[^>]*?\ssrc=)"([^"]*)"', lambda m: embed_image(m, folder), body)
    body = re.sub(r'<p><a href="(?![a-z][a-z0-9+.-]*:|#)[^"]*\.md(?:#[^"]*)?">[^<]*</a></p>\n?', "", body, flags=re.I)
    body = re.sub(r'<a href="(?![a-z][a-z0-9+.-]*:|#)([^"]*\.md(?:#[^"]*)?)">(.*?)</a>', unlink_document, body,
                  flags=re.I | re.S)
    # A line break inside Japanese text is no word space: browsers would show one.
    body = re.sub(r"(?<=[^\x00-\x7f])\n(?=[^\x00-\x7f])", "", body)
    heading = re.search(r"<h1>(.*?)</h1>", body, re.S)
    title = re.sub(r"<[^>]+>", "", heading.group(1)) if heading else "QOR Maker"
    return (f'<!DOCTYPE html>\n<html lang="{lang}">\n<head>\n<meta charset="utf-8">\n'
            f'<title>{title}</title>\n<style>\n{STYLE}\n</style>\n</head>\n<body>\n{body}\n</body>\n</html>\n')


def main(argv):
    if len(argv) not in (3, 4):
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    page = make_page(argv[1], argv[3] if len(argv) == 4 else "ja")
    # Written beside and renamed, so a failed run leaves no half page for the build to install.
    temporary = argv[2] + ".part"
    with open(temporary, "w", encoding="utf-8", newline="\n") as out:
        out.write(page)
    os.replace(temporary, argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
