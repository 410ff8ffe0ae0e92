#include "saved_page.h"
#include "site_profile.h"

#include "mhtml_page.h"
#include "page_address.h"
#include "page_encoding.h"
#include "site_table.h"
#include "text_decode.h"
#include "text_util.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <system_error>

namespace vorla {

namespace {

// How an HTML file may begin (compared without regard to case); each is followed by a blank or ">", except the
// comment.
constexpr std::array<std::string_view, 20> kHtmlStarts = {
    "<!doctype html", "<html",  "<head", "<script", "<iframe", "<h1", "<div",  "<font", "<table", "<a",
    "<style",         "<title", "<b",    "<body",   "<br",     "<p",  "<meta", "<link", "<base",  "<!--"};

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool looksLikeHtml(std::string_view bytes) {
    if (HasUtf8ByteOrderMark(bytes))
        bytes.remove_prefix(3);
    while (!bytes.empty() && isBlank(bytes.front()))
        bytes.remove_prefix(1);
    for (std::string_view start : kHtmlStarts) {
        if (!text::startsWithIgnoringCase(bytes, start))
            continue;
        if (start == "<!--" || bytes.size() == start.size())
            return true;
        char next = bytes[start.size()];
        if (isBlank(next) || next == '>')
            return true;
    }
    return false;
}

TextEncoding encodingOf(std::string_view html, const std::string& mimeCharset, const std::string& address) {
    if (HasUtf8ByteOrderMark(html))
        return TextEncoding::Utf8;
    if (std::optional<TextEncoding> mime = EncodingOfLabel(mimeCharset))
        return *mime;
    if (std::optional<TextEncoding> declared = DeclaredPageEncoding(html))
        return *declared;
    return ReplyEncoding(RecogniseSite(address));
}

SavedPage pageOf(SavedPageForm form, std::string_view html, const std::string& mimeCharset,
                 const std::vector<std::string>& locations) {
    // The addresses are found in the bytes: their markers are ASCII in every encoding a page comes in, and the
    // encoding may depend on the site they name.
    std::vector<std::string> addresses = FindPageAddresses(html);
    for (const std::string& location : locations) {
        if (location.starts_with("http"))
            addresses.push_back(location);
    }
    const TextEncoding encoding = encodingOf(html, mimeCharset, FirstProductAddress(addresses));

    SavedPage page;
    page.form = form;
    page.text = DecodeText(HasUtf8ByteOrderMark(html) ? html.substr(3) : html, encoding);
    for (const std::string& address : addresses)
        page.addresses.push_back(DecodeText(address, encoding));
    page.address = FirstProductAddress(page.addresses);
    page.site = page.address.empty() ? kSiteUnknown : RecogniseSite(page.address);
    return page;
}

std::string percentDecoded(std::string_view text) {
    int length = 0;
    std::unique_ptr<char, decltype(&curl_free)> decoded(
        curl_easy_unescape(nullptr, text.data(), static_cast<int>(text.size()), &length), &curl_free);
    return decoded ? std::string(decoded.get(), static_cast<std::size_t>(length)) : std::string();
}

} // namespace

SavedPageResult ParseSavedPage(std::string_view bytes) {
    if (bytes.size() > kLargestSavedPage)
        return SavedPageError::TooLarge;
    if (looksLikeHtml(bytes))
        return pageOf(SavedPageForm::Html, bytes, {}, {});
    if (LooksLikeMhtml(bytes)) {
        if (MhtmlTooComplex(bytes))
            return SavedPageError::TooComplex;
        std::optional<MhtmlPage> mhtml = ReadMhtml(bytes);
        if (mhtml && looksLikeHtml(mhtml->html))
            return pageOf(SavedPageForm::Mhtml, mhtml->html, mhtml->charset, mhtml->locations);
    }
    return SavedPageError::NotAPage;
}

SavedPageResult ReadSavedPage(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return SavedPageError::Unreadable;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error)
        return SavedPageError::Unreadable;
    if (size > kLargestSavedPage)
        return SavedPageError::TooLarge;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return SavedPageError::Unreadable;
    // One byte more than the size tells a file that has grown past the limit since.
    std::string bytes(static_cast<std::size_t>(size) + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad())
        return SavedPageError::Unreadable;
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return ParseSavedPage(bytes);
}

std::optional<std::filesystem::path> SavedPageFileOf(std::string_view boxText) {
    std::string_view text = text::trimBlank(boxText);
    std::string path;
    if (text::startsWithIgnoringCase(text, "file://")) {
        std::string_view rest = text.substr(7);
        if (text::startsWithIgnoringCase(rest, "localhost/"))
            rest.remove_prefix(9);
        if (!rest.starts_with("/"))
            return std::nullopt;
        path = percentDecoded(rest);
    } else if (text.starts_with("/")) {
        path = text;
    } else {
        return std::nullopt;
    }
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    return std::filesystem::path(path);
}

} // namespace vorla
