#include "phone_panel.h"

#include <limits>

namespace vorla {

std::string trimPanelText(std::string_view text) {
    // UTF-8 keeps every byte of a multi-byte character above 0x7F, so bytes up to 0x20 are whole characters.
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

std::optional<int> parsePanelInteger(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.starts_with('$')) {
        base = 16;
        text.remove_prefix(1);
    } else if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    long long value = 0;
    for (const char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        }
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * base + digit;
        if (value > std::numeric_limits<int>::max() + 1LL) {
            return std::nullopt;
        }
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

PhoneWidthChange PhoneWComboBoxChange(std::string_view text, int chosenEntry) {
    PhoneWidthChange change;
    if (trimPanelText(text).empty()) {
        return change;
    }
    const std::optional<int> width = parsePanelInteger(text);
    if (!width || *width > kPhoneMaxWidth) {
        change.widthText = kPhoneWidthEntries[0];
        chosenEntry = 0;
    }
    switch (chosenEntry) {
    case 0:
    case 1:
        change.heightText = kPhoneDefaultHeight;
        change.quality = kPhoneDefaultQuality;
        break;
    case 2:
        change.quality = kPhoneMaxQuality;
        break;
    case 3:
        change.heightText = "800";
        change.quality = kPhoneMaxQuality;
        break;
    default:
        break;
    }
    return change;
}

bool passesDigitKeyFilter(char32_t typed) {
    return (typed >= U'0' && typed <= U'9') || typed == U'\b';
}

} // namespace vorla
