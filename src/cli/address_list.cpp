#include "address_list.h"

namespace vorla {

namespace {

bool isTrimmed(char c) {
    return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F;
}

std::string trim(const std::string& line) {
    std::size_t first = 0;
    std::size_t last = line.size();
    while (first < last && isTrimmed(line[first]))
        ++first;
    while (last > first && isTrimmed(line[last - 1]))
        --last;
    return line.substr(first, last - first);
}

// The line up to a "#" that follows a blank: what comes after it is a note.
std::string withoutComment(const std::string& line) {
    for (std::size_t at = line.find('#'); at != std::string::npos; at = line.find('#', at + 1)) {
        if (at > 0 && (line[at - 1] == ' ' || line[at - 1] == '\t'))
            return line.substr(0, at);
    }
    return line;
}

} // namespace

std::vector<std::string> ReadAddressList(std::istream& in) {
    std::vector<std::string> addresses;
    std::string line;
    for (bool first = true; std::getline(in, line); first = false) {
        if (first && line.starts_with("\xEF\xBB\xBF"))
            line.erase(0, 3);
        const std::string address = trim(withoutComment(line));
        if (!address.empty() && address[0] != '#')
            addresses.push_back(address);
    }
    return addresses;
}

} // namespace vorla
