"""Large stories for the whole-process benchmarks, written as JSON for `qor convert` to turn into story files."""
import json

# Kana, kanji, ASCII and a tag: about 70 bytes of Shift_JIS.
PIECE = "森の奥に、古い館が建っている。<IMG SRC=door.jpg border=0> The door opens"


def message_of(size, separator="::"):
    """A message of about size bytes of Shift_JIS; separator "" gives one paragraph without a line break."""
    piece = PIECE + separator
    return piece * max(1, size // len(piece.encode("cp932")))


def write_story_json(path, messages):
    """A story whose first pages hold the given messages (the rest blank); each page with a message links on."""
    pages = []
    for n in range(1, 100):
        message = messages[n - 1] if n <= len(messages) else ""
        links = [{"text": "次へ進む" if k == 0 and message else "", "target": n % 99 + 1 if k == 0 else 1}
                 for k in range(5)]
        pages.append({"page": n, "message": message, "links": links, "timer": {"seconds": 0, "target": 1}})
    with open(path, "w", encoding="utf-8") as out:
        json.dump({"title": "大きな館", "width": 300, "height": 300, "pages": pages}, out, ensure_ascii=False)
