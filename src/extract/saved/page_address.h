#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorla {

// The addresses a saved page gives for itself, in this order: the browser's mark
// "<!-- saved from url=(NNNN)ADDRESS -->", the <link rel="canonical" href=...> and the
// <meta property="og:url" content=...> of its head. A protocol-relative address gets "https:". Addresses that
// do not begin with "http" are left out.
std::vector<std::string> FindPageAddresses(std::string_view text);

// The first address that names a product page of a supported site, as the extract button recognises a typed
// address, or the empty text.
std::string FirstProductAddress(const std::vector<std::string>& addresses);

// The address a reference in a page stands for, resolved against the page's own address (absolute http or
// https): "//host/a.jpg" takes the page's scheme, "/a.jpg" and "a.jpg" its host and folder. Empty when the
// reference cannot be resolved, names no http or https address, or is a local copy of a "complete" save
// (a path through a "_files/" folder) or a file: address.
std::string ResolvePageReference(std::string_view pageAddress, std::string_view reference);

} // namespace vorla
