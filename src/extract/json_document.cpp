#include "json_document.h"

#include <simdjson.h>

namespace vorla {

namespace {

using simdjson::dom::element;

// Deeper documents are refused by the parser; pages nest a few dozen levels.
constexpr std::size_t kDeepestNesting = 256;

// The first field of a path and the rest after its ".", and whether the field steps into an array.
struct PathStep {
    std::string_view field;
    bool eachElement = false;
    std::string_view rest;
};

PathStep firstStep(std::string_view path) {
    std::size_t dot = path.find('.');
    PathStep step{path.substr(0, dot), false,
                  dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1)};
    if (step.field.ends_with("[]")) {
        step.field.remove_suffix(2);
        step.eachElement = true;
    }
    return step;
}

void collect(element value, std::string_view path, std::vector<std::string>& out);

void collectStep(element value, const PathStep& step, std::vector<std::string>& out) {
    if (!step.eachElement) {
        collect(value, step.rest, out);
        return;
    }
    simdjson::dom::array array;
    if (value.get_array().get(array) != simdjson::SUCCESS)
        return;
    for (element item : array)
        collect(item, step.rest, out);
}

// Path fields come from the layout table, so the depth of this recursion is bounded by the table, not the page.
void collect(element value, std::string_view path, std::vector<std::string>& out) {
    if (path.empty()) {
        std::string_view text;
        if (value.get_string().get(text) == simdjson::SUCCESS)
            out.emplace_back(text);
        return;
    }
    PathStep step = firstStep(path);
    simdjson::dom::object object;
    element field;
    if (value.get_object().get(object) != simdjson::SUCCESS ||
        object.at_key(step.field).get(field) != simdjson::SUCCESS)
        return;
    collectStep(field, step, out);
}

} // namespace

struct JsonDocument::Impl {
    simdjson::dom::parser parser;
    element root;
    bool parsed = false;
};

JsonDocument::JsonDocument(std::string_view text) : m_impl(std::make_unique<Impl>()) {
    if (m_impl->parser.allocate(text.size(), kDeepestNesting) != simdjson::SUCCESS)
        return;
    m_impl->parsed = m_impl->parser.parse(text.data(), text.size(), true).get(m_impl->root) == simdjson::SUCCESS;
}

JsonDocument::~JsonDocument() = default;

bool JsonDocument::parsed() const {
    return m_impl->parsed;
}

std::vector<std::string> JsonDocument::strings(std::string_view path) const {
    std::vector<std::string> out;
    if (m_impl->parsed)
        collect(m_impl->root, path, out);
    return out;
}

} // namespace vorla
