#include "reply_decoder.h"

namespace vorla {

std::string ReplyDecoder::finish() {
    const bool wellFormed = IsValidUtf8(m_reply);
    m_layoutText = LayoutReading(m_reply, m_encoding, wellFormed);
    return DecodeReply(m_reply, m_encoding, wellFormed);
}

} // namespace vorla
