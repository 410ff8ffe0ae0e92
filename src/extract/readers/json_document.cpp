#include "json_document.h"

#include "huge_pages.h"

#include <simdjson.h>

#include <cstdint>
#include <mutex>

namespace vorla {

namespace {

using simdjson::dom::element;

// Deeper documents are refused by the parser; pages nest a few dozen levels.
constexpr std::size_t kDeepestNesting = 256;
constexpr std::size_t kFirstCapacity = 64 * 1024;

// simdjson's parsers keep their buffers from one document to the next, and fresh buffers for a page of several
// megabytes cost more than parsing it. A few parsers are kept for the next documents; those grown beyond
// kLargestKeptCapacity by an unusual page are let go.
class ParserPool {
public:
    static constexpr std::size_t kKeptParsers = 2;
    static constexpr std::size_t kLargestKeptCapacity = 16 * 1024 * 1024;

    std::unique_ptr<simdjson::dom::parser> take() {
        {
            std::lock_guard lock(m_mutex);
            if (!m_free.empty()) {
                auto parser = std::move(m_free.back());
                m_free.pop_back();
                return parser;
            }
        }
        auto parser = std::make_unique<simdjson::dom::parser>();
        if (parser->allocate(kFirstCapacity, kDeepestNesting) != simdjson::SUCCESS)
            return nullptr;
        return parser;
    }

