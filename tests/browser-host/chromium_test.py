"""The companion in Chromium: headless, a fresh profile whose NativeMessagingHosts/ holds the test's host manifest,
the extension loaded unpacked, the shop's host names resolved to the loopback shop, the test authority trusted in
the test home's NSS store. The test logs in, then sends the page the way the toolbar button does (the extension's own send function,
called in its service worker over the DevTools protocol), and checks what the window listed; then a refusal page,
then every open product tab as a batch through the command line's get path."""

import json
import os
import shutil
import signal
import subprocess
import sys
import time

import companion_run
import shop

try:
    import websocket
except ImportError:
    websocket = None

EXTENSION_ID = "jgokeankkphcgjeekgnhggplbmlkbmoc"


class DevTools:
    def __init__(self, url):
        self.socket = websocket.create_connection(url, timeout=60, suppress_origin=True)
        self.next_id = 0

    def call(self, method, session=None, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        self.socket.send(json.dumps(message))
        while True:
            reply = json.loads(self.socket.recv())
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply["result"]

    def targets(self):
        return self.call("Target.getTargets")["targetInfos"]

    def evaluate(self, session, expression):
        result = self.call("Runtime.evaluate", session=session, expression=expression, awaitPromise=True,
                           returnByValue=True)
        if "exceptionDetails" in result:
            raise RuntimeError(json.dumps(result["exceptionDetails"]))
        return result["result"].get("value")


SEND_TAB = """(async () => {
  const [tab] = await chrome.tabs.query({url: "*://www.eelly.com%s*"});
  const started = performance.now();
  const answer = await vorlaSendTab(tab.id);
  answer.ms = performance.now() - started;
  return answer;
})()"""

SEND_ALL = """(async () => {
  const started = performance.now();
  const answer = await vorlaSendAllTabs();
  answer.ms = performance.now() - started;
  return answer;
})()"""


def main():
    programs, extension = companion_run.programs_from_args()
    chromium = shutil.which("chromium")
    if chromium is None or websocket is None or shutil.which("certutil") is None:
        print("chromium, python3-websocket or certutil (libnss3-tools) is not installed: scripts/setup.sh "
              "installs them")
        return companion_run.SKIP
    run = companion_run.Run(programs)
    # Chromium on Linux trusts the authorities of the user's NSS store, ~/.pki/nssdb (the test's home).
    run.trust_test_authority(os.path.join(run.env["HOME"], ".pki", "nssdb"))
    profile = os.path.join(run.folder, "profile")
    os.makedirs(os.path.join(profile, "NativeMessagingHosts"))
    with open(os.path.join(profile, "NativeMessagingHosts", "vorla.browser_host.json"), "w") as f:
        f.write(run.manifest("chromium"))
    flags = [
        "--headless=new", "--disable-gpu", "--no-first-run", "--no-default-browser-check",
        "--disable-background-networking", "--disable-component-update", "--disable-sync", "--disable-quic",
        f"--user-data-dir={profile}", f"--load-extension={extension}",
        f"--disable-extensions-except={extension}",
        f"--host-resolver-rules={run.resolver_rules}",
        "--remote-debugging-port=0",
    ]
    if os.geteuid() == 0:
        flags.append("--no-sandbox")  # Chromium will not start as root otherwise; users never run it so
    browser = subprocess.Popen([chromium, *flags, "https://www.eelly.com/login?next=" + shop.SCRIPTED],
                               env=run.env, stdout=subprocess.DEVNULL,
                               stderr=None if os.environ.get("VORLA_TEST_VERBOSE") else subprocess.DEVNULL)
    try:
        port_file = os.path.join(profile, "DevToolsActivePort")
        lines = companion_run.wait_for("DevTools port", lambda: os.path.exists(port_file) and
                                       open(port_file).read().split("\n"))
        tools = DevTools(f"ws://127.0.0.1:{lines[0]}{lines[1]}")
        worker = companion_run.wait_for("the extension's service worker", lambda: next(
            (t for t in tools.targets() if t["type"] == "service_worker" and EXTENSION_ID in t["url"]), None))
        session = tools.call("Target.attachToTarget", targetId=worker["targetId"], flatten=True)["sessionId"]
        companion_run.wait_for("the extension's entries", lambda: tools.evaluate(
            session, "typeof vorlaSendTab === 'function' && typeof chrome.tabs === 'object'"))
        companion_run.wait_for("the product page", lambda: tools.evaluate(
            session, f"chrome.tabs.query({{url: '*://www.eelly.com{shop.SCRIPTED}*', status: 'complete'}})"
                     ".then((tabs) => tabs.length)"))

        run.check_page_answer("Chromium", tools.evaluate(session, SEND_TAB % shop.SCRIPTED))

        large = tools.call("Target.createTarget", url="https://www.eelly.com" + shop.LARGE)["targetId"]
        companion_run.wait_for("the large page", lambda: tools.evaluate(
            session, f"chrome.tabs.query({{url: '*://www.eelly.com{shop.LARGE}*', status: 'complete'}})"
                     ".then((tabs) => tabs.length)"))
        run.check_large_answer("Chromium", tools.evaluate(session, SEND_TAB % shop.LARGE))
        tools.call("Target.closeTarget", targetId=large)

        # The tabs of the batch: the script-written product, the served one, and last the refusal page (a
        # refusal makes the next product of its site wait; after the last one nothing waits).
        for path in (shop.SERVED, shop.DENIED):
            tools.call("Target.createTarget", url="https://www.eelly.com" + path)
            companion_run.wait_for(path, lambda: tools.evaluate(
                session, f"chrome.tabs.query({{url: '*://www.eelly.com{path}*', status: 'complete'}})"
                         ".then((tabs) => tabs.length)"))
        run.check_refusal_answer("Chromium", tools.evaluate(session, SEND_TAB % shop.DENIED))

        # Another page of the site is not read: the extension refuses it before the host hears of it.
        other = tools.call("Target.createTarget", url="https://www.eelly.com" + shop.SHOP_PAGE)["targetId"]
        companion_run.wait_for("the shop page", lambda: tools.evaluate(
            session, f"chrome.tabs.query({{url: '*://www.eelly.com{shop.SHOP_PAGE}*', status: 'complete'}})"
                     ".then((tabs) => tabs.length)"))
        answer = tools.evaluate(session, SEND_TAB % shop.SHOP_PAGE)
        run.check(answer == {"ok": False, "error": "这不是支持的网站的商品详情页，没有读取该页面。", "ms": answer.get("ms")},
                  f"the shop page is refused unread: {answer}")
        tools.call("Target.closeTarget", targetId=other)

        run.check_batch_answer("Chromium", tools.evaluate(session, SEND_ALL))
        run.check_wall_without_cookie()
        run.no_secret_on_disk()
    finally:
        browser.terminate()
        try:
            browser.wait(10)
        except subprocess.TimeoutExpired:
            browser.kill()
        end_window(run)
    return run.finish()


def end_window(run):
    """The window the host started runs apart from the browser: it ends here, by its own process id."""
    lock = os.path.join(run.env["XDG_RUNTIME_DIR"], f"HalvekMutex-{os.geteuid()}.lock")
    try:
        pid = int(open(lock).read().split()[0])
        os.kill(pid, signal.SIGTERM)
    except (OSError, ValueError, IndexError):
        pass


if __name__ == "__main__":
    sys.exit(main())
