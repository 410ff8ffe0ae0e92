// Runs in the product page (injected by the background script): scrolls the page down step by step so that
// pictures loaded on sight arrive, for a bounded time, then gives back the page as the browser shows it.
"use strict";

async function vorlaRenderedPage(limitMs) {
  const started = Date.now();
  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const root = document.scrollingElement || document.documentElement;
  const startY = window.scrollY;
  let lastHeight = -1;
  while (Date.now() - started < limitMs) {
    const step = Math.max(200, window.innerHeight * 0.9);
    window.scrollBy(0, step);
    await pause(60);
    const atEnd = window.scrollY + window.innerHeight >= root.scrollHeight - 2;
    if (atEnd && root.scrollHeight === lastHeight)
      break;
    lastHeight = atEnd ? root.scrollHeight : -1;
  }
  // Pictures that started loading get a short while more, within the same bound.
  const pending = Array.from(document.images).filter((img) => !img.complete);
  if (pending.length > 0) {
    const left = Math.max(0, limitMs - (Date.now() - started));
    await Promise.race([
      Promise.all(pending.map((img) => new Promise((resolve) => {
        img.addEventListener("load", resolve, { once: true });
        img.addEventListener("error", resolve, { once: true });
      }))),
      pause(Math.min(left, 1500)),
    ]);
  }
  window.scrollTo(0, startY);
  const doctype = document.doctype ? "<!DOCTYPE " + document.doctype.name + ">\n" : "";
  return {
    address: location.href,
    title: document.title,
    html: doctype + document.documentElement.outerHTML,
  };
}
