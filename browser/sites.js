// The product pages the companion sends: the host names and paths of the supported sites. The native host checks
// every address again by the program's own site table; this list only decides where the entries are offered.
"use strict";

const VORLA_PRODUCT_PATTERNS = [
  "*://*.aliexpress.com/*",
  "*://detail.tmall.com/*",
  "*://detail.tmall.hk/*",
  "*://item.taobao.com/*",
  "*://detail.1688.com/offer/*",
  "*://*.dhgate.com/*",
  "*://item.jd.com/*",
  "*://item.meilishuo.com/detail/*",
  "*://product.suning.com/*",
  "*://item.gome.com.cn/*",
  "*://item.vancl.com/*",
  "*://www.eelly.com/goods/*",
  "*://product.dangdang.com/*",
  "*://www.alibaba.com/product-detail/*",
  "*://www.ebay.com/itm/*",
  "*://shop.mogujie.com/detail/*",
  "*://item.yhd.com/item/*",
  "*://www.opple.com.cn/index.php/*",
];

// True when the address is one the patterns name (scheme http or https, host, path start).
function vorlaIsProductPage(address) {
  let url;
  try {
    url = new URL(address);
  } catch (error) {
    return false;
  }
  if (url.protocol !== "http:" && url.protocol !== "https:")
    return false;
  return VORLA_PRODUCT_PATTERNS.some((pattern) => {
    const [, host, path] = pattern.match(/^\*:\/\/([^/]+)(\/.*)\*$/);
    const hostMatches = host.startsWith("*.") ?
      url.hostname === host.slice(2) || url.hostname.endsWith(host.slice(1)) : url.hostname === host;
    return hostMatches && url.pathname.startsWith(path);
  });
}
