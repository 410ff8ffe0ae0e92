#include "mhtml_page.h"

#include "text_util.h"

#include <gmime/gmime.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>

namespace vorla {

namespace {

struct ObjectUnref {
    void operator()(void* object) const { g_object_unref(object); }
};
template <typename T> using GOwned = std::unique_ptr<T, ObjectUnref>;

// GMime keeps its character-set tables in globals that g_mime_init fills once for the whole process.
void initGMime() {
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

std::string_view trimmed(std::string_view text) {
    std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// "<abc@x>" -> "abc@x"
std::string_view withoutAngles(std::string_view id) {
    id = trimmed(id);
    if (id.size() >= 2 && id.front() == '<' && id.back() == '>')
        id = id.substr(1, id.size() - 2);
    return id;
}

bool isHtml(GMimeObject* object) {
    GMimeContentType* type = g_mime_object_get_content_type(object);
    return GMIME_IS_PART(object) && type && g_mime_content_type_is_type(type, "text", "html");
}

// The parts of the tree under root in the order of the file, without recursion: deeply nested multiparts
// cost no stack.
std::vector<GMimeObject*> partsInOrder(GMimeObject* root) {
    std::vector<GMimeObject*> parts;
    std::vector<GMimeObject*> pending = {root};
    while (!pending.empty()) {
        GMimeObject* object = pending.back();
        pending.pop_back();
        if (GMIME_IS_MULTIPART(object)) {
            auto* multipart = GMIME_MULTIPART(object);
            for (int i = g_mime_multipart_get_count(multipart) - 1; i >= 0; --i)
                pending.push_back(g_mime_multipart_get_part(multipart, i));
        } else {
            parts.push_back(object);
        }
    }
    return parts;
}

GMimeObject* startPart(GMimeObject* root, const std::vector<GMimeObject*>& parts) {
    const char* start = GMIME_IS_MULTIPART(root) ? g_mime_object_get_content_type_parameter(root, "start") : nullptr;
    if (!start)
        return nullptr;
    for (GMimeObject* part : parts) {
        const char* id = g_mime_object_get_content_id(part);
        if (id && isHtml(part) && withoutAngles(id) == withoutAngles(start))
            return part;
    }
    return nullptr;
}

std::string decodedContent(GMimePart* part) {
    GMimeDataWrapper* content = g_mime_part_get_content(part);
    if (!content)
        return {};
    GOwned<GMimeStream> out(g_mime_stream_mem_new());
    g_mime_data_wrapper_write_to_stream(content, out.get());
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
    return bytes ? std::string(reinterpret_cast<const char*>(bytes->data), bytes->len) : std::string();
}

// One "Name: value" header line (or a continuation line) at the start of text; returns its length with the
// line break, or 0 when the text does not begin with one.
std::size_t headerLine(std::string_view text, std::string_view& name, std::string_view& value) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    std::size_t colon = line.find(':');
    bool continuation = !line.empty() && (line[0] == ' ' || line[0] == '\t');
    if (!continuation && (colon == 0 || colon == std::string_view::npos ||
                          line.substr(0, colon).find_first_of(" \t") != std::string_view::npos))
        return 0;
    if (!continuation) {
        name = line.substr(0, colon);
        value = line.substr(colon + 1);
    }
    return end == std::string_view::npos ? text.size() : end + 1;
}

} // namespace

bool MhtmlTooComplex(std::string_view bytes) {
    // A part begins after a line that begins with "--" (its boundary); a level of nesting names a boundary of its
    // own. Both are counted over the bytes, before anything is built.
    constexpr std::size_t kMostParts = 10000;
    constexpr std::size_t kMostBoundaries = 32;
    std::size_t parts = 0;
    for (std::size_t at = bytes.find("\n--"); at != std::string_view::npos; at = bytes.find("\n--", at + 3))
        if (++parts > kMostParts)
            return true;
    constexpr std::string_view kBoundary = "boundary=";
    const auto sameLetter = [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; };
    std::size_t boundaries = 0;
    for (auto at = bytes.begin();
         (at = std::search(at, bytes.end(), kBoundary.begin(), kBoundary.end(), sameLetter)) != bytes.end();
         at += kBoundary.size())
        if (++boundaries > kMostBoundaries)
            return true;
    return false;
}

bool LooksLikeMhtml(std::string_view bytes) {
    constexpr std::size_t kHeaderLimit = 64 * 1024;
    std::string_view rest = bytes.substr(0, kHeaderLimit);
    while (!rest.empty() && trimmed(rest.substr(0, rest.find('\n'))).size() > 0) {
        std::string_view name;
        std::string_view value;
        std::size_t length = headerLine(rest, name, value);
        if (length == 0)
            return false;
        if (text::equalsIgnoringCase(trimmed(name), "Content-Type")) {
            std::string_view type = trimmed(value);
            return text::startsWithIgnoringCase(type, "multipart/related") ||
                   text::startsWithIgnoringCase(type, "text/html");
        }
        rest.remove_prefix(length);
    }
    return false;
}

std::optional<MhtmlPage> ReadMhtml(std::string_view bytes) {
    initGMime();
    GOwned<GMimeStream> stream(
        g_mime_stream_mem_new_with_buffer(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    GOwned<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    g_mime_parser_set_format(parser.get(), GMIME_FORMAT_MESSAGE);
    GOwned<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
    if (!message)
        return std::nullopt;
    GMimeObject* root = g_mime_message_get_mime_part(message.get());
    if (!root)
        return std::nullopt;
    const std::vector<GMimeObject*> parts = partsInOrder(root);
    GMimeObject* page = startPart(root, parts);
    if (!page) {
        auto html = std::find_if(parts.begin(), parts.end(), isHtml);
        if (html == parts.end())
            return std::nullopt;
        page = *html;
    }

    MhtmlPage result;
    result.html = decodedContent(GMIME_PART(page));
    if (const char* charset = g_mime_object_get_content_type_parameter(page, "charset"))
        result.charset = charset;
    if (const char* location = g_mime_part_get_content_location(GMIME_PART(page)))
        result.locations.emplace_back(trimmed(location));
    if (const char* snapshot = g_mime_object_get_header(GMIME_OBJECT(message.get()), "Snapshot-Content-Location"))
        result.locations.emplace_back(trimmed(snapshot));
    return result;
}

} // namespace vorla
