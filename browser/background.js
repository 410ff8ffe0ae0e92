// The companion's background: the toolbar button and the page's context menu send the page the user sees
// (address, title, rendered HTML and that site's cookies) to Vorla through native messaging; a second entry
// sends every open product tab as a batch. The answer shows on the button (rows listed, or why not).
"use strict";

const api = globalThis.browser ?? globalThis.chrome;
const HOST = "vorla.browser_host";
const SCROLL_LIMIT_MS = 8000;
const BATCH_SCROLL_LIMIT_MS = 3000; // each tab of a batch, all at once: a tab in the background may not scroll
const MENU_PAGE = "vorla-send-page";
const MENU_TABS = "vorla-send-tabs";
const NOT_A_PRODUCT_PAGE = "这不是支持的网站的商品详情页，没有读取该页面。";

if (typeof importScripts === "function")
  importScripts("sites.js", "page.js");

function showOnButton(tabId, badge, title) {
  const where = tabId === undefined ? {} : { tabId };
  api.action.setBadgeText({ ...where, text: badge });
  api.action.setTitle({ ...where, title: "发送到 Vorla\n" + title });
}

// One request to the host, answered by one message; progress messages before it go to onProgress.
function askHost(message, onProgress) {
  return new Promise((resolve) => {
    const port = api.runtime.connectNative(HOST);
    let answered = false;
    port.onMessage.addListener((reply) => {
      if (reply && reply.progress !== undefined) {
        onProgress?.(reply);
        return;
      }
      answered = true;
      resolve(reply);
      port.disconnect();
    });
    port.onDisconnect.addListener(() => {
      if (!answered) {
        const error = api.runtime.lastError?.message ?? "Vorla 的浏览器助手没有回答。";
        resolve({ ok: false, error });
      }
    });
    port.postMessage(message);
  });
}

async function cookiesOf(address) {
  try {
    return await api.cookies.getAll({ url: address });
  } catch (error) {
    return [];
  }
}

async function sendTab(tabId) {
  // A page of another site is never read: the button works on every tab, the companion on product pages only.
  const tab = await api.tabs.get(tabId);
  if (tab.url === undefined || !vorlaIsProductPage(tab.url)) {
    const answer = { ok: false, error: NOT_A_PRODUCT_PAGE };
    showOnButton(tabId, "!", answer.error);
    return answer;
  }
  showOnButton(tabId, "…", "正在读取页面…");
  let page;
  const started = Date.now();
  try {
    const [result] = await api.scripting.executeScript({
      target: { tabId },
      func: vorlaRenderedPage,
      args: [SCROLL_LIMIT_MS],
    });
    page = result.result;
  } catch (error) {
    const answer = { ok: false, error: "无法读取该页面：" + error.message };
    showOnButton(tabId, "!", answer.error);
    return answer;
  }
  const readMs = Date.now() - started;
  const cookies = await cookiesOf(page.address);
  const answer = await askHost({ type: "page", ...page, cookies });
  answer.readMs = readMs; // how long the page took to scroll through and read
  if (answer.ok)
    showOnButton(tabId, String(answer.listed), "Vorla 列出了 " + answer.listed + " 张图片。" + (answer.status ?? ""));
  else
    showOnButton(tabId, "!", answer.error);
  return answer;
}

async function sendAllTabs() {
  const tabs = await api.tabs.query({ url: VORLA_PRODUCT_PATTERNS });
  if (tabs.length === 0) {
    showOnButton(undefined, "!", "没有打开的商品详情页。");
    return { ok: false, error: "没有打开的商品详情页。" };
  }
  // Every tab is read as the one-page send reads it (scrolled, bounded in time), all at once; a tab that cannot be
  // read goes by its address alone, and the command line fetches it.
  showOnButton(undefined, "…", "正在读取 " + tabs.length + " 个页面…");
  const pages = await Promise.all(tabs.map(async (tab) => {
    try {
      const [result] = await api.scripting.executeScript({
        target: { tabId: tab.id },
        func: vorlaRenderedPage,
        args: [BATCH_SCROLL_LIMIT_MS],
      });
      return { address: tab.url, title: tab.title, html: result.result.html };
    } catch (error) {
      return { address: tab.url, title: tab.title };
    }
  }));
  const cookies = [];
  const seen = new Set();
  for (const tab of tabs) {
    for (const cookie of await cookiesOf(tab.url)) {
      const key = cookie.domain + "\t" + cookie.path + "\t" + cookie.name;
      if (!seen.has(key)) {
        seen.add(key);
        cookies.push(cookie);
      }
    }
  }
  showOnButton(undefined, "0/" + pages.length, "正在下载…");
  const answer = await askHost({ type: "batch", pages, cookies }, (progress) =>
    showOnButton(undefined, progress.progress + "/" + progress.of, "正在下载 " + (progress.address ?? "")));
  if (answer.ok)
    showOnButton(undefined, "✓", "已下载 " + answer.done + " 个商品到 " + answer.folder);
  else
    showOnButton(undefined, "!", answer.error);
  return answer;
}

api.runtime.onInstalled.addListener(() => {
  api.contextMenus.create({
    id: MENU_PAGE,
    title: "发送到 Vorla",
    contexts: ["page", "image", "link", "selection"],
    documentUrlPatterns: VORLA_PRODUCT_PATTERNS,
  });
  api.contextMenus.create({
    id: MENU_TABS,
    title: "把所有商品标签页发送到 Vorla",
    contexts: ["page", "action"],
  });
});

api.contextMenus.onClicked.addListener((info, tab) => {
  if (info.menuItemId === MENU_PAGE && tab?.id !== undefined)
    sendTab(tab.id);
  else if (info.menuItemId === MENU_TABS)
    sendAllTabs();
});

api.action.onClicked.addListener((tab) => {
  if (tab?.id !== undefined)
    sendTab(tab.id);
});

// The same entries, for whoever drives the browser (the companion's tests).
globalThis.vorlaSendTab = sendTab;
globalThis.vorlaSendAllTabs = sendAllTabs;
