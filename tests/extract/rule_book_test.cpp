#include "description_address.h"
#include "rule_book.h"
#include "site_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vorla;

namespace {

struct Row {
    PictureKind kind;
    std::string address;
    bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << static_cast<int>(row.kind) << ' ' << row.address;
}

constexpr auto D = PictureKind::DescriptionPicture;
constexpr auto M = PictureKind::MainPicture;
constexpr auto C = PictureKind::ColourPicture;
constexpr auto V = PictureKind::ProductVideo;

struct Options {
    bool mainAndColour = true;
    bool background = true;
};

// What the extraction does with the texts of one product, without fetching: the rules in the job's order.
struct Listing {
    std::vector<Row> rows;
    std::string descriptionAddress;
};

Listing listPictures(SiteCode site, const std::string& pageAddress, const std::string& page,
                     const std::string& document, Options options = {}) {
    PictureList list;
    DirectPictureListPort port(list);
    Listing listing;
    const SiteRules& rules = RuleBook::forSite(site);
    if (options.mainAndColour)
        RuleBook::apply(port, page, rules.gallery, site);
    if (rules.descriptionInPage) {
        RuleBook::apply(port, page, rules.inPageDescription, site);
    } else {
        listing.descriptionAddress = FindDescriptionAddress(page, site, pageAddress);
        if (options.mainAndColour) {
            if (auto video = RuleBook::videoAddress(rules.video, page))
                AppendPictureRow(list, PictureKind::ProductVideo, *video);
        }
        RuleBook::apply(port, RuleBook::prepare(document, rules.preparation), rules.documentDescription, site,
                        [&](RuleCondition) { return options.background; });
    }
    for (const PictureRow& row : list.rows())
        listing.rows.push_back({row.kind, row.address});
    return listing;
}

struct SiteCase {
    const char* name;
    SiteCode site;
    std::string pageAddress;
    std::string page;
    std::string descriptionAddress; // "" for a site whose description stands in the page
    std::string document;
    std::vector<Row> rows;
};

class SitePictures : public testing::TestWithParam<SiteCase> {};

TEST_P(SitePictures, ListsEveryPictureOnceInRuleOrder) {
    const SiteCase& c = GetParam();
    ASSERT_EQ(RecogniseSite(c.pageAddress), c.site);
    Listing listing = listPictures(c.site, c.pageAddress, c.page, c.document);
    EXPECT_EQ(listing.descriptionAddress, c.descriptionAddress);
    EXPECT_EQ(listing.rows, c.rows);
}

const SiteCase kSites[] = {
    {"AliExpress",
     kSiteAliExpress,
     "https://www.aliexpress.com/item/1005001.html",
     R"~(<script>window.runParams = {imageBigViewURL=["https://ae01.alicdn.com/kf/H1.jpg","https://ae01.alicdn.com/kf/H2.jpg","https://ae01.alicdn.com/kf/H1.jpg"],
skuAttr:1};</script>
<ul class="sku-attr-list util-clearfix"><li><img src="//ae01.alicdn.com/kf/C1.jpg_50x50.jpg"/></li>
<li><img src="//ae01.alicdn.com/kf/C2.jpg_50x50.jpg_.webp"/></li></ul>
<script>descUrl="//aeproductsourcesite.alicdn.com/product/description/pc/v2/en_US/desc.htm?productId=1"</script>)~",
     "http://aeproductsourcesite.alicdn.com/product/description/pc/v2/en_US/desc.htm?productId=1",
     R"~(<p><img src="https://ae01.alicdn.com/kf/D1.jpg"><img src="https://ae01.alicdn.com/kf/H2.jpg"></p>
<table background="https://ae01.alicdn.com/kf/B1.jpg"><tr><td><img src="https://ae01.alicdn.com/kf/D2.jpg?size=1"></td></tr></table>)~",
     {{M, "https://ae01.alicdn.com/kf/H1.jpg"},
      {M, "https://ae01.alicdn.com/kf/H2.jpg"},
      {C, "https://ae01.alicdn.com/kf/C1.jpg"},
      {C, "https://ae01.alicdn.com/kf/C2.jpg"},
      {D, "https://ae01.alicdn.com/kf/D1.jpg"},
      {D, "https://ae01.alicdn.com/kf/D2.jpg"},
      {D, "https://ae01.alicdn.com/kf/B1.jpg"}}},

    {"Tmall",
     kSiteTmall,
     "https://detail.tmall.com/item.htm?id=520",
     R"~(<ul id="J_UlThumb" class="tb-thumb"><li><a href="#"><img src="//img.alicdn.com/imgextra/i1/1/TB1a.jpg_60x60q90.jpg" /></a></li>
<li><img src="//img.alicdn.com/imgextra/i2/1/TB1b.jpg_60x60q90.jpg_.webp" /></li><li><img src="//img.alicdn.com/tps/spaceball.gif"/></li></ul>
<ul class="tm-clear J_TSaleProp tb-img"><li><a href="#" style="background:url(//img.alicdn.com/imgextra/i3/1/TB1c.jpg_40x40q90.jpg) center no-repeat;">红色</a></li></ul>
<script>TShop.Setup({"valFlashUrl":"//cloud.video.taobao.com/play/u/1/p/1/e/1/t/1/50.swf","api":{"descUrl":"//dsc.taobaocdn.com/i4/1/desc.htm?var=desc"}});</script>)~",
     "http://dsc.taobaocdn.com/i4/1/desc.htm?var=desc",
     R"~(var desc='<p><img src="https://img.alicdn.com/imgextra/i4/1/TB2a.jpg" /><img src="https://img.alicdn.com/imgextra/i1/1/TB1a.jpg"/>
