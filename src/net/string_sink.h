#pragma once

#include "body_sink.h"

#include <string>
#include <string_view>

namespace vorla {

// A sink that keeps the body in a string.
class StringSink : public BodySink {
public:
    explicit StringSink(std::string& target) : m_target(target) {}
    bool write(std::string_view bytes) override {
        m_target.append(bytes);
        return true;
    }
    void expect(std::size_t bytes) override { m_target.reserve(m_target.size() + bytes); }
    void restart() override { m_target.clear(); }

private:
    std::string& m_target;
};

} // namespace vorla
