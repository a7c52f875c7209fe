"""A stand-in for YouTube's sites on 127.0.0.1 over TLS, for the web sources end-to-end test.

Run with a folder: it makes a throw-away certificate there with openssl (the key never leaves that folder),
serves HTTPS on a free port and prints "PORT <port> SPKI <base64 SHA-256 of the key>" so the test can map
the hosts to it and trust that one key. The browser reaches it under the real host names through
host-resolver rules; pages are chosen by the Host header and the path:

- accounts.google.com: the first sign-in page opens a pop-up (a third-party sign-in) that answers its
  opener, which then goes to music.youtube.com's "/signed-in"; later sign-in pages wait for the user.
- music.youtube.com "/signed-in": sets the SAPISID cookie and reports the account to the host bridge.
- music.youtube.com, any other path: a scripted player that defines window.__tolvex; its position runs on
  the page's clock while it plays. Every call it takes is told back as a request to "/call?<what>".

Each request is printed as one line, "REQUEST <host> <path>", so the test can wait for them.
"""
import base64
import hashlib
import http.server
import os
import ssl
import subprocess
import sys

HOSTS = ["music.youtube.com", "accounts.google.com", "www.youtube.com"]

WAITING = b"""<!doctype html><title>Sign in</title><p>Waiting for the user</p>"""

SIGN_IN = b"""<!doctype html><title>Sign in</title><script>
window.addEventListener("message", (event) => {
  if (event.data === "done") location.assign("https://music.youtube.com/signed-in");
});
setTimeout(() => window.open("/popup", "provider"), 50);
</script><p>Signing in</p>"""

POPUP = b"""<!doctype html><title>Provider</title><script>
setTimeout(() => { window.opener.postMessage("done", "*"); window.close(); }, 50);
</script>"""

SIGNED_IN = b"""<!doctype html><title>Signed in</title><script>
const post = () => window.hostBridge
  ? window.hostBridge.postMessage({ signedIn: true, account: "Ann Example" })
  : setTimeout(post, 20);
post();
</script>"""

PLAYER = b"""<!doctype html><title>YouTube Music</title><script>
(() => {
  const tell = (what) => fetch("/call?" + encodeURIComponent(what)).catch(() => {});
  let track = null, playing = false, base = 0, since = 0;
  const position = () => Math.floor(base + (playing ? Date.now() - since : 0));
  const state = () => (track ? { duration_ms: 180000, position_ms: position(), playing, ended: false } : null);
  const start = () => { if (!playing) { playing = true; since = Date.now(); } };
  window.__tolvex = {
    signedIn: () => {
      const yes = /(^|;\\s*)SAPISID=/.test(document.cookie);
      tell("signedIn " + yes);
      return Promise.resolve(yes);
    },
    load: (t) => { track = t.id; base = 0; playing = false; start(); tell("load " + t.id); return Promise.resolve(null); },
    play: () => { start(); tell("play"); return Promise.resolve(state()); },
    pause: () => { base = position(); playing = false; tell("pause"); return Promise.resolve(state()); },
    seek: (ms) => { base = ms; since = Date.now(); return Promise.resolve(state()); },
    volume: () => Promise.resolve(state()),
    rate: () => Promise.resolve(state()),
    state: () => {
      const s = state();
      tell(s ? "state " + s.position_ms + " " + (s.playing ? "playing" : "paused") : "state none");
      return Promise.resolve(s);
    },
  };
})();
</script><p>Player</p>"""


def make_certificate(folder):
    key = os.path.join(folder, "key.pem")
    cert = os.path.join(folder, "cert.pem")
    names = ",".join("DNS:" + host for host in HOSTS)
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=fixture",
                    "-addext", "subjectAltName=" + names], check=True, capture_output=True)
    public = subprocess.run(["openssl", "x509", "-in", cert, "-pubkey", "-noout"], check=True,
                            capture_output=True).stdout
    der = subprocess.run(["openssl", "pkey", "-pubin", "-outform", "der"], input=public, check=True,
                         capture_output=True).stdout
    return cert, key, base64.b64encode(hashlib.sha256(der).digest()).decode()


class Handler(http.server.BaseHTTPRequestHandler):
    sign_in_pages = 0

    def do_GET(self):
        host = self.headers.get("Host", "").split(":")[0]
        print(f"REQUEST {host} {self.path}", flush=True)
        headers = [("Content-Type", "text/html; charset=utf-8")]
        if host == "accounts.google.com" and self.path.startswith("/popup"):
            body = POPUP
        elif host == "accounts.google.com" and not self.path.startswith("/favicon"):
            Handler.sign_in_pages += 1
            body = SIGN_IN if Handler.sign_in_pages == 1 else WAITING
        elif host == "music.youtube.com" and self.path.startswith("/signed-in"):
            headers.append(("Set-Cookie", "SAPISID=fixture-session; Secure; Path=/; Max-Age=86400"))
            body = SIGNED_IN
        elif host == "music.youtube.com" and self.path.startswith("/call?"):
            headers = [("Content-Type", "text/plain")]
            body = b""
        elif host == "music.youtube.com":
            body = PLAYER
        else:
            body = b"<!doctype html><title>Signed out</title>"
        self.send_response(200)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def main():
    cert, key, spki = make_certificate(sys.argv[1])
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(f"PORT {server.server_address[1]} SPKI {spki}", flush=True)
    server.serve_forever()


main()