<img src="https://img.alicdn.com/tps/spaceball.gif"/></p><table background="https://img.alicdn.com/imgextra/i4/1/TB2bg.jpg"></table>';)~",
     {{M, "https://img.alicdn.com/imgextra/i1/1/TB1a.jpg"},
      {M, "https://img.alicdn.com/imgextra/i2/1/TB1b.jpg"},
      {C, "https://img.alicdn.com/imgextra/i3/1/TB1c.jpg"},
      {V, "http://cloud.video.taobao.com/play/u/1/p/1/e/1/t/1/50.swf"},
      {D, "https://img.alicdn.com/imgextra/i4/1/TB2a.jpg"},
      {D, "https://img.alicdn.com/imgextra/i4/1/TB2bg.jpg"}}},

    {"Taobao",
     kSiteTaobao,
     "https://item.taobao.com/item.htm?id=530",
     R"~(<ul id="J_UlThumb" class="tb-thumb tb-clearfix"><li data-index="0"><img src="//gd1.alicdn.com/imgextra/i1/2/TB1m.jpg_50x50.jpg_.webp" /></li>
<li><img src="//gd2.alicdn.com/imgextra/i2/2/TB1n.jpg_50x50.jpg" /></li></ul>
<ul data-property="颜色分类" class="J_TSaleProp tb-img tb-clearfix"><li><a href="#" style="background:url(//gd3.alicdn.com/imgextra/i3/2/TB1o.jpg_30x30.jpg) center no-repeat;"></a></li>
<li><a style="background:url(//gd3.alicdn.com/imgextra/i3/2/TB1o.jpg_30x30.jpg) center no-repeat;"></a></li></ul>
<script>var g_config = {"videoId":"2222333","descUrl": '//desc.alicdn.com/i6/2/d.htm?var=desc'};</script>)~",
     "http://desc.alicdn.com/i6/2/d.htm?var=desc",
     R"~(var desc='<p><img src="https://img.alicdn.com/imgextra/i1/2/TB3a.jpg"><img src="//img.alicdn.com/wangwang/smiley/1.gif">
