// Digging strings out of a parsed JSON object along the layout table's paths.
#include "json_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorla;

namespace {

using Strings = std::vector<std::string>;

const std::string kDocument = R"({"res":{"item":{"images":["//a/1.jpg","https:\/\/a\/2.jpg",7,null,{"x":1}]},
"props":[{"values":[{"image":"c1"},{"name":"no image"},{"image":"c2"}]},{"values":"not a list"},{"values":[{"image":"c3"}]}],
"title":"\u8fde\u8863\u88d9 \"A\"","video":{"url":5},"list":"text"}})";

struct PathCase {
    const char* name;
    std::string path;
    Strings strings;
};

class JsonPaths : public testing::TestWithParam<PathCase> {};

TEST_P(JsonPaths, FindTheStringsAtThePath) {
    JsonDocument json(kDocument);
    ASSERT_TRUE(json.parsed());
    EXPECT_EQ(json.strings(GetParam().path), GetParam().strings);
}

const std::vector<PathCase> kPathCases = {
    {"array_of_strings_others_passed_over", "res.item.images[]", {"//a/1.jpg", "https://a/2.jpg"}},
    {"nested_arrays", "res.props[].values[].image", {"c1", "c2", "c3"}},
    {"unescaped", "res.title", {"连衣裙 \"A\""}},
    {"number_where_a_string_was", "res.video.url", {}},
    {"field_missing", "res.item.videos[]", {}},
    {"string_where_an_array_was", "res.list[]", {}},
    {"object_where_a_string_was", "res.item", {}},
    {"field_of_a_string", "res.list.x", {}}};

INSTANTIATE_TEST_SUITE_P(Cases, JsonPaths, testing::ValuesIn(kPathCases),
                         [](const testing::TestParamInfo<PathCase>& info) { return info.param.name; });

// Read together in one walk, the paths find what each finds alone, each its own answer, even where they share
// fields or are the same path twice.
TEST(JsonDocumentTest, PathsReadTogetherFindWhatEachFindsAlone) {
    JsonDocument json(kDocument);
    std::vector<std::string_view> paths;
    std::vector<Strings> alone;
    for (const PathCase& path : kPathCases) {
        paths.push_back(path.path);
        alone.push_back(path.strings);
    }
    paths.push_back(kPathCases.front().path);
    alone.push_back(kPathCases.front().strings);
    EXPECT_EQ(json.strings(paths), alone);
}

// Where a name stands twice in an object, every path takes the first field of that name, as a single path does.
TEST(JsonDocumentTest, PathsTakeTheFirstFieldOfAName) {
    JsonDocument json(R"({"a":{"x":"1"},"a":{"y":"2"},"b":["3"],"b":"4"})");
    const std::vector<std::string_view> paths = {"a.x", "a.y", "b[]", "b"};
    const std::vector<Strings> expected = {{"1"}, {}, {"3"}, {}};
    EXPECT_EQ(json.strings(paths), expected);
    for (std::size_t n = 0; n < paths.size(); ++n)
        EXPECT_EQ(json.strings(paths[n]), expected[n]) << paths[n];
}

// Malformed, truncated and too deeply nested texts give a document in which nothing is found; none fails.
TEST(JsonDocumentTest, UnparsableTextFindsNothing) {
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    for (const std::string& text : {std::string(R"({"a":["x",})"), std::string(R"({"a":"x)"), std::string(""),
                                    std::string("{'a':'x'}"), "{\"a\":" + deep + "}"}) {
        JsonDocument json(text);
        EXPECT_FALSE(json.parsed()) << text.substr(0, 40);
        EXPECT_TRUE(json.strings("a").empty());
    }
}

// A text of many megabytes is parsed by a parser sized for it beforehand; a malformed one still finds nothing.
TEST(JsonDocumentTest, LargeTextsParseLikeSmallOnes) {
    std::string text = R"({"filler":[)";
    while (text.size() < 12 * 1024 * 1024)
        text += R"({"n":12345,"s":"连衣裙 text"},)";
    text += R"(0],"res":{"images":["//a/1.jpg","//a/2.jpg"]}})";
    EXPECT_EQ(JsonDocument(text).strings("res.images[]"), (Strings{"//a/1.jpg", "//a/2.jpg"}));
    text.insert(std::string_view(R"({"filler":[)").size(), "]"); // the filler list ends before its first element
    EXPECT_FALSE(JsonDocument(text).parsed());
}

// A node's text is the first string or number at its path, the number as the page wrote it; nodes step into
// arrays where the path says so, "[]" alone into the value itself; other types and missing fields give nothing.
TEST(JsonNode, TextsAndNodesAtPaths) {
    const JsonDocument json(R"({"a":{"id":700100200300,"p":12.5,"neg":-3,"s":"x","n":null,"t":true},)"
                            R"("list":[{"name":"白色","v":["1","2"]},{"name":7},{"other":1}],"top":[[1],[2,3]]})");
    ASSERT_TRUE(json.parsed());
    const JsonNode root = json.root();
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"a.id", "700100200300"}, {"a.p", "12.5"},         {"a.neg", "-3"},     {"a.s", "x"}, {"a.n", ""}, {"a.t", ""},
        {"a.none", ""},           {"list[].name", "白色"}, {"list[].v[]", "1"}, {"a", ""}};
    for (const auto& [path, text] : texts)
        EXPECT_EQ(root.text(path), text) << path;
    const std::vector<JsonNode> items = root.nodes("list[]");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].text("name"), "7");
    EXPECT_EQ(items[2].text("name"), "");
    EXPECT_EQ(root.nodes("top[]").size(), 2u);
    EXPECT_EQ(root.nodes("top[]")[1].nodes("[]").size(), 2u);
    EXPECT_EQ(root.nodes("a.s[]").size(), 0u);
    EXPECT_EQ(JsonDocument("[1,").root().nodes("[]").size(), 0u);
}

} // namespace
