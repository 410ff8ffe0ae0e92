"""A loopback shop for the browser companion's tests, served over HTTPS with the test authority's certificate.

www.eelly.com/goods/3012345.html is a page whose pictures are written by its script: the served HTML holds none;
the script fetches the gallery, and the description once the page is scrolled to its end, and both answer only a
visitor with the login cookie. www.eelly.com/goods/3012346.html holds its pictures in the served HTML, for a
logged-in visitor. Without the cookie every product page, fragment and picture meets the wall: a CDN's "Access
Denied" page (403). /login sets the cookie (HttpOnly, for the whole domain) and sends the visitor on.
Every request is recorded: host, path, whether it carried the cookie, the answer's status.
"""

import http.server
import os
import re
import secrets
import socketserver
import ssl
import threading

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures")
SCRIPTED = "/goods/3012345.html"
SERVED = "/goods/3012346.html"
DENIED = "/goods/4000000.html"
SHOP_PAGE = "/shop/1.html"  # a page of the site that is no product page
LARGE = "/goods/3012347.html"  # the served product with 12 MB of script data
COOKIE = "eelly_auth"

WALL = ("<!DOCTYPE html><html><head><title>Access Denied</title></head><body><h1>Access Denied</h1>"
        "You don't have permission to access this page on this server.<p>Reference #18.2f3c1002.1700000000.4a5b6c7"
        "</p></body></html>")

SHELL = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>{title}</title></head>
<body><div id="app">加载中…</div><div style="height:3000px"></div><div id="end"></div>
<script src="/static/shop.js"></script></body></html>
"""

SCRIPT = """
fetch("/api/goods/3012345/gallery", {credentials: "include"}).then((r) => r.ok ? r.text() : "")
  .then((gallery) => {
    document.getElementById("app").innerHTML = gallery;
    const end = document.getElementById("end");
    new IntersectionObserver((seen, observer) => {
      if (!seen.some((entry) => entry.isIntersecting)) return;
      observer.disconnect();
      fetch("/api/goods/3012345/description", {credentials: "include"}).then((r) => r.ok ? r.text() : "")
        .then((description) => { end.innerHTML = description; });
    }).observe(end);
  });