<img src="https://gqrcode.alicdn.com/img?type=cs&text=x"><a href="https://item.taobao.com/x.htm"><img src="https://img.alicdn.com/imgextra/i1/2/TB3b.png"></a>
<img src="https://item.taobao.com/item.htm"></p><div background="https://img.alicdn.com/imgextra/i1/2/TB3bg.jpg"></div>';)~",
     {{M, "https://gd1.alicdn.com/imgextra/i1/2/TB1m.jpg"},
      {M, "https://gd2.alicdn.com/imgextra/i2/2/TB1n.jpg"},
      {C, "https://gd3.alicdn.com/imgextra/i3/2/TB1o.jpg"},
      {V, "http://cloud.video.taobao.com/videoapi/info.php?vid=2222333"},
      {D, "https://img.alicdn.com/imgextra/i1/2/TB3a.jpg"},
      {D, "https://img.alicdn.com/imgextra/i1/2/TB3b.png"},
      {D, "https://img.alicdn.com/imgextra/i1/2/TB3bg.jpg"}}},

    {"1688",
     kSite1688,
     "https://detail.1688.com/offer/5880.html",
     R"~(<ul class="nav nav-tabs fd-clr"><li class="tab-trigger" data-imgs='{"preview":"https://cbu01.alicdn.com/img/ibank/1.400x400.jpg","original":"https://cbu01.alicdn.com/img/ibank/1.jpg"}'></li>
<li data-imgs='{"original":"https://cbu01.alicdn.com/img/ibank/2.jpg"}'></li></ul>
<div class="obj-leading"><ul class="list-leading"><li><div data-imgs='{"original":"https://cbu01.alicdn.com/img/ibank/3.jpg"}'>红</div></li>
<li><div data-imgs='{"original":"https://cbu01.alicdn.com/img/ibank/2.jpg"}'>蓝</div></li></ul></div>
<div id="desc-lazyload-container" data-tfs-url="https://img.alicdn.com/tfscom/TB1desc" data-enable="true"></div>)~",
     "https://img.alicdn.com/tfscom/TB1desc",
     R"~(var offer_details={"content":"<p><img src=\"https://cbu01.alicdn.com/img/ibank/4.jpg\"><img src=\"https://cbu01.alicdn.com/img/ibank/1.jpg\"><img src=\"https://cbu01.alicdn.com/img/ibank/6.jpg\"></p>"};
<img src="https://cbu01.alicdn.com/img/ibank/4.jpg"><img src="https://cbu01.alicdn.com/img/ibank/5.jpg"><img src="https://cbu01.alicdn.com/cms/upload/startFlag.gif">
<table background="https://cbu01.alicdn.com/bg.jpg">)~",
     {{M, "https://cbu01.alicdn.com/img/ibank/1.jpg"},
      {M, "https://cbu01.alicdn.com/img/ibank/2.jpg"},
      {C, "https://cbu01.alicdn.com/img/ibank/3.jpg"},
      {D, "https://cbu01.alicdn.com/img/ibank/4.jpg"},
      {D, "https://cbu01.alicdn.com/img/ibank/5.jpg"},
      {D, "https://cbu01.alicdn.com/img/ibank/6.jpg"}}},

    {"DHgate",
     kSiteDHgate,
     "https://www.dhgate.com/product/shoes/4455.html",
     R"~(<div class="bimg-list"><ul id="simgList"><li><img src="//www.dhresource.com/100x100/f2/albu/g1/M00/1.jpg" b-init="//www.dhresource.com/0x0/f2/albu/g1/M00/1.jpg"/></li>
<li><img b-init="//www.dhresource.com/0x0/f2/albu/g1/M00/2.jpg?x=1"/></li></ul></div><img b-init="//www.dhresource.com/outside.jpg"/>
<div id="prodDesc" data-url="https://www.dhgate.com/product/getDesc.do?itemcode=4455"></div>)~",
     "https://www.dhgate.com/product/getDesc.do?itemcode=4455",
     R"~(<div><img src="https://www.dhresource.com/0x0/f2/albu/g1/M00/3.jpg"/><img src="//www.dhresource.com/0x0/f2/albu/g1/M00/1.jpg"/>
