// Finding a JSON object in script text without parsing the script.
#include "json_locator.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorla;

namespace {

struct BalancedCase {
    const char* name;
    std::string text;
    std::string object; // empty: none
};

class BalancedObjectTest : public testing::TestWithParam<BalancedCase> {};

TEST_P(BalancedObjectTest, EndsAtTheMatchingBrace) {
    const BalancedCase& c = GetParam();
    EXPECT_EQ(BalancedObject(c.text, 0), c.object);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BalancedObjectTest,
    testing::Values(BalancedCase{"flat", R"({"a":1};var c={};)", R"({"a":1})"},
                    BalancedCase{"nested", R"({"a":{"b":[{}]}} tail})", R"({"a":{"b":[{}]}})"},
                    BalancedCase{"braces_in_strings", R"({"a":"}{","b":'}'} x)", R"({"a":"}{","b":'}'})"},
                    BalancedCase{"escaped_quote", R"({"a":"x\"}"} y)", R"({"a":"x\"}"})"},
                    BalancedCase{"escaped_backslash_ends_string", R"({"a":"x\\"} y)", R"({"a":"x\\"})"},
                    BalancedCase{"other_quote_inside_string", R"({"a":"it's }"} y)", R"({"a":"it's }"})"},
                    BalancedCase{"never_closes", R"({"a":{"b":1})", ""},
                    BalancedCase{"string_never_closes", R"({"a":"b})", ""},
                    BalancedCase{"backslash_at_the_end", "{\"a\":\"b\\", ""},
                    BalancedCase{"not_an_object", R"([1,2])", ""}, BalancedCase{"empty", "", ""}),
    [](const testing::TestParamInfo<BalancedCase>& info) { return info.param.name; });

// Deep nesting is read without recursion.
TEST(BalancedObjectTest, DeepNestingCloses) {
    std::string text = std::string(100000, '{') + std::string(100000, '}');
    EXPECT_EQ(BalancedObject(text, 0).size(), text.size());
    EXPECT_EQ(BalancedObject(text.substr(0, text.size() - 1), 0), "");
}

struct SpotCase {
    const char* name;
    std::string text;
    JsonSpot spot;
    std::string object;
};

class LocateJsonObjectTest : public testing::TestWithParam<SpotCase> {};

TEST_P(LocateJsonObjectTest, FindsTheObjectAtTheSpot) {
    const SpotCase& c = GetParam();
    EXPECT_EQ(LocateJsonObject(c.text, c.spot), c.object);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LocateJsonObjectTest,
    testing::Values(
        SpotCase{"assignment", "x; window._d_c_.DCData = {\"a\":1};", {.marker = "window._d_c_.DCData"}, "{\"a\":1}"},
        SpotCase{"argument", "})(window.contextPath,\n {\"r\":{}});", {.marker = "(window.contextPath,"}, "{\"r\":{}}"},
        SpotCase{"lead_in",
                 "window.__ICE_APP_CONTEXT__ = window.__ICE_APP_CONTEXT__ || {};var b = {\"l\":2};",
                 {.marker = "window.__ICE_APP_CONTEXT__", .leadIn = "var b"},
                 "{\"l\":2}"},
        SpotCase{"lead_in_too_far",
                 "window.__ICE_APP_CONTEXT__ || {};" + std::string(80, ' ') + "var b = {\"l\":2};",
                 {.marker = "window.__ICE_APP_CONTEXT__", .leadIn = "var b"},
                 ""},
        SpotCase{"inner_key",
                 "window.runParams = {\n  data: {\"i\":[1]},\n  csrfToken: 'a}b'\n};",
                 {.marker = "window.runParams", .innerKey = "data:"},
                 "{\"i\":[1]}"},
        SpotCase{"inner_key_missing_in_empty_object",
                 "window.runParams = {}; var other = { data: {\"i\":1} };",
                 {.marker = "window.runParams", .innerKey = "data:"},
                 ""},
        SpotCase{"something_else_after_the_marker",
                 "window._d_c_.DCData = load({\"a\":1});",
                 {.marker = "window._d_c_.DCData"},
                 ""},
        SpotCase{"marker_missing", "{\"a\":1}", {.marker = "window.runParams"}, ""},
        SpotCase{"no_marker_in_the_spot", "{\"a\":1}", {}, ""}),
    [](const testing::TestParamInfo<SpotCase>& info) { return info.param.name; });

struct ReplyCase {
    const char* name;
    std::string text;
    std::string object;
};

class FirstJsonObjectTest : public testing::TestWithParam<ReplyCase> {};

TEST_P(FirstJsonObjectTest, ReadsJsonAndJsonp) {
    const ReplyCase& c = GetParam();
    EXPECT_EQ(FirstJsonObject(c.text), c.object);
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstJsonObjectTest,
                         testing::Values(ReplyCase{"json", " \r\n{\"content\":\"<p>}</p>\"}\n",
                                                   "{\"content\":\"<p>}</p>\"}"},
                                         ReplyCase{"jsonp", "showdesc({\"content\":\"a\"})", "{\"content\":\"a\"}"},
                                         ReplyCase{"jsonp_with_blanks", "jQuery1_2.cb ( {\"c\":1} );", "{\"c\":1}"},
                                         ReplyCase{"html_with_style", "<style>p{margin:0}</style><p>x</p>", ""},
                                         ReplyCase{"script_assignment", "var offer_details={\"content\":\"a\"};", ""},
                                         ReplyCase{"no_object", "showdesc(null)", ""}),
                         [](const testing::TestParamInfo<ReplyCase>& info) { return info.param.name; });

} // namespace
