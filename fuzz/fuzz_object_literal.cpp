#include "fuzz_input.h"
#include "json_document.h"
#include "object_literal.h"
#include "text_decode.h"

using namespace vorla;

// The input from its first "{" is read as an object literal. What it gives is strict JSON (when its strings are
// well-formed UTF-8), ends where the literal's closing brace stands, and is read again as itself.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    std::string_view text = input.rest();
    const std::size_t start = text.find('{');
    if (start == std::string_view::npos)
        return 0;
    std::optional<LiteralAsJson> read = ReadObjectLiteral(text, start);
    if (!read)
        return 0;
    fuzz::require(read->end > start && read->end <= text.size() && text[read->end - 1] == '}',
                  "literal does not end at its closing brace");
    fuzz::require(read->json.size() <= kLargestLiteralJson, "JSON text over its bound");
    if (IsValidUtf8(read->json))
        fuzz::require(JsonDocument(read->json).parsed(), "literal written as JSON that does not parse");
    std::optional<LiteralAsJson> again = ReadObjectLiteral(read->json, 0);
    fuzz::require(again && again->json == read->json && again->end == read->json.size(),
                  "JSON text not read again as itself");
    return 0;
}