<table><tr><td background="https://www.dhresource.com/bg.jpg"></td></tr></table></div>)~",
     {{M, "https://www.dhresource.com/0x0/f2/albu/g1/M00/1.jpg"},
      {M, "https://www.dhresource.com/0x0/f2/albu/g1/M00/2.jpg"},
      {D, "https://www.dhresource.com/0x0/f2/albu/g1/M00/3.jpg"},
      {D, "https://www.dhresource.com/bg.jpg"}}},

    {"JD",
     kSiteJD,
     "https://item.jd.com/100012.html",
     R"~(<div class="spec-items"><ul class="lh"><li class='img-hover'><img data-url='jfs/t1/1/a.jpg' data-img='1' src='//img14.360buyimg.com/n5/jfs/t1/1/a.jpg'></li>
<li><img data-url='jfs/t1/2/b.jpg'></li><li><img data-url='jfs/t1/1/a.jpg'></li></ul></div>
<script>var pageConfig = { product: { skuid: 100012, desc: '//cd.jd.com/description/channel?skuId=100012&mainSkuId=1', imageList: [] } };</script>)~",
     "http://cd.jd.com/description/channel?skuId=100012&mainSkuId=1",
     R"~(showdesc({"content":"<style>.a{background-image:url(//img11.360buyimg.com/cms/e.jpg);}</style><p><img data-lazyload=\"//img30.360buyimg.com/sku/jfs/t1/c.jpg\" alt=\"\" />
<img data-lazyload=\"//img20.360buyimg.com/vc/jfs/t2/d.jpg\" /><img data-lazyload=\"//img30.360buyimg.com/sku/jfs/t1/c.jpg\" /></p>"}))~",
     {{M, "http://img10.360buyimg.com/imgzone/jfs/t1/1/a.jpg"},
      {M, "http://img10.360buyimg.com/imgzone/jfs/t1/2/b.jpg"},
      {D, "http://img11.360buyimg.com/cms/e.jpg"},
      {D, "http://img30.360buyimg.com/sku/jfs/t1/c.jpg"},
      {D, "http://img20.360buyimg.com/vc/jfs/t2/d.jpg"}}},

    {"Meilishuo",
     kSiteMeilishuo,
     "http://item.meilishuo.com/detail/1k2j3h4?acm=3.ms.1.0",
     R"~(<script>var detailInfo = {topImages: ["http://d05.res.meilishuo.net/pic/_o/a1.jpg","http://d05.res.meilishuo.net/pic/_o/a2.jpg_640x960.jpg"],
"skuInfo":{"attribute":"颜色","styles":[{"img":"http://d05.res.meilishuo.net/pic/_o/c1.jpg","name":"红"},{"img":"http://d05.res.meilishuo.net/pic/_o/a1.jpg"}]},
"listBanner":[{"img":"http://d05.res.meilishuo.net/pic/_o/banner.jpg"}]};</script>)~",
     "http://item.meilishuo.com/ajax/mgj.pc.detailinfo/v1?itemId=1k2j3h4",
     R"~({"data":{"detailInfos":{"detailImage":[{"list":["http:\u002F\u002Fd05.res.meilishuo.net\u002Fpic\u002F_o\u002Fd1.jpg",
"http:\u002F\u002Fd05.res.meilishuo.net\u002Fpic\u002F_o\u002Fd2.png","http\u003A\u002F\u002Fd05.res.meilishuo.net\u002Fpic\u002F_o\u002Fd3.jpg"]}]}}})~",
     {{M, "http://d05.res.meilishuo.net/pic/_o/a1.jpg"},
      {M, "http://d05.res.meilishuo.net/pic/_o/a2.jpg_640x960.jpg"},
      {C, "http://d05.res.meilishuo.net/pic/_o/c1.jpg"},
      {D, "http://d05.res.meilishuo.net/pic/_o/d1.jpg"},
      {D, "http://d05.res.meilishuo.net/pic/_o/d2.png"},
      {D, "http://d05.res.meilishuo.net/pic/_o/d3.jpg"}}},

    {"Suning",
     kSiteSuning,
     "https://product.suning.com/0070067633/10612.html",
     R"~(<div class="imgzoom-thumb-main"><ul><li><a><img src="//image.suning.cn/uimg/b2c/newcatentries/0070-10612_1_60x60.jpg" src-large="//image.suning.cn/uimg/b2c/newcatentries/0070-10612_1_800x800.jpg"></a></li>
<li><img src-large="//image.suning.cn/uimg/b2c/newcatentries/0070-10612_2_800x800.jpg"></li></ul></div>
<div id="productDetail" class="pro-detail"><p><img src2="//image.suning.cn/uimg/sop/commodity/d1.jpg" src="//res.suning.cn/blank.gif">
<img src2="//image.suning.cn/uimg/b2c/newcatentries/0070-10612_1_800x800.jpg"><img src2="//image.suning.cn/uimg/sop/commodity/d2.jpg?from=x"></p></div>
<div class="vertical-line"></div><img src2="//image.suning.cn/uimg/after.jpg">)~",
     "",
     "",
     {{M, "https://image.suning.cn/uimg/b2c/newcatentries/0070-10612_1_800x800.jpg"},
      {M, "https://image.suning.cn/uimg/b2c/newcatentries/0070-10612_2_800x800.jpg"},
      {D, "https://image.suning.cn/uimg/sop/commodity/d1.jpg"},
      {D, "https://image.suning.cn/uimg/sop/commodity/d2.jpg"}}},

    {"Gome",
     kSiteGome,
     "https://item.gome.com.cn/9134.html",
     R"~(<div class="pic-list j-listroll"><ul><li><a><img src="//gfs17.gomein.net.cn/T1a_50.jpg" bpic="//gfs17.gomein.net.cn/T1a_800.jpg"></a></li>
<li><img bpic="//gfs17.gomein.net.cn/T1b_800.jpg"></li></ul></div>
<script>var prdInfo = {htmlHref:"//dsc.gome.com.cn/desc/9134.html",sku:"1"};</script>)~",
     "//dsc.gome.com.cn/desc/9134.html",
     R"~(<p><img gome-src='//gfs17.gomein.net.cn/D1.jpg' src='//img.gomein.net.cn/blank.gif'><img gome-src='//gfs17.gomein.net.cn/T1a_800.jpg'>
