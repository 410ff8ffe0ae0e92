#include "container_pictures.h"

#include "page_address.h"
#include "picture_address.h"
#include "site_profile.h"
#include "text_util.h"

#include <libxml/HTMLparser.h>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <mutex>
#include <optional>

namespace vorla {

namespace {

constexpr std::array<const char*, 10> kPictureAttributes = {
    "data-ks-lazyload", "data-src", "data-lazyload-src", "data-lazyload", "data-original",
    "original",         "src2",     "lazy_src",          "data-lazy-src", "src"};

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using Document = std::unique_ptr<xmlDoc, DocFree>;

// libxml2 sets up its globals once for the whole process, before the first parse.
void initLibxml() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

Document parseHtml(std::string_view utf8) {
    initLibxml();
    if (utf8.size() > static_cast<std::size_t>(INT_MAX))
        return nullptr;
    // Shown descriptions nest their pictures in hundreds of formatting elements left open: the parser's default
    // depth of 256 would cut them off (its HTML parser takes XML_PARSE_HUGE for that; it reads nesting without
    // recursion, and so does the walk below).
    constexpr int kOptions = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET |
                             HTML_PARSE_IGNORE_ENC | HTML_PARSE_COMPACT | XML_PARSE_HUGE;
    return Document(htmlReadMemory(utf8.data(), static_cast<int>(utf8.size()), nullptr, "UTF-8", kOptions));
}

std::optional<std::string> attribute(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value)
        return std::nullopt;
    std::string result(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return result;
}

std::string textContent(xmlNode* node) {
    xmlChar* value = xmlNodeGetContent(node);
    if (!value)
        return {};
    std::string result(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return result;
}

bool isElement(xmlNode* node, const char* name = nullptr) {
    return node->type == XML_ELEMENT_NODE &&
           (!name || xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0);
}

// The node after this one in the order of the document, staying under root; no recursion, so a deeply nested
// page costs no stack.
xmlNode* nextNode(xmlNode* node, xmlNode* root, bool enterChildren = true) {
    if (enterChildren && node->children)
        return node->children;
    while (node && node != root) {
        if (node->next)
            return node->next;
        node = node->parent;
    }
    return nullptr;
}

// A class of the list that is the name, or begins with it when the name ends in "*" (a generated class name whose
// stable part is its beginning: "sku-item--image--*" for "sku-item--image--1a2b3").
bool hasClass(std::string_view classes, std::string_view name) {
    const bool prefix = name.ends_with('*');
    if (prefix)
        name.remove_suffix(1);
    std::size_t pos = 0;
    while ((pos = classes.find_first_not_of(" \t\n\r\f", pos)) != std::string_view::npos) {
        std::size_t end = std::min(classes.find_first_of(" \t\n\r\f", pos), classes.size());
        std::string_view token = classes.substr(pos, end - pos);
        if (prefix ? token.starts_with(name) : token == name)
            return true;
        pos = end;
    }
    return false;
}

bool matches(xmlNode* node, std::string_view selector) {
    if (!isElement(node) || selector.size() < 2)
        return false;
    if (selector.front() == '#')
        return attribute(node, "id") == selector.substr(1);
    if (selector.front() == '.') {
        std::optional<std::string> classes = attribute(node, "class");
        return classes && hasClass(*classes, selector.substr(1));
    }
    std::string_view inner = selector.substr(1, selector.size() - 2); // "[name=value]"
    std::size_t equals = inner.find('=');
    return selector.front() == '[' && selector.back() == ']' && equals != std::string_view::npos &&
           attribute(node, std::string(inner.substr(0, equals)).c_str()) == inner.substr(equals + 1);
}

// Collects the usable pictures of one container.
class PictureCollector {
public:
    PictureCollector(SiteCode site, std::string_view pageAddress, bool backgroundAttribute)
        : m_site(site), m_pageAddress(pageAddress), m_backgroundAttribute(backgroundAttribute) {}

    void collect(xmlNode* container) {
        for (xmlNode* node = container; node; node = nextNode(node, container)) {
            if (!isElement(node))
                continue;
            if (isElement(node, "img"))
                addPicture(node);
            if (std::optional<std::string> style = attribute(node, "style"))
                addAll(BackgroundAddresses(*style));
            if (isElement(node, "style"))
                addAll(BackgroundAddresses(textContent(node)));
            if (m_backgroundAttribute) {
                if (std::optional<std::string> background = attribute(node, "background"))
                    add(*background);
            }
        }
    }
    std::vector<std::string> take() { return std::move(m_pictures); }

private:
    void addPicture(xmlNode* img) {
        for (const char* name : kPictureAttributes) {
            std::optional<std::string> value = attribute(img, name);
            if (value && add(*value))
                return;
        }
    }
    void addAll(const std::vector<std::string>& references) {
        for (const std::string& reference : references)
            add(reference);
    }
    bool add(std::string_view reference) {
        // A lazy loader leaves a mark such as "done" or "true" where the address was; an address has a dot.
        if (!text::contains(reference, "."))
            return false;
        std::string address = NormalisePictureAddress(ResolvePageReference(m_pageAddress, reference), m_site);
        if (text::isBlank(address))
            return false;
        m_pictures.push_back(std::move(address));
        return true;
    }

    SiteCode m_site;
    std::string_view m_pageAddress;
    bool m_backgroundAttribute;
    std::vector<std::string> m_pictures;
};

} // namespace

struct ShownPage::Parsed {
    Document doc;
};

ShownPage::ShownPage(std::string_view pageText) : m_parsed(std::make_unique<Parsed>(Parsed{parseHtml(pageText)})) {}

ShownPage::~ShownPage() = default;

std::vector<std::string> ShownPage::pictures(std::span<const std::string_view> containers, SiteCode site,
                                             std::string_view pageAddress, bool backgroundAttribute) const {
    xmlNode* root = m_parsed->doc ? xmlDocGetRootElement(m_parsed->doc.get()) : nullptr;
    if (!root)
        return {};
    for (std::string_view selector : containers) {
        PictureCollector collector(site, pageAddress, backgroundAttribute);
        xmlNode* node = root;
        while (node) {
            const bool match = matches(node, selector);
            if (match)
                collector.collect(node);
            node = nextNode(node, root, !match); // a container inside a matched one is not taken twice
        }
        std::vector<std::string> pictures = collector.take();
        if (!pictures.empty())
            return pictures;
    }
    return {};
}

std::span<const std::string_view> DescriptionContainers(SiteCode site) {
    const SiteProfile& profile = ProfileOf(site);
    return profile.containers.empty() ? profile.renderedDescription : profile.containers;
}

std::span<const std::string_view> ColourContainers(SiteCode site) {
    return ProfileOf(site).colourSwatches;
}

std::vector<std::string> ContainerPictures(std::string_view pageText, SiteCode site, std::string_view pageAddress,
                                           bool backgroundAttribute) {
    const auto containers = DescriptionContainers(site);
    if (containers.empty())
        return {};
    return ShownPage(pageText).pictures(containers, site, pageAddress, backgroundAttribute);
}

std::vector<std::string> BackgroundAddresses(std::string_view css) {
    std::vector<std::string> addresses;
    std::size_t pos = 0;
    while (pos < css.size()) {
        std::size_t end = std::min(css.find_first_of(";{}", pos), css.size());
        std::string_view declaration = css.substr(pos, end - pos);
        pos = end + 1;
        std::size_t colon = declaration.find(':');
        std::string property(text::trimBlank(declaration.substr(0, colon == std::string_view::npos ? 0 : colon)));
        std::transform(property.begin(), property.end(), property.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        if (!property.starts_with("background"))
            continue;
        std::string_view value = declaration.substr(colon + 1);
        std::size_t at = 0;
        while ((at = value.find("url(", at)) != std::string_view::npos) {
            at += 4;
            std::size_t close = value.find(')', at);
            std::string_view inside =
                text::trimBlank(value.substr(at, close == std::string_view::npos ? close : close - at));
            if (inside.size() >= 2 && (inside.front() == '"' || inside.front() == '\'') &&
                inside.back() == inside.front())
                inside = inside.substr(1, inside.size() - 2);
            if (!inside.empty())
                addresses.emplace_back(inside);
            at = close == std::string_view::npos ? value.size() : close + 1;
        }
    }
    return addresses;
}

} // namespace vorla
