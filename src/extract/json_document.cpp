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

} // namespace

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

std::vector<std::string> JsonDocument::strings(std::string_view path) const {
    std::vector<std::string> out;
    if (m_impl->parsed)
        collect(m_impl->root, path, out);
    return out;
}

} // namespace vorla
