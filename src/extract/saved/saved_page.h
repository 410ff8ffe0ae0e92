#pragma once

#include "site_code.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vorla {

// A saved page file is read up to this many bytes; a longer file is refused.
inline constexpr std::uintmax_t kLargestSavedPage = 64ull * 1024 * 1024;

// The forms in which a browser saves a page: an HTML file ("HTML only", or "complete" with a folder of copies
// beside it) or a single MHTML file.
enum class SavedPageForm { Html, Mhtml };

// A product page as the browser saved it.
struct SavedPage {
    SavedPageForm form = SavedPageForm::Html;
    std::string text;                   // the page as UTF-8
    std::vector<std::string> addresses; // what the page says its own address is, most trusted first
    std::string address;                // the first of them that is a product page of a supported site, or empty
    SiteCode site = kSiteUnknown;       // the site of that address
};

// Why a file gives no saved page.
enum class SavedPageError {
    Unreadable, // missing, a folder, or no permission
    TooLarge,   // longer than kLargestSavedPage
    NotAPage,   // neither HTML nor MHTML by its content
    TooComplex, // an MHTML file of far more parts or nested levels than a saved page has (MhtmlTooComplex)
};

using SavedPageResult = std::variant<SavedPage, SavedPageError>;

// Reads a saved page file. Its form is told by its content, not by its name: HTML when it begins (after a
// byte-order mark and blanks) with a doctype, a comment or one of the tags a page begins with; MHTML when it
// begins as a MIME message of type multipart/related or text/html (mhtml_page.h).
// The text encoding is the one the file states (a UTF-8 byte-order mark, the MHTML part's charset, the page's
// own <meta charset> or http-equiv Content-Type), else that of the site its address names (ReplyEncoding), and
// GBK when it names none.
SavedPageResult ReadSavedPage(const std::filesystem::path& file);
// The same for the file's bytes.
SavedPageResult ParseSavedPage(std::string_view bytes);

// The saved page file that an address box text names: an absolute path, or a file:// address (percent-escapes
// decoded), of an existing regular file. Nothing for any other text, for instance an http address.
std::optional<std::filesystem::path> SavedPageFileOf(std::string_view boxText);

} // namespace vorla