<img gome-src='https://gfs17.gomein.net.cn/D2.jpg'></p><table background="https://gfs.gomein.net.cn/bg.jpg"><img src="https://gfs.gomein.net.cn/plain.jpg">)~",
     {{M, "https://gfs17.gomein.net.cn/T1a_800.jpg"},
      {M, "https://gfs17.gomein.net.cn/T1b_800.jpg"},
      {D, "https://gfs17.gomein.net.cn/D1.jpg"},
      {D, "https://gfs17.gomein.net.cn/D2.jpg"}}},

    {"Vancl",
     kSiteVancl,
     "http://item.vancl.com/6375511.html",
     R"~(<div id="vertical"><ul id="imageMenu"><li><a class="SpriteSmallImgs" name="//p2.vanclimg.com/product/6/3/7/6375511/small/6375511-1j201.jpg"><img original="//p2.vanclimg.com/product/6/3/7/6375511/small/6375511-1j201.jpg"/></a></li>
<li><a class="SpriteSmallImgs" name="//p2.vanclimg.com/product/6/3/7/6375511/small/6375511-2j201.jpg"></a></li></ul></div>
<div class="itemtagcontentpart"><img original="//p3.vanclimg.com/desc/d1.jpg"><img src="//p3.vanclimg.com/desc/d2.jpg"><img src="//p3.vanclimg.com/desc/SMALL/d3.jpg"></div>
<script type="text/jscript">var x;</script><img src="//p3.vanclimg.com/after.jpg">)~",
     "",
     "",
     {{M, "https://p2.vanclimg.com/product/6/3/7/6375511/big/6375511-1j201.jpg"},
      {M, "https://p2.vanclimg.com/product/6/3/7/6375511/big/6375511-2j201.jpg"},
      {D, "https://p3.vanclimg.com/desc/d1.jpg"},
      {D, "https://p3.vanclimg.com/desc/d2.jpg"},
      {D, "https://p3.vanclimg.com/desc/SMALL/d3.jpg"}}},

    {"Eelly",
     kSiteEelly,
     "http://www.eelly.com/goods/33221.html",
     R"~(<div class="goods-pic"><ul><li><img src="//img.eelly.com/G01/s/a.jpg" bimg="//img.eelly.com/G01/b/a.jpg"></li><li><img bimg="//img.eelly.com/G01/b/b.jpg"></li></ul></div>
<div class="goods-view"><p><img lazy_src="//img.eelly.com/G02/d1.jpg"><img lazy_src="//img.eelly.com/G01/b/a.jpg" bimg="//img.eelly.com/G02/d2.jpg"></p></div>
<div class="main_rdiv"><img lazy_src="//img.eelly.com/after.jpg"></div>)~",
     "",
     "",
     {{M, "https://img.eelly.com/G01/b/a.jpg"},
      {M, "https://img.eelly.com/G01/b/b.jpg"},
      {M, "https://img.eelly.com/G02/d2.jpg"},
      {D, "https://img.eelly.com/G02/d1.jpg"}}},

    {"Dangdang",
     kSiteDangdang,
     "http://product.dangdang.com/23456.html",
     R"~(<div class="pic_info"><ul id="main-img-slider" class="pic_list clearfix"><li><a href="javascript:;"><img id="//img3m1.ddimg.cn/42/3/23456-1_w_1.jpg" src="//img3m1.ddimg.cn/42/3/23456-1_x_1.jpg"></a></li>
<li><img id="//img3m1.ddimg.cn/42/3/23456-2_w_1.jpg"></li></ul></div>
<!-- 商品详情 begin --><div id="content"><img src="//img60.ddimg.cn/upload_img/d1.jpg"><img src="//img3m1.ddimg.cn/42/3/23456-1_W_1.jpg"></div><!-- 商品详情 end -->
<img src="//img60.ddimg.cn/after.jpg">)~",
     "",
     "",
     {{M, "https://img3m1.ddimg.cn/42/3/23456-1_u_1.jpg"},
      {M, "https://img3m1.ddimg.cn/42/3/23456-2_u_1.jpg"},
      {D, "https://img60.ddimg.cn/upload_img/d1.jpg"},
      {D, "https://img3m1.ddimg.cn/42/3/23456-1_W_1.jpg"}}},

    {"Alibaba",
     kSiteAlibaba,
     "https://www.alibaba.com/product-detail/Shoes_6001.html",
     R"~(<ul class="inav util-clearfix"><li class="item"><img src="//sc01.alicdn.com/kf/HTB1a.jpg_50x50.jpg"></li><li><img src="//sc01.alicdn.com/kf/HTB1b.png_50x50.png"></li>
<li><img src="//is.alicdn.com/simg/img-placeholder.png"></li></ul>
<div class="J-rich-text-description"><p><img src="https://sc01.alicdn.com/kf/HTB1c.jpg"><img src="//sc01.alicdn.com/kf/HTB1a.jpg"><img src="//is.alicdn.com/img-placeholder.png"></p></div>
<div id="J-ls-feedback"><img src="//sc01.alicdn.com/kf/fb.jpg"></div>)~",
     "",
     "",
     {{M, "https://sc01.alicdn.com/kf/HTB1a.jpg"},
      {M, "https://sc01.alicdn.com/kf/HTB1b.png"},
      {D, "https://sc01.alicdn.com/kf/HTB1c.jpg"}}},

    {"eBay",
     kSiteEbay,
     "https://www.ebay.com/itm/2233445566",
     R"~(<script>$rwidgets(["x", new enImgCarousel({"fsImgList":[{"maxImageUrl":"https:\u002F\u002Fi.ebayimg.com\u002Fimages\u002Fg\u002Fa\u002Fs-l1600.jpg","displayImgUrl":"x"},
{"maxImageUrl":"https:\u002F\u002Fi.ebayimg.com\u002Fimages\u002Fg\u002Fb\u002Fs-l1600.jpg"},{"maxImageUrl":"https:\u002F\u002Fi.ebayimg.com\u002Fimages\u002Fg\u002Fa\u002Fs-l1600.jpg"}]});</script>
<script>{"descUrl":"https:\u002F\u002Fvi.vipr.ebaydesc.com\u002Fws\u002FeBayISAPI.dll?ViewItemDescV4&item=2233445566"}</script>)~",
     "https://vi.vipr.ebaydesc.com/ws/eBayISAPI.dll?ViewItemDescV4&item=2233445566",
     R"~(<div id="ds_div"><img src="https://i.ebayimg.com/images/g/c/s-l1600.jpg"><script src="https://www.ebay.com/x.js"></script>
