"""The companion in Firefox ESR: headless, a fresh profile with the extension side-loaded into it (its
extensions/ folder; signatures not required in that profile only), the test authority trusted in that profile's
certificate store, the host manifest in the test home's ~/.mozilla/native-messaging-hosts/, and every https
request sent through the loopback shop (a CONNECT proxy that is the shop itself), since Firefox cannot map host
names to a port. The test sends the page the way the toolbar button does: the extension's own send function,
called in its background page through Marionette, and checks what the window listed; then a refusal page, then
every open product tab as a batch."""

import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import zipfile

import companion_run
import shop

EXTENSION_ID = "companion@vorla"

PREFERENCES = """
user_pref("xpinstall.signatures.required", false);
user_pref("extensions.autoDisableScopes", 0);
user_pref("extensions.enabledScopes", 15);
user_pref("extensions.startupScanScopes", 15);
user_pref("extensions.installDistroAddons", false);
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.enabled", false);
user_pref("app.update.enabled", false);
user_pref("app.normandy.enabled", false);
user_pref("browser.safebrowsing.malware.enabled", false);
user_pref("browser.safebrowsing.phishing.enabled", false);
user_pref("network.captive-portal-service.enabled", false);
user_pref("network.connectivity-service.enabled", false);
user_pref("extensions.getAddons.cache.enabled", false);
user_pref("extensions.update.enabled", false);
user_pref("marionette.port", 0);
// The background page in the main process, where Marionette's privileged script can reach its window.
user_pref("extensions.webextensions.remote", false);
user_pref("network.proxy.type", 1);
user_pref("network.proxy.ssl", "127.0.0.1");
user_pref("network.proxy.ssl_port", %d);
user_pref("network.proxy.http", "127.0.0.1");
user_pref("network.proxy.http_port", %d);
user_pref("network.proxy.no_proxies_on", "");
user_pref("network.dns.disableIPv6", true);
"""


class Marionette:
    def __init__(self, port):
        self.socket = socket.create_connection(("127.0.0.1", port), timeout=60)
        self.buffer = b""
        self.next_id = 0
        self.read()  # the greeting

    def read(self):
        while b":" not in self.buffer:
            self.buffer += self.socket.recv(65536)
        length, _, rest = self.buffer.partition(b":")
        while len(rest) < int(length):
            rest += self.socket.recv(65536)
        body, self.buffer = rest[:int(length)], rest[int(length):]
        return json.loads(body)

    def call(self, command, **params):
        self.next_id += 1
        body = json.dumps([0, self.next_id, command, params]).encode()
        self.socket.sendall(str(len(body)).encode() + b":" + body)
        while True:
            reply = self.read()
            if reply[0] == 1 and reply[1] == self.next_id:
                if reply[2]:
                    raise RuntimeError(f"{command}: {reply[2]}")
                return reply[3]

    def background(self, action, pattern=""):
        """Calls into the extension's background page, as its own entries do: "count" the loaded tabs whose
        address matches the pattern, "send" the first of them (vorlaSendTab), or "send all" (vorlaSendAllTabs).
        The page forbids eval, so its functions are called from outside, through its window."""
        script = """
            const [action, pattern, resolve] = arguments;
            const policy = WebExtensionPolicy.getByID("%s");
            const find = () => {
              for (const view of policy.extension.views)
                if (view.viewType === "background")
                  return view.contentWindow || (view.xulBrowser && view.xulBrowser.contentWindow);
              return null;
            };
            const run = async () => {
              let win = find();
              for (let i = 0; !win && i < 200; ++i) { await new Promise((r) => setTimeout(r, 50)); win = find(); }
              const page = win.wrappedJSObject;
              const own = (value) => Cu.cloneInto(value, win); // what the page's functions may be handed
              if (action === "count") {
                const tabs = await page.browser.tabs.query(own({url: pattern, status: "complete"}));
                return tabs.length;
              }
              const started = Date.now();
              let answer;
              if (action === "send") {
                const tabs = await page.browser.tabs.query(own({url: pattern}));
                answer = await page.vorlaSendTab(tabs[0].id);
              } else {
                answer = await page.vorlaSendAllTabs();
              }
              const value = JSON.parse(page.JSON.stringify(answer));
              value.ms = Date.now() - started;
              return value;
            };
            run().then((value) => resolve(JSON.stringify(value)),
                       (error) => resolve(JSON.stringify({error: String(error)})));
        """ % EXTENSION_ID
        value = self.call("WebDriver:ExecuteAsyncScript", script=script, args=[action, pattern],
                          scriptTimeout=60000)["value"]
        return json.loads(value) if value else None


