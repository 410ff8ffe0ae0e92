#pragma once

#include "page_layout.h"
#include "site_code.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorla {

// The layouts of today's pages of a site, in the order they are tried (none for most sites). Built once from the
// configured host names.
const std::vector<PageLayout>& PageLayouts(SiteCode site);

} // namespace vorla
