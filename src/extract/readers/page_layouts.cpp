#include "page_layouts.h"

#include "site_profile.h"

namespace vorla {

const std::vector<PageLayout>& PageLayouts(SiteCode site) {
    return ProfileOf(site).layouts;
}

} // namespace vorla
