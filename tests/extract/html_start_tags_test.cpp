// Start tags and their attributes read as an HTML parser reads them.
#include "html_start_tags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorla;

namespace {

// Each tag as "name a=v b=v", in order.
std::vector<std::string> tagsOf(std::string_view html, HtmlReading reading) {
    std::vector<std::string> tags;
    ForEachStartTag(
        html,
        [&](const HtmlStartTag& tag) {
            std::string line = tag.name;
            for (const HtmlStartTag::Attribute& a : tag.attributes)
                line += " " + a.name + "=" + a.value;
            if (!tag.rawText.empty())
                line += " |" + std::string(tag.rawText) + "|";
            tags.push_back(line);
            return true;
        },
        reading);
    return tags;
}

struct TagCase {
    const char* name;
    std::string html;
    std::vector<std::string> document;               // read as a document
    std::vector<std::string> prescan = {"as above"}; // read as the encoding prescan does
};

class StartTags : public testing::TestWithParam<TagCase> {};

TEST_P(StartTags, ReadAsTheParserReadsThem) {
    const TagCase& c = GetParam();
    EXPECT_EQ(tagsOf(c.html, HtmlReading::Document), c.document);
    const std::vector<std::string> prescan = c.prescan == std::vector<std::string>{"as above"} ? c.document : c.prescan;
    EXPECT_EQ(tagsOf(c.html, HtmlReading::EncodingPrescan), prescan);
}

const TagCase kTagCases[] = {
    {"unquoted_value_with_slashes",
     "<img data-zoom-src=https://i.ebayimg.com/images/g/Ab/s-l1600.webp alt=x>",
     {"img data-zoom-src=https://i.ebayimg.com/images/g/Ab/s-l1600.webp alt=x"}},
    {"single_double_and_no_quotes_in_any_order",
     R"(<IMG ALT='a "b"' Src="https://h/1.jpg" data-x=1>)",
     {R"(img alt=a "b" src=https://h/1.jpg data-x=1)"}},
    {"references_decoded_in_every_form",
     "<a href=\"?a=1&amp;b=2\" title='&#x4e2d;&#25991;' data-v=x&quot;y&lt;>",
     {"a href=?a=1&b=2 title=中文 data-v=x\"y<"}},
    {"first_of_a_name_counts_blanks_around_equals",
     "<img src = 'https://h/1.jpg' SRC=https://h/2.jpg>",
     {"img src=https://h/1.jpg src=https://h/2.jpg"}},
    {"slash_between_attributes_and_at_the_end", "<img/src=a.jpg/ alt=x />", {"img src=a.jpg/ alt=x"}},
    {"value_less_attribute_and_equals_as_first_name_character", "<input checked =x =y>", {"input checked=x =y="}},
    {"comments_and_declarations_stepped_over",
     "<!DOCTYPE html><!--><p class=a><!--->x<!-- <img src=c> --><br></p>",
     {"p class=a", "br"}},
    {"script_content_is_text_to_a_document",
     "<script>var s = '<img data-zoom-src=\"https://h/s.jpg\">';</SCRIPT ><img src=b.jpg>",
     {"script |var s = '<img data-zoom-src=\"https://h/s.jpg\">';|", "img src=b.jpg"},
     {"script", "img data-zoom-src=https://h/s.jpg", "img src=b.jpg"}},
    {"end_tag_must_end_its_name",
     "<title>a</titles><b></title><style>p{}</style><textarea><i></textarea>",
     {"title |a</titles><b>|", "style |p{}|", "textarea |<i>|"},
     {"title", "b", "style", "textarea", "i"}},
    {"text_element_never_closed", "<script>if (a<b) x()", {"script |if (a<b) x()|"}, {"script", "b) x()="}},
};

INSTANTIATE_TEST_SUITE_P(Html, StartTags, testing::ValuesIn(kTagCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
