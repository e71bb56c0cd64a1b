#!/usr/bin/env python3
"""Makes the linked browser build a web app a browser can keep: the program's files under
names that carry a hash of their bytes (so they can be cached for good), each beside its
Brotli and gzip forms, the page told those names, a web app manifest with our icons, and a
service worker that keeps every file of this version for playing offline.

    tools/web_pack.py BUILD_DIR --manifest FILE --worker FILE --icons DIR [--fallback-font FILE]
                      [--page tufton.html ...]

BUILD_DIR holds tufton.html, tufton.js, tufton.wasm and tufton.data as the link left them;
--icons holds the icons drawn for the page (tufton-<size>.png, tufton-maskable-<size>.png);
--fallback-font is the whole font the page fetches for a letter its cut fonts lack.
"""
import argparse
import gzip
import hashlib
import json
import os
import re
import shutil
import sys

try:
    import brotli  # python3-brotli
except ImportError:
    brotli = None

PROGRAM = ("js", "wasm", "data")
# Files worth sending compressed (the pictures inside are PNG already, but the rest is not).
HASHED = re.compile(r"^tufton\.[0-9a-f]{12}\.(js|wasm|data|art)(\.br|\.gz)?$")
FILES_MARK = re.compile(r"/\*files\*/.*?/\*files\*/", re.S)


def digest(data, n=12):
    return hashlib.sha256(data).hexdigest()[:n]


def write(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def compress(path, data):
    """PATH.gz and PATH.br beside PATH; a form no smaller than the file is not kept."""
    forms = {".gz": gzip.compress(data, 9, mtime=0)}
    if brotli:
        forms[".br"] = brotli.compress(data, quality=11)
    for ext, packed in forms.items():
        if len(packed) < len(data):
            write(path + ext, packed)
        elif os.path.exists(path + ext):
            os.remove(path + ext)


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("build")
    p.add_argument("--manifest", required=True, help="the web app manifest to ship")
    p.add_argument("--worker", required=True, help="the service worker, with /*version*/ and /*files*/ to fill in")
    p.add_argument("--icons", required=True, help="folder of the page's icons")
    p.add_argument("--art", help="folder of SVG art, shipped as one file the page fetches beside the program")
    p.add_argument("--fallback-font", help="the whole font, fetched by the page only when a letter needs it")
    p.add_argument("--page", action="append", default=None, help="pages to point at the hashed files")
    a = p.parse_args()
    pages = a.page or ["tufton.html", "index.html"]
    out = a.build

    names, sizes = {}, {}
    for kind in PROGRAM:
        src = os.path.join(out, "tufton." + kind)
        try:
            with open(src, "rb") as f:
                data = f.read()
        except OSError as e:
            sys.exit(f"web_pack: cannot read {src}: {e.strerror}")
        name = f"tufton.{digest(data)}.{kind}"
        names[kind] = name
        sizes[kind] = len(data)
        target = os.path.join(out, name)
        if not os.path.exists(target) or os.path.getsize(target) != len(data):
            write(target, data)
        compress(target, data)
    # Earlier builds' hashed files go: the page and the worker name only these.
    for f in os.listdir(out):
        m = HASHED.match(f)
        if m and f.split(".br")[0].split(".gz")[0] not in names.values():
            os.remove(os.path.join(out, f))

    files = {"js": names["js"], "wasm": names["wasm"], "data": names["data"], "sizes": sizes}
    if a.art:
        art = {}
        for f in sorted(os.listdir(a.art)):
            if f.endswith(".svg"):
                with open(os.path.join(a.art, f), encoding="utf-8") as fh:
                    art[f] = fh.read()
        data = json.dumps(art, separators=(",", ":"), sort_keys=True).encode("utf-8")
        name = f"tufton.{digest(data)}.art"
        if not os.path.exists(os.path.join(out, name)):
            write(os.path.join(out, name), data)
        compress(os.path.join(out, name), data)
        names["art"] = name
        sizes["art"] = len(data)
        files["art"] = name
    if a.fallback_font:
        with open(a.fallback_font, "rb") as f:
            data = f.read()
        stem, ext = os.path.splitext(os.path.basename(a.fallback_font))
        name = f"{stem}.{digest(data)}{ext}"
        for old in os.listdir(out):
            if re.match(re.escape(stem) + r"\.[0-9a-f]{12}" + re.escape(ext) + r"(\.br|\.gz)?$", old) and \
               not old.startswith(name):
                os.remove(os.path.join(out, old))
        if not os.path.exists(os.path.join(out, name)):
            write(os.path.join(out, name), data)
        compress(os.path.join(out, name), data)
        files["fallbackFont"] = name

    icons = []
    for f in sorted(os.listdir(a.icons)):
        if f.endswith(".png"):
            shutil.copyfile(os.path.join(a.icons, f), os.path.join(out, f))
            icons.append(f)
    with open(a.manifest, "rb") as f:
        manifest = f.read()
    try:
        listed = [i["src"] for i in json.loads(manifest).get("icons", [])]
    except (ValueError, KeyError, TypeError) as e:
        sys.exit(f"web_pack: {a.manifest} is not a web app manifest: {e}")
    missing = [i for i in listed if i not in icons]
    if missing:
        sys.exit(f"web_pack: {a.manifest} names icons that were not drawn: {', '.join(missing)}")
    write(os.path.join(out, "manifest.webmanifest"), manifest)
    compress(os.path.join(out, "manifest.webmanifest"), manifest)

    page_text = None
    for page in pages:
        path = os.path.join(out, page)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        if not FILES_MARK.search(text):
            sys.exit(f"web_pack: {path} has no /*files*/ mark to name the program's files at")
        text = FILES_MARK.sub(lambda _: "/*files*/" + json.dumps(files) + "/*files*/", text)
        data = text.encode("utf-8")
        write(path, data)
        compress(path, data)
        page_text = data

    # The worker's version is the whole set's hash: any change makes a new worker, which the
    # browser installs beside the running one and which takes over on the next start.
    kept = ["tufton.html", "index.html", "manifest.webmanifest"] + icons + [names[k] for k in PROGRAM]
    if "art" in names:
        kept.append(names["art"])
    version = digest(page_text + manifest + "".join(kept).encode())
    with open(a.worker, encoding="utf-8") as f:
        worker = f.read()
    worker = worker.replace("/*version*/", json.dumps(version)).replace("/*files*/", json.dumps(kept))
    write(os.path.join(out, "sw.js"), worker.encode("utf-8"))
    total = sum(sizes.values())
    print(f"web_pack: version {version}, {len(kept)} files kept offline, program {total} bytes"
          + ("" if brotli else " (no python3-brotli here: gzip only)"))


if __name__ == "__main__":
    main()
