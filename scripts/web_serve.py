#!/usr/bin/env python3
"""Serves the web build: python3 web_serve.py SITE [PORT] [HOST].

Compresses what the browser accepts compressed (gzip, cached per file), asks
browsers to revalidate every file so a new build is seen on the next visit,
and prints the address it listens on (PORT 0 picks a free one).
"""
import gzip
import http.server
import os
import sys

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream",
         ".webmanifest": "application/manifest+json", ".html": "text/html; charset=utf-8",
         ".png": "image/png", ".css": "text/css", ".json": "application/json"}


class Handler(http.server.SimpleHTTPRequestHandler):
    cache = {}

    def log_message(self, fmt, *args):
        pass

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def do_GET(self):
        path = self.translate_path(self.path.split("?")[0])
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404)
            return
        with open(path, "rb") as f:
            body = f.read()
        kind = TYPES.get(os.path.splitext(path)[1], "application/octet-stream")
        zipped = "gzip" in self.headers.get("Accept-Encoding", "")
        if zipped:
            key = (path, os.path.getmtime(path))
            if key not in self.cache:
                self.cache[key] = gzip.compress(body, 9)
            body = self.cache[key]
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        if zipped:
            self.send_header("Content-Encoding", "gzip")
        self.end_headers()
        self.wfile.write(body)


def main():
    site = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8023
    host = sys.argv[3] if len(sys.argv) > 3 else "127.0.0.1"
    os.chdir(site)
    server = http.server.ThreadingHTTPServer((host, port), Handler)
    print(f"serving {site} at http://{host}:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
