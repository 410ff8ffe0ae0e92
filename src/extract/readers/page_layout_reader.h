#pragma once

#include "json_document.h"
#include "page_layouts.h"
#include "picture_list.h"
#include "product_record.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorla {

// Today's layouts of a site applied to one page, for the sections the site's own rules found nothing for.
// Pictures go through the scanner's path (normaliser, duplicate test, kind, numbering); for each section the
// first layout that yields anything is the one used. A JSON object is located and parsed once, when a rule
// first needs it, and every path of the layout's rules is read from it then. Usage by the extraction job, on its
// thread, for one page:
//   PageLayoutReader layouts(pageText, site);
//   if (nothing listed as main pictures) layouts.listPictures(list, LayoutSection::Gallery);
//   std::string address = layouts.descriptionAddress();   // empty: none
//   std::string video = layouts.videoAddress();           // empty: none
//   layouts.listDescriptionPictures(list, documentText);
// A PortClosed from the list propagates; any other failure of an append is ignored, as the scanner does.
class PageLayoutReader {
public:
    PageLayoutReader(std::string_view page, SiteCode site);
    ~PageLayoutReader();
    PageLayoutReader(const PageLayoutReader&) = delete;
    PageLayoutReader& operator=(const PageLayoutReader&) = delete;

    // Offers the pictures of a picture section (Gallery, Colour) to the list. True when any was offered.
    bool listPictures(PictureListPort& list, LayoutSection section);
    // The first usable address of the section (DescriptionAddress, Video), or the empty text.
    std::string address(LayoutSection section);
    // Offers the pictures of a description document that the site's rules found none in. True when any was.
    bool listDescriptionPictures(PictureListPort& list, std::string_view document);

    // Fills the record's fields from the first layout of the page that keeps a record and whose object is there;
    // true when one was read. The object the listing parsed is read again, not parsed again.
    bool readRecord(ProductRecord& record);

private:
    std::vector<std::string> values(std::size_t layout, const LayoutRule& rule, std::string_view text, bool firstOnly);
    const std::vector<std::vector<std::string>>& objectValues(std::size_t layout);
    std::unique_ptr<JsonDocument> parseObject(std::size_t layout) const;
    bool offer(PictureListPort& list, std::size_t layout, LayoutSection section, std::string_view text);

    std::string_view m_page;
    SiteCode m_site;
    const std::vector<PageLayout>& m_layouts;
    // Per layout, once its object was read: the strings at each rule's path (none for a rule without a path).
    std::vector<std::optional<std::vector<std::vector<std::string>>>> m_objectValues;
    // Per layout that keeps a record, its object once parsed (null: not parsed, or not there).
    std::vector<std::unique_ptr<JsonDocument>> m_recordObjects;
    std::vector<bool> m_parsed;
};

// A raw value through a layout's fix-up and the normaliser, as it would be listed (empty: dropped).
std::string LayoutPictureAddress(std::string_view raw, const LayoutRule& rule, SiteCode site);

} // namespace vorla
