#pragma once

#include "picture_list.h"
#include "site_code.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>

namespace vorla::fuzz {

// Reads a fuzzer's input: a few leading bytes choose options, the rest is text.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : m_rest(reinterpret_cast<const char*>(data), size) {}

    std::uint8_t byte() {
        if (m_rest.empty())
            return 0;
        auto value = static_cast<std::uint8_t>(m_rest.front());
        m_rest.remove_prefix(1);
        return value;
    }
    // -1 to 17, and 0: every value the window can hand over.
    SiteCode site() { return static_cast<SiteCode>(byte() % 19) - 1; }
    // The text up to the next separator byte (or all that is left).
    std::string_view part(char separator) {
        std::size_t at = m_rest.find(separator);
        std::string_view result = m_rest.substr(0, at);
        m_rest.remove_prefix(at == std::string_view::npos ? m_rest.size() : at + 1);
        return result;
    }
    std::string_view rest() const { return m_rest; }

private:
    std::string_view m_rest;
};

// Stops the fuzzer with a message when a property of the result does not hold.
inline void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

// Every listed row has an address of its own, and captions count the rows from 1.
inline void requireWellFormedRows(const PictureList& list) {
    std::unordered_set<std::string> seen;
    for (std::size_t i = 0; i < list.rows().size(); ++i) {
        const PictureRow& row = list.rows()[i];
        require(seen.insert(row.address).second, "address listed twice");
        require(row.caption == std::to_string(i + 1), "caption is not the row count");
        require(!row.address.empty(), "empty address listed");
    }
}

} // namespace vorla::fuzz
