#!/usr/bin/env python3
"""The download tests' server on 127.0.0.1: fixed routes for an image, error
statuses, redirects, an announced oversize, an endless body, a stall and a cut
answer; plain http on one port and https (a certificate made for this run, so
trusted by nobody) on another. Writes "<http port> <https port>" to the file
named by its first argument once it listens, and runs until it is killed.
"""
import json
import os
import socketserver
import ssl
import subprocess
import sys
import tempfile
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

MAX_DOWNLOAD_BYTES = 256 << 20
LOWERED = 2 << 20


def image_bytes(signature):
    """Every byte value, line ends and zero bytes included, behind a signature."""
    return signature.encode() + bytes(range(256)) * 3 + b"\r\n\n\r\x1a"


def pattern(size):
    return bytes((i * 131 + (i >> 9) * 7) & 0xFF for i in range(size))


IMAGES = {
    "/a.png": image_bytes("sig:/a.png"),
    "/A.PNG": image_bytes("sig:/A.PNG"),
    "/%E7%94%BB%E5%83%8F.jpg": image_bytes("sig:kanji"),
    "/exact.gif": pattern(LOWERED),
}
REDIRECTS = {
    "/moved.png": "/a.png",
    "/moved-away.png": "http://127.0.0.1:{http}/a.png?from=moved",
    "/loop.png": "/loop.png",
    "/ftp.png": "ftp://127.0.0.1/x.png",
    "/file.png": "file:///etc/hostname",
    "/moved-silent.png": "/silent.png",
    "/to-plain.png": "http://127.0.0.1:{http}/a.png",
}
PORTS = {}


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def head(self, status, reason, length=None, extra=()):
        self.send_response_only(status, reason)
        self.send_header("Content-Type", "application/octet-stream" if status == 200 else "text/html")
        if length is not None:
            self.send_header("Content-Length", str(length))
        for name, value in extra:
            self.send_header(name, value)
        self.send_header("Connection", "close")
        self.end_headers()

    def do_GET(self):
        path = self.path
        if path in IMAGES:
            body = IMAGES[path]
            self.head(200, "OK", len(body))
            self.wfile.write(body)
        elif path == "/headers.png":
            body = json.dumps({k.lower(): v for k, v in self.headers.items()}).encode()
            self.head(200, "OK", len(body))
            self.wfile.write(body)
        elif path in REDIRECTS:
            body = b"<html>moved</html>"
            self.head(302, "Found", len(body), [("Location", REDIRECTS[path].format(**PORTS))])
            self.wfile.write(body)
        elif path == "/part.png":
            body = image_bytes("\x89PNG")
            self.head(206, "Partial Content", len(body))
            self.wfile.write(body)
        elif path in ("/secret.jpg",):
            self.head(403, "Forbidden", 5)
            self.wfile.write(b"no no")
        elif path == "/huge.jpg":
            self.head(200, "OK", MAX_DOWNLOAD_BYTES + 1)
            self.wfile.write(pattern(4096))
        elif path == "/endless.png":
            self.head(200, "OK")
            piece = pattern(65536)
            try:
                for _ in range(4096):
                    self.wfile.write(piece)
            except OSError:
                pass
        elif path in ("/silent.png", "/slow.jpg"):
            self.head(200, "OK", 100000)
            self.wfile.write(pattern(5000))
            self.wfile.flush()
            time.sleep(20)
        elif path == "/cut.png":
            self.head(200, "OK", 200000)
            self.wfile.write(pattern(70000))
            self.wfile.flush()
        else:
            body = b"no such route"
            self.head(404, "Not Found", len(body))
            self.wfile.write(body)
        self.close_connection = True


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    plain = Server(("127.0.0.1", 0), Handler)
    secure = Server(("127.0.0.1", 0), Handler)
    folder = tempfile.mkdtemp()
    key, cert = os.path.join(folder, "key.pem"), os.path.join(folder, "cert.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                    "-keyout", key, "-out", cert], check=True, capture_output=True)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    secure.socket = context.wrap_socket(secure.socket, server_side=True)
    PORTS["http"] = plain.server_address[1]
    PORTS["https"] = secure.server_address[1]
    for server in (plain, secure):
        threading.Thread(target=server.serve_forever, daemon=True).start()
    with open(sys.argv[1] + ".part", "w") as out:
        out.write("%d %d\n" % (PORTS["http"], PORTS["https"]))
    os.rename(sys.argv[1] + ".part", sys.argv[1])
    while True:
        time.sleep(60)


if __name__ == "__main__":
    main()