<img src="https://i.ebayimg.com/images/g/a/s-l1600.jpg"><img src="https://h.ebay.com/p.ashx?id=1"><table background="https://i.ebayimg.com/bg.jpg"></table></div>)~",
     {{M, "https://i.ebayimg.com/images/g/a/s-l1600.jpg"},
      {M, "https://i.ebayimg.com/images/g/b/s-l1600.jpg"},
      {D, "https://i.ebayimg.com/images/g/c/s-l1600.jpg"},
      {D, "https://i.ebayimg.com/bg.jpg"}}},

    // The start token "\"http" leaves "s://" of an https address, which no step repairs.
    {"Mogujie",
     kSiteMogujie,
     "https://shop.mogujie.com/detail/1m3n5p7?acm=3.ms.1.0.1",
     R"~(<script>var detailInfo = {itemId:"1m3n5p7", topImages: ["http://s11.mogucdn.com/mlcdn/c45406/a_640x960.jpg","https://s11.mogucdn.com/mlcdn/c45406/b_640x960.jpg"],
skuInfo: {"attribute":"颜色","skus":[{"img":"http://s11.mogucdn.com/mlcdn/c45406/c_100x100.jpg","style":"红"}]}, listBanner: []};</script>)~",
     "http://shop.mogujie.com/ajax/mgj.pc.detailinfo/v1?itemId=1m3n5p7",
     R"~({"result":{"detailImage":[{"list":["http:\u002F\u002Fs11.mogucdn.com\u002Fd1.jpg","http\u003A\u002F\u002Fs11.mogucdn.com\u002Fd2.jpg"]}]}})~",
     {{M, "http://s11.mogucdn.com/mlcdn/c45406/a_640x960.jpg"},
      {M, "s://s11.mogucdn.com/mlcdn/c45406/b_640x960.jpg"},
      {C, "http://s11.mogucdn.com/mlcdn/c45406/c_100x100.jpg"},
      {D, "http://s11.mogucdn.com/d1.jpg"},
      {D, "http://s11.mogucdn.com/d2.jpg"}}},

    {"Yhd",
     kSiteYhd,
     "https://item.yhd.com/item/6543",
     R"~(<div class="mBox clearfix"><img src="//img10.360buyimg.com/n1/a_50x50.jpg"><img src="//img10.360buyimg.com/n1/b.jpg"></div>
<div id="proDescVideo"></div><div class="desc"><img original="//img10.360buyimg.com/yhd/d1_50x50.jpg"><img original="//img10.360buyimg.com/n1/a.jpg"></div>
<div id="prodDescDijiaAds"><img original="//img10.360buyimg.com/after.jpg"></div>)~",
     "",
     "",
     {{M, "https://img10.360buyimg.com/n1/a.jpg"},
      {M, "https://img10.360buyimg.com/n1/b.jpg"},
      {D, "https://img10.360buyimg.com/yhd/d1.jpg"}}},

    {"Opple",
     kSiteOpple,
     "https://www.opple.com.cn/index.php/catalog/product/view/id/77",
     R"~(<div class="slideshow productsldieshow"><ul><li><img src="/media/catalog/product/a.jpg"></li><li><img src="https://www.opple.com.cn/media/b.jpg"></li></ul></div>
<div class="d-line"><p><img src="https://www.opple.com.cn/media/wysiwyg/d1.jpg"><img src="/media/catalog/product/a.jpg"></p></div>
<div class="toCartBtn"><img src="/skin/cart.png"></div>)~",
     "",
     "",
     {{M, "/media/catalog/product/a.jpg"},
      {M, "https://www.opple.com.cn/media/b.jpg"},
      {D, "https://www.opple.com.cn/media/wysiwyg/d1.jpg"}}},
};
INSTANTIATE_TEST_SUITE_P(Sites, SitePictures, testing::ValuesIn(kSites),
                         [](const testing::TestParamInfo<SiteCase>& info) { return std::string(info.param.name); });

