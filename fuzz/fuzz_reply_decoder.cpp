#include "fuzz_input.h"
#include "reply_decoder.h"

#include <string>

using namespace vorla;

// A reply written in pieces as it arrives gives what the whole reply gives, and always ends. First byte: the
// site's encoding (bit 0: UTF-8), whether the length was announced (bit 1) and the piece length (the rest).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const std::uint8_t how = input.byte();
    const TextEncoding encoding = (how & 1) != 0 ? TextEncoding::Utf8 : TextEncoding::Gbk;
    const std::size_t piece = 1 + (how >> 2);
    const std::string_view bytes = input.rest();

    std::string reply;
    ReplyDecoder decoder(reply, encoding);
    if ((how & 2) != 0)
        decoder.expect(bytes.size());
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        fuzz::require(decoder.write(bytes.substr(at, piece)), "a piece was refused");
    const std::string text = decoder.finish();

    std::string whole(bytes);
    const bool wellFormed = IsValidUtf8(whole);
    const std::string_view layoutText = LayoutReading(whole, encoding, wellFormed);
    fuzz::require(decoder.layoutText() == layoutText, "the layouts read another text");
    fuzz::require(text == DecodeReply(whole, encoding, wellFormed), "the text is not the whole reply's");
    return 0;
}
