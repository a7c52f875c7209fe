"""A stand-in lyrics service on 127.0.0.1 for the now-playing end-to-end test.

"/api/get" answers one reply with synced lines 4 s apart; every other path answers 404. Each request is
printed as one line, "REQUEST <path> UA=<user agent>", so the test can count and read them.
"""
import http.server
import json
import sys

LINES = "\n".join(f"[00:{4 * i:02d}.00]Line {i + 1}" for i in range(5))
REPLY = json.dumps({"syncedLyrics": LINES, "plainLyrics": LINES, "instrumental": False}).encode()


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        print(f"REQUEST {self.path} UA={self.headers.get('User-Agent', '')}", flush=True)
        found = self.path.startswith("/api/get?")
        body = REPLY if found else b'{"message":"not found"}'
        self.send_response(200 if found else 404)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
print(f"PORT {server.server_address[1]}", flush=True)
sys.stdout.flush()
server.serve_forever()