def pattern(path):
    return "*://www.eelly.com" + path + "*"


def side_load(extension, profile):
    folder = os.path.join(profile, "extensions")
    os.makedirs(folder)
    with zipfile.ZipFile(os.path.join(folder, EXTENSION_ID + ".xpi"), "w") as xpi:
        for name in sorted(os.listdir(extension)):
            xpi.write(os.path.join(extension, name), name)


def main():
    programs, extension = companion_run.programs_from_args()
    firefox = shutil.which("firefox-esr") or shutil.which("firefox")
    certutil = shutil.which("certutil")
    if firefox is None or certutil is None:
        print("firefox-esr or certutil (libnss3-tools) is not installed: scripts/setup.sh installs both")
        return companion_run.SKIP
    run = companion_run.Run(programs)
    profile = os.path.join(run.folder, "profile")
    os.makedirs(profile)
    with open(os.path.join(profile, "user.js"), "w") as f:
        f.write(PREFERENCES % (run.shop.proxy_port, run.shop.proxy_port))
    run.trust_test_authority(profile)
    side_load(extension, profile)
    hosts = os.path.join(run.env["HOME"], ".mozilla", "native-messaging-hosts")
    os.makedirs(hosts)
    with open(os.path.join(hosts, "vorla.browser_host.json"), "w") as f:
        f.write(run.manifest("firefox"))
    verbose = os.environ.get("VORLA_TEST_VERBOSE")
    browser = subprocess.Popen([firefox, "--headless", "--marionette", "-remote-allow-system-access", "--no-remote",
                                "--profile", profile,
                                "about:blank"], env=run.env, stdout=None if verbose else subprocess.DEVNULL,
                               stderr=None if verbose else subprocess.DEVNULL)
    try:
        port_file = os.path.join(profile, "MarionetteActivePort")
        port = int(companion_run.wait_for("Marionette", lambda: os.path.exists(port_file) and
                                          open(port_file).read().strip(), seconds=40))
        tools = Marionette(port)
        tools.call("WebDriver:NewSession", capabilities={})
        tools.call("WebDriver:Navigate", url="https://www.eelly.com/login?next=" + shop.SCRIPTED)
        tools.call("Marionette:SetContext", value="chrome")
        companion_run.wait_for("the product page", lambda: tools.background("count", pattern(shop.SCRIPTED)) == 1)

        run.check_page_answer("Firefox", tools.background("send", pattern(shop.SCRIPTED)))

        tools.call("Marionette:SetContext", value="content")
        original = tools.call("WebDriver:GetWindowHandle")["value"]
        tools.call("WebDriver:NewWindow", type="tab")
        handles = tools.call("WebDriver:GetWindowHandles")
        second = [h for h in handles if h != original][0]
        tools.call("WebDriver:SwitchToWindow", handle=second)
        tools.call("WebDriver:Navigate", url="https://www.eelly.com" + shop.LARGE)
        tools.call("Marionette:SetContext", value="chrome")
        companion_run.wait_for("the large page", lambda: tools.background("count", pattern(shop.LARGE)) == 1)
        run.check_large_answer("Firefox", tools.background("send", pattern(shop.LARGE)))
        # The tabs of the batch: the script-written product, the served one, and last the refusal page (a
        # refusal makes the next product of its site wait; after the last one nothing waits).
        tools.call("Marionette:SetContext", value="content")
        tools.call("WebDriver:Navigate", url="https://www.eelly.com" + shop.SERVED)
        tools.call("WebDriver:NewWindow", type="tab")
        third = [h for h in tools.call("WebDriver:GetWindowHandles") if h not in (original, second)][0]
        tools.call("WebDriver:SwitchToWindow", handle=third)
        tools.call("WebDriver:Navigate", url="https://www.eelly.com" + shop.DENIED)
        tools.call("Marionette:SetContext", value="chrome")
        companion_run.wait_for("the second product page", lambda: tools.background("count", pattern(shop.SERVED)) == 1)
        companion_run.wait_for("the refusal page", lambda: tools.background("count", pattern(shop.DENIED)) == 1)
        run.check_refusal_answer("Firefox", tools.background("send", pattern(shop.DENIED)))
        run.check_batch_answer("Firefox", tools.background("send all"))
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
    lock = os.path.join(run.env["XDG_RUNTIME_DIR"], f"HalvekMutex-{os.geteuid()}.lock")
    try:
        os.kill(int(open(lock).read().split()[0]), signal.SIGTERM)
    except (OSError, ValueError, IndexError):
        pass


if __name__ == "__main__":
    sys.exit(main())
