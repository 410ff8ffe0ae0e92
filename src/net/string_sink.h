#pragma once

#include "body_sink.h"
#include "huge_pages.h"

#include <string>
#include <string_view>

namespace vorla {

// A sink that keeps the body in a string. A large string's fresh memory gets huge pages.
class StringSink : public BodySink {
public:
    explicit StringSink(std::string& target) : m_target(target) {}
    bool write(std::string_view bytes) override {
        const std::size_t capacity = m_target.capacity();
        m_target.append(bytes);
        if (m_target.capacity() != capacity)
            AdviseHugePages(m_target.data(), m_target.capacity());
        return true;
    }
    void expect(std::size_t bytes) override {
        m_target.reserve(m_target.size() + bytes);
        AdviseHugePages(m_target.data(), m_target.capacity());
    }
    void restart() override { m_target.clear(); }

private:
    std::string& m_target;
};

} // namespace vorla