"""

# A 1x1 grey JPEG (ImageMagick's, 159 bytes): enough for a picture the download keeps.
JPEG = bytes.fromhex(
    "ffd8ffe000104a46494600010100000100010000ffdb004300030202020202030202020303030304060404040404080606050609080a0a09"
    "0809090a0c0f0c0a0b0e0b09090d110d0e0f101011100a0c12131210130f101010ffc0000b080001000101011100ffc40014000100000000"
    "000000000000000000000003ffc40014100100000000000000000000000000000000ffda0008010100003f0027ffd9")


def fixture_bytes():
    with open(os.path.join(FIXTURES, "sites", "eelly", "page.html"), "rb") as f:
        return f.read()


def expected_rows():
    rows = []
    with open(os.path.join(FIXTURES, "sites", "eelly", "expected.txt"), encoding="utf-8") as f:
        for line in f:
            kind, _, address = line.strip().partition(" ")
            if kind in ("main", "colour", "description"):
                rows.append(address)
    return rows


class Shop:
    def __init__(self):
        self.served = fixture_bytes()  # the site's own GBK bytes
        page = self.served.decode("gbk")
        self.title = re.search(r"<title>(.*)</title>", page).group(1)
        self.gallery = page[page.index('<div class="goods-pic">'):page.index('<div class="goods-view">')]
        self.description = page[page.index('<div class="goods-view">'):page.index("</body>")]
        # As today's large pages are: most of the bytes are the data of their scripts.
        filler = '{"sku":"3012345","name":"面料：棉 涤纶；厚薄：加厚","stock":128},'
        padding = filler * (12 * 1024 * 1024 // len(filler.encode("utf-8")))
        self.large = page.replace('<meta charset="gbk">', '<meta charset="utf-8">').replace(
            "</body>", '<script type="application/json">[' + padding + '{}]</script></body>').encode("utf-8")
        self.secret = secrets.token_hex(16)
        self.log = []
        self.lock = threading.Lock()
        shop = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def do_GET(self):
                status, body, kind, headers = shop.answer(self)
                data = body if isinstance(body, bytes) else body.encode("utf-8")
                self.send_response(status)
                self.send_header("Content-Type", kind)
                self.send_header("Content-Length", str(len(data)))
                for name, value in headers:
                    self.send_header(name, value)
                self.end_headers()
                self.wfile.write(data)

        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        tls = os.path.join(FIXTURES, "tls")
        context.load_cert_chain(os.path.join(tls, "server.pem"), os.path.join(tls, "server.key"))

        class Tunnel(Handler):
            """A proxy that takes CONNECT for any host and is that host itself behind it, for a browser that can
            send every https request through a proxy but cannot map a host name to a port (Firefox)."""

            def do_CONNECT(self):
                self.send_response(200, "Connection established")
                self.end_headers()
                self.connection = context.wrap_socket(self.connection, server_side=True)
                self.rfile = self.connection.makefile("rb")
                self.wfile = socketserver._SocketWriter(self.connection)
                self.close_connection = False

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        self.server.socket = context.wrap_socket(self.server.socket, server_side=True)
        self.port = self.server.server_address[1]
        self.proxy = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Tunnel)
        self.proxy.daemon_threads = True
        self.proxy_port = self.proxy.server_address[1]
        for server in (self.server, self.proxy):
            threading.Thread(target=server.serve_forever, daemon=True).start()

    def stop(self):
        self.server.shutdown()
        self.proxy.shutdown()

    def logged_in(self, request):
        return f"{COOKIE}={self.secret}" in (request.headers.get("Cookie") or "")

    def answer(self, request):
        host = (request.headers.get("Host") or "").split(":")[0]
        path = request.path.split("?")[0]
        cookie = self.logged_in(request)
        status, body, kind, headers = self.route(host, path, request.path, cookie)
        with self.lock:
            self.log.append({"host": host, "path": path, "cookie": cookie, "status": status,
                             "agent": request.headers.get("User-Agent") or ""})
        return status, body, kind, headers

    def route(self, host, path, whole, cookie):
        html = "text/html; charset=utf-8"
        if host == "www.eelly.com" and path == "/login":
            target = whole.partition("next=")[2] or SCRIPTED
            return 302, "", html, [("Location", target), (
                "Set-Cookie", f"{COOKIE}={self.secret}; Domain=eelly.com; Path=/; Secure; HttpOnly; SameSite=Lax")]
        if host == "www.eelly.com" and path == "/static/shop.js":
            return 200, SCRIPT, "text/javascript", []
        if host == "img.eelly.com" or host == "static.eelly.com":
            return (200, JPEG, "image/jpeg", []) if cookie else (403, WALL, html, [])
        if not cookie:
            return 403, WALL, html, []
        if host == "www.eelly.com" and path == SCRIPTED:
            return 200, SHELL.format(title=self.title), html, []
        if host == "www.eelly.com" and path == SERVED:
            return 200, self.served, "text/html; charset=gbk", []
        if host == "www.eelly.com" and path == "/api/goods/3012345/gallery":
            return 200, self.gallery, html, []
        if host == "www.eelly.com" and path == "/api/goods/3012345/description":
            return 200, self.description, html, []
        if host == "www.eelly.com" and path == DENIED:
            return 200, WALL, html, []
        if host == "www.eelly.com" and path == LARGE:
            return 200, self.large, html, []
        if host == "www.eelly.com" and path == SHOP_PAGE:
            return 200, "<!DOCTYPE html><html><head><title>店铺</title></head><body>店铺首页</body></html>", html, []
        return 404, "Not Found", "text/plain", []

    def requests(self, host=None, cookie=None):
        with self.lock:
            return [r for r in self.log if (host is None or r["host"] == host)
                    and (cookie is None or r["cookie"] == cookie)]
