#include "site_profile.h"

#include <algorithm>

namespace vorla {

namespace sites {
// One line per site: its profile, defined in the site's own file.
const SiteProfile& AliExpress();
const SiteProfile& Tmall();
const SiteProfile& Taobao();
const SiteProfile& Site1688();
const SiteProfile& DHgate();
const SiteProfile& JD();
const SiteProfile& Meilishuo();
const SiteProfile& Suning();
const SiteProfile& Gome();
const SiteProfile& Vancl();
const SiteProfile& Eelly();
const SiteProfile& Dangdang();
const SiteProfile& Alibaba();
const SiteProfile& Ebay();
const SiteProfile& Mogujie();
const SiteProfile& Yhd();
const SiteProfile& Opple();
} // namespace sites

namespace {

std::vector<const SiteProfile*>& registry() {
    using namespace sites;
    static std::vector<const SiteProfile*> all = {
        &AliExpress(), &Tmall(), &Taobao(),   &Site1688(), &DHgate(), &JD(),      &Meilishuo(), &Suning(), &Gome(),
        &Vancl(),      &Eelly(), &Dangdang(), &Alibaba(),  &Ebay(),   &Mogujie(), &Yhd(),       &Opple(),
    };
    return all;
}

} // namespace

const std::vector<const SiteProfile*>& AllSites() {
    return registry();
}

void RegisterSite(const SiteProfile& profile) {
    registry().push_back(&profile);
}

const SiteProfile& ProfileOf(SiteCode site) {
    static const SiteProfile none;
    const auto& all = AllSites();
    auto found = std::find_if(all.begin(), all.end(), [site](const SiteProfile* p) { return p->code == site; });
    return found == all.end() ? none : **found;
}

TextEncoding ReplyEncoding(SiteCode site) {
    return ProfileOf(site).encoding;
}

} // namespace vorla