TEST(SitePictures, EverySiteHasACase) {
    std::vector<bool> seen(kLastSite + 1, false);
    for (const SiteCase& c : kSites)
        seen[static_cast<std::size_t>(c.site)] = true;
    for (SiteCode site = kFirstSite; site <= kLastSite; ++site)
        EXPECT_TRUE(seen[static_cast<std::size_t>(site)]) << site;
}

const SiteCase& siteCase(const char* name) {
    for (const SiteCase& c : kSites) {
        if (std::string(c.name) == name)
            return c;
    }
    throw std::logic_error(name);
}

std::vector<Row> rowsOfKind(const std::vector<Row>& rows, std::initializer_list<PictureKind> kinds) {
    std::vector<Row> result;
    for (const Row& row : rows) {
        if (std::find(kinds.begin(), kinds.end(), row.kind) != kinds.end())
            result.push_back(row);
    }
    return result;
}

TEST(SitePictures, WithoutTheMainOptionOnlyDescriptionPicturesAreListed) {
    for (const char* name : {"Tmall", "Taobao", "Suning", "JD"}) {
        const SiteCase& c = siteCase(name);
        Listing listing = listPictures(c.site, c.pageAddress, c.page, c.document, {.mainAndColour = false});
        // Pictures the gallery listed first now come as description pictures where the description has them.
        for (const Row& row : listing.rows)
            EXPECT_EQ(row.kind, D) << name << ' ' << row.address;
        EXPECT_GE(listing.rows.size(), rowsOfKind(c.rows, {D}).size()) << name;
    }
    const SiteCase& tmall = siteCase("Tmall");
    Listing listing = listPictures(tmall.site, tmall.pageAddress, tmall.page, tmall.document, {.mainAndColour = false});
    EXPECT_EQ(listing.rows, (std::vector<Row>{{D, "https://img.alicdn.com/imgextra/i4/1/TB2a.jpg"},
                                              {D, "https://img.alicdn.com/imgextra/i1/1/TB1a.jpg"},
                                              {D, "https://img.alicdn.com/imgextra/i4/1/TB2bg.jpg"}}));
}

