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

} // namespace

std::vector<std::string> ReadAddressList(std::istream& in) {
    std::vector<std::string> addresses;
    std::string line;
    for (bool first = true; std::getline(in, line); first = false) {
        if (first && line.starts_with("\xEF\xBB\xBF"))
            line.erase(0, 3);
        const std::string address = trim(line);
        if (!address.empty() && address[0] != '#')
            addresses.push_back(address);
    }
    return addresses;
}

} // namespace vorla
