#!/usr/bin/env python3
"""Cuts the fonts the page ships down to the letters the game's own texts use.

    tools/web_fonts.py OUT_DIR FONT.ttf... --texts DIR_OR_FILE...

Every character in the given text files (the authored data, the code's own strings) is
kept, with printable ASCII, Latin-1 and the replacement mark, so names typed in most
Western languages draw from the cut font; OUT_DIR/<name>.ttf is each font cut down. A name
with any other letter makes the page fetch the whole font then (a file of its own).
Without fontTools (python3-fonttools) the fonts are copied whole, and it says so.
"""
import argparse
import os
import shutil
import sys

TEXT_FILES = (".json", ".cpp", ".h", ".md")


def characters(paths):
    found = set(chr(c) for c in range(0x20, 0x7F))
    found.update(chr(c) for c in range(0xA0, 0x100))
    found.add("\ufffd")
    for root in paths:
        files = [root] if os.path.isfile(root) else [
            os.path.join(d, f) for d, _, names in os.walk(root) for f in names if f.endswith(TEXT_FILES)]
        for f in files:
            try:
                with open(f, encoding="utf-8") as fh:
                    found.update(fh.read())
            except (OSError, UnicodeDecodeError) as e:
                sys.exit(f"web_fonts: cannot read {f}: {e}")
    return sorted(c for c in found if ord(c) >= 0x20)


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("out")
    p.add_argument("fonts", nargs="+")
    p.add_argument("--texts", nargs="+", required=True)
    a = p.parse_args()
    os.makedirs(a.out, exist_ok=True)
    chars = characters(a.texts)
    try:
        from fontTools import subset
    except ImportError:
        subset = None
    for font in a.fonts:
        out = os.path.join(a.out, os.path.basename(font))
        if subset is None:
            shutil.copyfile(font, out)
            continue
        options = subset.Options()
        options.layout_features = ["*"]  # kerning stays
        options.hinting = False          # the page's rasteriser never reads it
        options.notdef_outline = True
        options.name_IDs = ["*"]
        options.legacy_kern = True       # stb_truetype kerns from the old table
        loaded = subset.load_font(font, options)
        s = subset.Subsetter(options)
        s.populate(unicodes=[ord(c) for c in chars])
        s.subset(loaded)
        subset.save_font(loaded, out + ".tmp", options)
        os.replace(out + ".tmp", out)
    kept = sum(os.path.getsize(os.path.join(a.out, os.path.basename(f))) for f in a.fonts)
    whole = sum(os.path.getsize(f) for f in a.fonts)
    print(f"web_fonts: {len(chars)} characters, {whole} bytes of fonts cut to {kept}"
          + ("" if subset else " (no fontTools here: fonts copied whole)"))


if __name__ == "__main__":
    main()
