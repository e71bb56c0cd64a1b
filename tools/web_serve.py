#!/usr/bin/env python3
"""Serves the browser build (a folder of static files) over HTTP for a person or a test.

    tools/web_serve.py [DIR] [--bind ADDRESS] [--port N]

DIR defaults to build-web. It binds 127.0.0.1 unless told otherwise: --bind 0.0.0.0 lets a
phone on the same network open the game (the addresses to type are printed). --port 0 takes
any free port. The first line printed is the URL, so a script can read it.

A file with a Brotli or gzip form beside it (NAME.br, NAME.gz) is sent in that form to a
browser that takes it. Files whose names carry a hash of their bytes (tufton.<hash>.wasm)
never change, so the browser may keep them for a year; everything else it asks for again.
"""
import argparse
import functools
import http.server
import os
import re
import socket
import sys

TYPES = {
    ".wasm": "application/wasm",  # browsers compile a module as it streams only with this type
    ".js": "text/javascript",
    ".mjs": "text/javascript",
    ".html": "text/html; charset=utf-8",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".ico": "image/x-icon",
    ".txt": "text/plain; charset=utf-8",
    ".webmanifest": "application/manifest+json",
}
HASHED = re.compile(r"\.[0-9a-f]{12}\.[a-z]+$")
FORMS = ((".br", "br"), (".gz", "gzip"))


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        name = self.path.split("?", 1)[0]
        if HASHED.search(name):
            self.send_header("Cache-Control", "public, max-age=31536000, immutable")
        else:
            # A rebuilt game must be what the next reload gets.
            self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isfile(path):
            accepted = {e.split(";", 1)[0].strip() for e in self.headers.get("Accept-Encoding", "").split(",")}
            for ext, coding in FORMS:
                if coding in accepted and os.path.isfile(path + ext):
                    try:
                        f = open(path + ext, "rb")
                    except OSError:
                        continue
                    size = os.fstat(f.fileno()).st_size
                    self.send_response(200)
                    self.send_header("Content-Type", self.guess_type(path))
                    self.send_header("Content-Encoding", coding)
                    self.send_header("Content-Length", str(size))
                    self.send_header("Vary", "Accept-Encoding")
                    self.end_headers()
                    return f
        return super().send_head()

    def list_directory(self, path):
        self.send_error(404, "No listing here")
        return None

    def do_GET(self):
        # The page is named after the program; the bare address opens it too.
        if self.path.split("?", 1)[0] == "/" and not os.path.exists(os.path.join(self.directory, "index.html")):
            query = self.path[1:] if "?" in self.path else ""
            self.send_response(302)
            self.send_header("Location", "/tufton.html" + query)
            self.end_headers()
            return
        super().do_GET()

    def log_message(self, fmt, *args):
        if not self.server.quiet:
            super().log_message(fmt, *args)


def lan_addresses():
    """This machine's addresses another device on the network can reach (best effort)."""
    found = set()
    try:
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            s.connect(("192.0.2.1", 9))  # no packet is sent; it only picks the outgoing interface
            found.add(s.getsockname()[0])
    except OSError:
        pass
    try:
        for info in socket.getaddrinfo(socket.gethostname(), None, socket.AF_INET):
            found.add(info[4][0])
    except OSError:
        pass
    return sorted(a for a in found if not a.startswith("127."))


def main():
    p = argparse.ArgumentParser(description="Serve the browser build of the game.")
    p.add_argument("dir", nargs="?", default="build-web", help="folder to serve (default: build-web)")
    p.add_argument("--bind", default="127.0.0.1", help="address to listen on (0.0.0.0: every network)")
    p.add_argument("--port", type=int, default=8018, help="port (0: any free one; default 8018)")
    p.add_argument("--quiet", action="store_true", help="do not log each request")
    a = p.parse_args()
    if not os.path.isfile(os.path.join(a.dir, "tufton.html")):
        sys.exit(f"web_serve: {a.dir}/tufton.html does not exist: build the browser version first (./web.sh)")
    handler = functools.partial(Handler, directory=os.path.abspath(a.dir))
    try:
        server = http.server.ThreadingHTTPServer((a.bind, a.port), handler)
    except OSError as e:
        sys.exit(f"web_serve: cannot listen on {a.bind}:{a.port}: {e.strerror}")
    server.quiet = a.quiet
    host, port = server.server_address[:2]
    shown = "127.0.0.1" if host in ("0.0.0.0", "") else host
    print(f"http://{shown}:{port}/", flush=True)
    if host in ("0.0.0.0", ""):
        for addr in lan_addresses():
            print(f"  from a phone on this network: http://{addr}:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