TEST(SitePictures, BackgroundOptionAddsBackgroundMaterialOnlyWhereARuleTakesIt) {
    for (const SiteCase& c : kSites) {
        Listing with = listPictures(c.site, c.pageAddress, c.page, c.document, {.background = true});
        Listing without = listPictures(c.site, c.pageAddress, c.page, c.document, {.background = false});
        bool hasBackgroundRule = c.site == 1 || c.site == 2 || c.site == 3 || c.site == 5 || c.site == 14;
        std::size_t extra = with.rows.size() - without.rows.size();
        EXPECT_EQ(extra, hasBackgroundRule ? 1u : 0u) << c.name;
        // The background rows come last.
        EXPECT_EQ(std::vector<Row>(with.rows.begin(), with.rows.end() - static_cast<std::ptrdiff_t>(extra)),
                  without.rows)
            << c.name;
    }
}

TEST(RuleBook, BackgroundOptionIsAskedWhenItsRuleIsReached) {
    // A port that notes the order of appends and option reads.
    std::vector<std::string> events;
    class NotingPort : public PictureListPort {
    public:
        explicit NotingPort(std::vector<std::string>& events) : m_events(events) {}
        bool appendIfNew(PictureKind kind, const std::string& address) override {
            m_events.push_back(address);
            return m_list.appendIfNew(kind, address);
        }
        int rowCount() override { return m_list.count(); }

    private:
        std::vector<std::string>& m_events;
        PictureList m_list;
    } port(events);
    std::string document = R"(<td background="//h/bg.jpg"><img src="//h/a.jpg">)";
    RuleBook::apply(port, document, RuleBook::forSite(kSiteTaobao).documentDescription, kSiteTaobao,
                    [&](RuleCondition condition) {
                        EXPECT_EQ(condition, RuleCondition::BackgroundOption);
                        events.push_back("asked");
                        return true;
                    });
    EXPECT_EQ(events, (std::vector<std::string>{"https://h/a.jpg", "asked", "https://h/bg.jpg"}));
    // Without a callback the conditional rule is left out.
    events.clear();
    RuleBook::apply(port, document, RuleBook::forSite(kSiteTaobao).documentDescription, kSiteTaobao);
    EXPECT_EQ(events, (std::vector<std::string>{"https://h/a.jpg"}));
}

TEST(RuleBook, DescriptionIsInThePageForExactlySevenSites) {
    for (SiteCode site = -1; site <= kLastSite + 1; ++site) {
        const SiteRules& rules = RuleBook::forSite(site);
        bool inPage = site == 8 || site == 10 || site == 11 || site == 12 || site == 13 || site == 16 || site == 17;
        bool known = site >= kFirstSite && site <= kLastSite;
        EXPECT_EQ(rules.descriptionInPage, inPage) << site;
        EXPECT_EQ(rules.inPageDescription.empty(), !inPage) << site;
        EXPECT_EQ(rules.documentDescription.empty(), inPage || !known) << site;
        EXPECT_EQ(rules.gallery.empty(), !known) << site;
    }
}

TEST(RuleBook, VideoAddress) {
    struct {
        SiteCode site;
        const char* page;
        std::optional<std::string> address;
    } cases[] = {
        {kSiteTmall, R"({"valFlashUrl":"//v.h/1.swf","x":1})", "http://v.h/1.swf"},
        {kSiteTmall, R"({"valFlashUrl":"https://v.h/1.swf"})", "http://tps://v.h/1.swf"},
        {kSiteTmall, R"({"valFlashUrl":"//v.h/1.swf)", "http://"},
        {kSiteTmall, R"({"valFlashUrl":")", "http://"},
        {kSiteTmall, R"({"valFlashUrl":"图片/a"})", "http:///a"},
        {kSiteTmall, R"({"videoId":"123"})", std::nullopt},
        {kSiteTaobao, R"({"videoId":"123","x":"y"})", "http://cloud.video.taobao.com/videoapi/info.php?vid=123"},
        {kSiteTaobao, R"({"videoId":"123)", "http://cloud.video.taobao.com/videoapi/info.php?vid="},
        {kSiteTaobao, R"({"VideoId":"123"})", std::nullopt},
        {kSiteJD, R"({"videoId":"123","valFlashUrl":"//v"})", std::nullopt},
        {kSiteUnknown, R"({"videoId":"123"})", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RuleBook::videoAddress(RuleBook::forSite(c.site).video, c.page), c.address) << c.page;
}

} // namespace
