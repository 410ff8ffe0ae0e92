#pragma once

#include "body_sink.h"
#include "string_sink.h"
#include "text_decode.h"

#include <memory>
#include <string>
#include <string_view>

namespace vorla {

// Keeps a reply's bytes in a string as they arrive and, once the reply is large, reads them on a second thread
// meanwhile (the UTF-8 check, and the decoding of a site read as GBK), so that the text is ready about when the
// last byte is. What it gives is what DecodeReply and LayoutReading give for the whole reply. Usage, on one
// thread:
//   std::string reply;
//   ReplyDecoder decoder(reply, encoding);
//   if (client.get(address, decoder, reply)) { std::string text = decoder.finish(); decoder.layoutText() ... }
// The reply must stay as it is while layoutText() is read; a failed transfer leaves its bytes in the reply.
class ReplyDecoder : public BodySink {
public:
    ReplyDecoder(std::string& reply, TextEncoding encoding);
    ~ReplyDecoder() override;
    ReplyDecoder(const ReplyDecoder&) = delete;
    ReplyDecoder& operator=(const ReplyDecoder&) = delete;

    bool write(std::string_view bytes) override;
    void expect(std::size_t bytes) override;
    void restart() override;

    // The whole reply has arrived: its text, as DecodeReply gives it (which may take the reply's bytes).
    std::string finish();
    // After finish(): the reply as LayoutReading reads it.
    std::string_view layoutText() const { return m_layoutText; }

private:
    struct Reader;
    template <typename Change> void moveBytes(Change change);
    void startReader();
    void stopReader();

    std::string& m_reply;
    StringSink m_kept; // grows the reply as every body sink that keeps a string does
    TextEncoding m_encoding;
    std::size_t m_expected = 0;
    std::unique_ptr<Reader> m_reader; // null: the reply is read whole by finish()
    bool m_readerFailed = false;      // no second thread could be had for this reply
    std::string_view m_layoutText;
};

} // namespace vorla
