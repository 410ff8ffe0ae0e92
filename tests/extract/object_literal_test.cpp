// Object literals of pages' scripts read as strict JSON, and where each ends.
#include "json_document.h"
#include "object_literal.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorla;

namespace {

struct LiteralCase {
    const char* name;
    std::string literal;
    const char* json; // nullptr: refused
};

class ObjectLiterals : public testing::TestWithParam<LiteralCase> {};

TEST_P(ObjectLiterals, ReadAsTheEngineReadsThem) {
    const LiteralCase& c = GetParam();
    std::optional<LiteralAsJson> read = ReadObjectLiteral(c.literal, 0);
    if (c.json == nullptr) {
        EXPECT_FALSE(read) << read->json;
        return;
    }
    ASSERT_TRUE(read);
    EXPECT_EQ(read->json, c.json);
    EXPECT_EQ(read->end, c.literal.size());
    EXPECT_TRUE(JsonDocument(read->json).parsed()) << read->json;
}

const LiteralCase kLiteralCases[] = {
    {"strict_json_unchanged", R"({"a":[1,2.5,"x\"y\u4e2d"],"b":{"c":null,"d":true}})",
     R"({"a":[1,2.5,"x\"y\u4e2d"],"b":{"c":null,"d":true}})"},
    {"numeric_keys_of_a_weight_map", "{623456789012:0.0500,623456789013:1}",
     R"({"623456789012":0.0500,"623456789013":1})"},
    {"number_keys_as_the_engine_names_them", "{0x10:1, 1.50:2, .5:3, 1e3:4}", R"({"16":1,"1.5":2,"0.5":3,"1000":4})"},
    {"names_as_keys", "{a:1, $b_2:2, 颜色:3, true:4}", R"({"a":1,"$b_2":2,"颜色":3,"true":4})"},
    {"single_quoted", R"({'k':'it\'s "red"'})", R"({"k":"it's \"red\""})"},
    {"backticks_without_substitution", "{a:`line\nnext`}", R"({"a":"line\u000anext"})"},
    {"escapes_the_engine_knows", R"({a:'\x41\u{1F600}\v\0\/\q'})", R"({"a":"\u0041\ud83d\ude00\u000b\u0000/q"})"},
    {"halves_of_surrogate_pairs_replaced", R"({a:'\ud83d\ude00 \udefd \ud83d\u0041 \u{D800}'})",
     R"({"a":"\ud83d\ude00 \ufffd \ufffd\u0041 \ufffd"})"},
    {"line_continuation", "{a:'one \\\ntwo'}", R"({"a":"one two"})"},
    {"trailing_commas", "{a:[1,2,],b:{c:3,},}", R"({"a":[1,2],"b":{"c":3}})"},
    {"array_holes", "{a:[,1,,2]}", R"({"a":[null,1,null,2]})"},
    {"comments", "{/* {'x */ a: 1, // b: '}\n c: 2 /**/}", R"({"a":1,"c":2})"},
    {"undefined_and_friends", "{a:undefined,b:NaN,c:Infinity,d:-Infinity,e:void 0}",
     R"({"a":null,"b":null,"c":null,"d":null,"e":null})"},
    {"negated_numbers", "{a:!0,b:!1,c:! 0}", R"({"a":true,"b":false,"c":true})"},
    {"other_number_forms", "{a:0xFF,b:-0x10,c:+5,d:.5,e:5.,f:1_000,g:0b101,h:0o17,i:10n,j:1E+2}",
     R"({"a":255,"b":-16,"c":5,"d":0.5,"e":5,"f":1000,"g":5,"h":15,"i":10,"j":1E+2})"},
    {"an_integer_too_long_for_the_parser", "{a:123456789012345678901234}", R"({"a":1.2345678901234569e+23})"},
    {"numbers_beyond_a_double", "{a:72E710,b:1e-400,c:-8e957}", R"({"a":null,"b":1e-400,"c":null})"},
    {"names_only_running_tells", "{a:window.ctx.path,b:c}", R"({"a":null,"b":null})"},
    {"blanks_of_every_kind", "{\xEF\xBB\xBF\ta\xC2\xA0:\r\n1}", R"({"a":1})"},
    {"a_function_refused", "{a:function(){return 1}}", nullptr},
    {"a_call_refused", "{a:f(1)}", nullptr},
    {"an_operator_refused", "{a:1+2}", nullptr},
    {"a_dollar_without_substitution", "{a:`cost $5`}", R"({"a":"cost $5"})"},
    {"a_substitution_refused", "{a:`${x}`}", nullptr},
    {"a_shorthand_property_refused", "{a,b}", nullptr},
    {"a_line_break_in_quotes_refused", "{a:'one\ntwo'}", nullptr},
    {"a_literal_that_never_closes", "{a:{b:1}", nullptr},
    {"a_string_that_never_closes", "{a:'}", nullptr},
    {"a_number_run_into_a_name", "{a:1px}", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Literals, ObjectLiterals, testing::ValuesIn(kLiteralCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ObjectLiteral, EndsAtItsOwnClosingBraceWhateverFollows) {
    const std::string script = "x = f({a:'}', b:[{c:1}]} /* } */, {d:2});";
    std::optional<LiteralAsJson> read = ReadObjectLiteral(script, 6);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->json, R"({"a":"}","b":[{"c":1}]})");
    EXPECT_EQ(script.substr(read->end), " /* } */, {d:2});");
}

TEST(ObjectLiteral, NotAtABrace) {
    EXPECT_FALSE(ReadObjectLiteral("a = {}", 0));
    EXPECT_FALSE(ReadObjectLiteral("{}", 2));
}

TEST(ObjectLiteral, NestingIsBounded) {
    auto nested = [](std::size_t depth) {
        std::string text;
        for (std::size_t n = 0; n < depth; ++n)
            text += "{a:";
        text += "1";
        for (std::size_t n = 0; n < depth; ++n)
            text += "}";
        return text;
    };
    std::optional<LiteralAsJson> deepest = ReadObjectLiteral(nested(kDeepestLiteralNesting), 0);
    ASSERT_TRUE(deepest);
    EXPECT_TRUE(JsonDocument(deepest->json).parsed());
    EXPECT_FALSE(ReadObjectLiteral(nested(kDeepestLiteralNesting + 1), 0));
    // Far deeper than any stack would hold, refused at the bound.
    EXPECT_FALSE(ReadObjectLiteral(std::string(1'000'000, '{'), 0));
}

} // namespace
