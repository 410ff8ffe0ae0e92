"""What the browser tests of the companion share: a fresh home for the programs (copies of the window, the host
and the command line in a folder of their own, so that their settings and downloads stay in the test's folder),
the shop, the environment that sends the programs' traffic to the shop, and the checks of the answers."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

import shop

SKIP = 77


class Run:
    def __init__(self, programs):
        self.folder = tempfile.mkdtemp(prefix="vorla-browser-")
        self.bin = os.path.join(self.folder, "bin")
        os.makedirs(self.bin)
        for program in programs:
            shutil.copy2(program, self.bin)
        self.host = os.path.join(self.bin, "vorla-browser-host")
        self.cli = os.path.join(self.bin, "vorla-cli")
        self.shop = shop.Shop()
        run = os.path.join(self.folder, "run")
        os.makedirs(run, mode=0o700)
        home = os.path.join(self.folder, "home")
        os.makedirs(home)
        port = self.shop.port
        hosts = ["www.eelly.com", "img.eelly.com", "static.eelly.com"]
        self.env = dict(os.environ)
        self.env.update({
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_RUNTIME_DIR": run,
            "TMPDIR": run,
            "QT_QPA_PLATFORM": "offscreen",
            "VORLA_TEST_CONNECT_TO": ",".join(f"{h}:443:127.0.0.1:{port}" for h in hosts),
            "VORLA_TEST_CA_FILE": os.path.join(shop.FIXTURES, "tls", "ca.pem"),
        })
        self.resolver_rules = ", ".join(f"MAP {h} 127.0.0.1:{port}" for h in hosts)
        self.failures = []
        self.table = []

    def trust_test_authority(self, store):
        """Makes an NSS certificate store (a browser profile's, or ~/.pki/nssdb) that trusts the test authority."""
        os.makedirs(store, exist_ok=True)
        subprocess.run(["certutil", "-N", "-d", f"sql:{store}", "--empty-password"], check=True)
        subprocess.run(["certutil", "-A", "-n", "Vorla Test CA", "-t", "C,,", "-d", f"sql:{store}", "-i",
                        os.path.join(shop.FIXTURES, "tls", "ca.pem")], check=True)

    def manifest(self, kind):
        return subprocess.run([self.host, "--manifest", kind, self.host], check=True, capture_output=True,
                              text=True).stdout

    def check(self, holds, what):
        if not holds:
            self.failures.append(what)
            print("FAILED:", what, flush=True)

    def record(self, browser, mode, page, listed, expected, answer):
        ms, read = answer.get("ms", 0), answer.get("readMs")
        self.table.append((browser, mode, page, listed, expected, ms))
        reading = f" (page read in {read:.0f} ms)" if read is not None else ""
        print(f"| {browser} | {mode} | {page} | {listed} | {expected} | {ms:.0f} ms{reading} |", flush=True)

    def check_page_answer(self, browser, answer):
        rows = answer.get("rows", [])
        expected = shop.expected_rows()
        self.record(browser, "one page", "logged-in shop", len(rows), len(expected), answer)
        self.check(answer.get("ok") is True, f"page answer is ok: {answer}")
        self.check(rows == expected, f"rows listed {rows} are the page's {expected}")

    def check_large_answer(self, browser, answer):
        rows = answer.get("rows", [])
        expected = shop.expected_rows()
        self.record(browser, "one page", "logged-in shop, 12 MB page", len(rows), len(expected), answer)
        self.check(rows == expected, f"rows of the 12 MB page {rows} are the page's {expected}")

    def check_refusal_answer(self, browser, answer):
        self.record(browser, "one page", "refusal page", answer.get("listed", -1), 0, answer)
        self.check(answer.get("ok") is True and answer.get("listed") == 0, f"refusal lists nothing: {answer}")
        self.check("拒绝访问" in answer.get("status", "") or "登录" in answer.get("status", ""),
                   f"refusal is told: {answer.get('status')}")

    def check_batch_answer(self, browser, answer):
        products = {p["address"].rsplit("/", 1)[-1]: p for p in answer.get("products", [])}
        served = products.get("3012346.html", {})
        scripted = products.get("3012345.html", {})
        expected = len(shop.expected_rows())
        self.record(browser, "all tabs", "logged-in shop (served HTML)", served.get("downloaded", -1), expected,
                    answer)
        self.record(browser, "all tabs", "logged-in shop (script-written)", scripted.get("downloaded", -1), expected,
                    answer)
        denied = products.get(shop.DENIED.rsplit("/", 1)[-1], {})
        self.record(browser, "all tabs", "refusal page", denied.get("downloaded", -1), 0, answer)
        self.check(denied.get("outcome") == "blocked", f"the refusal page is blocked: {denied}")
        self.check(answer.get("ok") is True, f"batch answer is ok: {answer}")
        self.check(served.get("downloaded") == expected, f"served product downloaded whole: {served}")
        # The page the browser rendered is what the batch reads: the pictures its scripts wrote are there too.
        self.check(scripted.get("downloaded") == expected, f"script-written product downloaded whole: {scripted}")
        folder = served.get("folder", "")
        self.check(os.path.isfile(os.path.join(folder, "manifest.json")), f"manifest in {folder}")
        manifest = open(os.path.join(folder, "manifest.json"), encoding="utf-8").read() if os.path.isfile(
            os.path.join(folder, "manifest.json")) else ""
        self.check(shop.COOKIE not in manifest and self.shop.secret not in manifest, "no cookie in the manifest")
        cli_pictures = [r for r in self.shop.requests(host="img.eelly.com") if not browser_agent(r["agent"])
                        and r["path"].startswith("/G02/") and r["cookie"] and r["status"] == 200]
        self.check(len(cli_pictures) >= expected, "pictures were reached with the cookie")

    def check_wall_without_cookie(self):
        out = os.path.join(self.folder, "without-cookie")
        result = subprocess.run([self.cli, "get", "--json", "-o", out, "https://www.eelly.com" + shop.SERVED],
                                env=self.env, capture_output=True, text=True, timeout=60)
        events = [json.loads(line) for line in result.stdout.splitlines() if line.startswith("{")]
        finished = [e for e in events if e.get("event") == "finished"]
        self.check(finished and finished[0]["outcome"] != "done" and finished[0]["downloaded"] == 0,
                   f"a download without the cookie meets the wall: {finished}")
        walls = [r for r in self.shop.requests(host="www.eelly.com", cookie=False) if r["path"] == shop.SERVED]
        self.check(walls and all(r["status"] == 403 for r in walls), "the shop refused the page without cookie")

    def no_secret_on_disk(self):
        """The cookie's value is nowhere in the programs' folders (settings, downloads, logs)."""
        found = []
        for root, _, files in os.walk(self.folder):
            if os.path.basename(root) in ("profile",) or "/profile" in root:
                continue
            for name in files:
                path = os.path.join(root, name)
                try:
                    with open(path, "rb") as f:
                        if self.shop.secret.encode() in f.read():
                            found.append(path)
                except OSError:
                    pass
        self.check(not found, f"cookie value written to {found}")

    def finish(self):
        self.shop.stop()
        shutil.rmtree(self.folder, ignore_errors=True)
        if self.failures:
            print(f"{len(self.failures)} checks failed", flush=True)
            return 1
        return 0


def browser_agent(agent):
    return "HeadlessChrome" in agent or "Firefox/" in agent


def wait_for(what, predicate, seconds=20, step=0.05):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            value = predicate()
        except (RuntimeError, OSError):
            value = None
        if value:
            return value
        time.sleep(step)
    raise TimeoutError(what)


def programs_from_args():
    if len(sys.argv) < 4:
        print("usage: TEST WINDOW HOST CLI EXTENSION_FOLDER", file=sys.stderr)
        sys.exit(2)
    return sys.argv[1:4], sys.argv[4]
