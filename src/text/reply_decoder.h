#pragma once

#include "body_sink.h"
#include "string_sink.h"
#include "text_decode.h"

#include <string>
#include <string_view>

namespace vorla {

// Keeps a reply's bytes in a string as they arrive and reads them once the last one is there: the text as
// DecodeReply gives it, and the reply as LayoutReading reads it, with one UTF-8 check for both. Usage, on one
// thread:
//   std::string reply;
//   ReplyDecoder decoder(reply, encoding);
//   if (client.get(address, decoder, reply)) { std::string text = decoder.finish(); decoder.layoutText() ... }
// The reply must stay as it is while layoutText() is read; a failed transfer leaves its bytes in the reply.
class ReplyDecoder : public BodySink {
public:
    ReplyDecoder(std::string& reply, TextEncoding encoding) : m_reply(reply), m_kept(reply), m_encoding(encoding) {}

    bool write(std::string_view bytes) override { return m_kept.write(bytes); }
    void expect(std::size_t bytes) override { m_kept.expect(bytes); }
    void restart() override { m_kept.restart(); }

    // The whole reply has arrived: its text, as DecodeReply gives it (which may take the reply's bytes).
    std::string finish();
    // After finish(): the reply as LayoutReading reads it.
    std::string_view layoutText() const { return m_layoutText; }

private:
    std::string& m_reply;
    StringSink m_kept; // grows the reply as every body sink that keeps a string does
    TextEncoding m_encoding;
    std::string_view m_layoutText;
};

} // namespace vorla