    void give(std::unique_ptr<simdjson::dom::parser> parser) {
        if (!parser || parser->capacity() > kLargestKeptCapacity)
            return;
        std::lock_guard lock(m_mutex);
        if (m_free.size() < kKeptParsers)
            m_free.push_back(std::move(parser));
    }

private:
    std::mutex m_mutex;
    std::vector<std::unique_ptr<simdjson::dom::parser>> m_free;
};

ParserPool& parserPool() {
    static ParserPool pool;
    return pool;
}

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

// A path still to be followed from the value at hand, and the answer its strings go to.
struct Wanted {
    std::string_view rest;
    std::size_t answer;
};

using Answers = std::vector<std::vector<std::string>>;

void collect(element value, const std::vector<Wanted>& wanted, Answers& out);

// The paths that go on into the field named key, those not yet led elsewhere (the first field of a name is the
// one a path takes), split by whether they step into the field's elements.
struct FieldPaths {
    std::vector<Wanted> whole;
    std::vector<Wanted> each;
};

FieldPaths pathsIntoField(std::string_view key, const std::vector<PathStep>& steps, const std::vector<Wanted>& wanted,
                          std::vector<bool>& taken) {
    FieldPaths paths;
    for (std::size_t n = 0; n < steps.size(); ++n) {
        if (taken[n] || steps[n].field != key)
            continue;
        taken[n] = true;
        (steps[n].eachElement ? paths.each : paths.whole).push_back({steps[n].rest, wanted[n].answer});
    }
    return paths;
}

// Walks the object's fields once for every path that goes on from it.
void collectFields(element value, const std::vector<Wanted>& wanted, Answers& out) {
    simdjson::dom::object object;
    if (value.get_object().get(object) != simdjson::SUCCESS)
        return;
    std::vector<PathStep> steps;
    for (const Wanted& path : wanted)
        steps.push_back(firstStep(path.rest));
    std::vector<bool> taken(wanted.size(), false);
    std::size_t left = wanted.size();
    for (const simdjson::dom::key_value_pair field : object) {
        const FieldPaths paths = pathsIntoField(field.key, steps, wanted, taken);
        if (!paths.whole.empty())
            collect(field.value, paths.whole, out);
        simdjson::dom::array array;
        if (!paths.each.empty() && field.value.get_array().get(array) == simdjson::SUCCESS) {
            for (element item : array)
                collect(item, paths.each, out);
        }
        left -= paths.whole.size() + paths.each.size();
        if (left == 0)
            return;
    }
}

// Path fields come from the layout table, so the depth of this recursion is bounded by the table, not the page.
void collect(element value, const std::vector<Wanted>& wanted, Answers& out) {
    std::vector<Wanted> deeper;
    for (const Wanted& path : wanted) {
        std::string_view text;
        if (!path.rest.empty())
            deeper.push_back(path);
        else if (value.get_string().get(text) == simdjson::SUCCESS)
            out[path.answer].emplace_back(text);
    }
    if (!deeper.empty())
        collectFields(value, deeper, out);
}

bool typeAccepted(element type, const std::function<bool(std::string_view)>& isType) {
    std::string_view text;
    if (type.get_string().get(text) == simdjson::SUCCESS)
        return isType(text);
    simdjson::dom::array types;
    if (type.get_array().get(types) != simdjson::SUCCESS)
        return false;
    for (element item : types) {
        if (item.get_string().get(text) == simdjson::SUCCESS && isType(text))
            return true;
    }
    return false;
}

// The parser refuses documents deeper than kDeepestNesting, which bounds this recursion.
void collectFromObjects(element value, std::string_view typeField, const std::function<bool(std::string_view)>& isType,
                        const std::vector<Wanted>& wanted, Answers& out) {
    simdjson::dom::object object;
    simdjson::dom::array array;
    if (value.get_object().get(object) == simdjson::SUCCESS) {
        element type;
        if (object.at_key(typeField).get(type) == simdjson::SUCCESS && typeAccepted(type, isType)) {
            for (const Wanted& path : wanted)
                collect(value, {path}, out);
        }
        for (const simdjson::dom::key_value_pair field : object)
            collectFromObjects(field.value, typeField, isType, wanted, out);
    } else if (value.get_array().get(array) == simdjson::SUCCESS) {
        for (element item : array)
            collectFromObjects(item, typeField, isType, wanted, out);
    }
}

// Sizes the parser for a large text before it parses it, with huge pages for its buffers (see huge_pages.h):
// fresh buffers for a page of tens of megabytes otherwise cost several times the parse. The parser's buffers are
// reached through the members simdjson opens for this kind of access; only the parts every buffer is known to
// hold at least are advised.
void prepareLargeParser(simdjson::dom::parser& parser, std::size_t textBytes) {
    if (textBytes < kHugePageAdviceBytes || parser.capacity() >= textBytes ||
        parser.allocate(textBytes, kDeepestNesting) != simdjson::SUCCESS ||
        parser.doc.allocate(textBytes) != simdjson::SUCCESS)
        return;
    AdviseHugePages(parser.doc.tape.get(), textBytes * sizeof(std::uint64_t));
    AdviseHugePages(parser.doc.string_buf.get(), textBytes);
    if (parser.implementation)
        AdviseHugePages(parser.implementation->structural_indexes.get(), textBytes * sizeof(std::uint32_t));
}

// Every value at the path from value, in document order.
void valuesAt(element value, std::string_view path, std::vector<element>& out) {
    if (path.empty()) {
        out.push_back(value);
        return;
    }
    const PathStep step = firstStep(path);
    element field = value; // "[]" alone steps into the elements of the value itself
    if ((!step.field.empty() || !step.eachElement) && value.at_key(step.field).get(field) != simdjson::SUCCESS)
        return;
    simdjson::dom::array array;
    if (!step.eachElement) {
        valuesAt(field, step.rest, out);
    } else if (field.get_array().get(array) == simdjson::SUCCESS) {
        for (element item : array)
            valuesAt(item, step.rest, out);
    }
}

} // namespace

struct JsonElement {
    element value;
    bool present = false;
};

std::string JsonNode::text(std::string_view path) const {
    if (!m_element || !m_element->present)
        return {};
    std::vector<element> values;
    valuesAt(m_element->value, path, values);
    for (element value : values) {
        std::string_view text;
        if (value.get_string().get(text) == simdjson::SUCCESS)
            return std::string(text);
        if (value.is_number())
            return simdjson::to_string(value);
    }
    return {};
}

std::vector<JsonNode> JsonNode::nodes(std::string_view path) const {
    std::vector<JsonNode> nodes;
    if (!m_element || !m_element->present)
        return nodes;
    std::vector<element> values;
    valuesAt(m_element->value, path, values);
    for (element value : values) {
        JsonNode node;
        node.m_element = std::make_shared<const JsonElement>(JsonElement{value, true});
        nodes.push_back(std::move(node));
    }
    return nodes;
}

struct JsonDocument::Impl {
    std::unique_ptr<simdjson::dom::parser> parser; // holds the parsed document; back to the pool afterwards
    element root;
    bool parsed = false;
};

JsonDocument::JsonDocument(std::string_view text, std::size_t readableAfter) : m_impl(std::make_unique<Impl>()) {
    static_assert(kJsonPadding >= simdjson::SIMDJSON_PADDING);
    m_impl->parser = parserPool().take();
    const bool copy = readableAfter < kJsonPadding;
    if (!m_impl->parser)
        return;
    prepareLargeParser(*m_impl->parser, text.size());
    m_impl->parsed = m_impl->parser->parse(text.data(), text.size(), copy).get(m_impl->root) == simdjson::SUCCESS;
}

JsonDocument::~JsonDocument() {
    parserPool().give(std::move(m_impl->parser));
}

bool JsonDocument::parsed() const {
    return m_impl->parsed;
}

JsonNode JsonDocument::root() const {
    JsonNode node;
    node.m_element = std::make_shared<const JsonElement>(JsonElement{m_impl->root, m_impl->parsed});
    return node;
}

std::vector<std::string> JsonDocument::strings(std::string_view path) const {
    return std::move(strings(std::span(&path, 1)).front());
}

std::vector<std::vector<std::string>> JsonDocument::strings(std::span<const std::string_view> paths) const {
    Answers out(paths.size());
    std::vector<Wanted> wanted;
    for (std::size_t n = 0; n < paths.size(); ++n)
        wanted.push_back({paths[n], n});
    if (m_impl->parsed)
        collect(m_impl->root, wanted, out);
    return out;
}

std::vector<std::vector<std::string>>
JsonDocument::stringsOfObjects(std::string_view typeField, const std::function<bool(std::string_view)>& isType,
                               std::span<const std::string_view> paths) const {
    Answers out(paths.size());
    std::vector<Wanted> wanted;
    for (std::size_t n = 0; n < paths.size(); ++n)
        wanted.push_back({paths[n], n});
    if (m_impl->parsed)
        collectFromObjects(m_impl->root, typeField, isType, wanted, out);
    return out;
}

} // namespace vorla
