#include "picture_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace vorla;

namespace {

bool newByLookingAtEveryRow(const PictureList& list, const std::string& address) {
    return std::none_of(list.rows().begin(), list.rows().end(),
                        [&](const PictureRow& row) { return row.address == address; });
}

// Appends, duplicates and removals in a fixed pseudo-random order; after every step the constant-time duplicate
// test must agree with a look at every row. Few distinct addresses make long probe runs and many removals
// from the middle of them.
TEST(AddressIndex, DuplicateTestAgreesWithTheRowsThroughAppendsAndRemovals) {
    PictureList list;
    std::vector<std::string> addresses;
    for (int i = 0; i < 40; ++i)
        addresses.push_back("https://h/" + std::to_string(i * 37 % 41) + ".jpg");
    unsigned state = 12345;
    auto nextRandom = [&] { return state = state * 1103515245u + 12345u, (state >> 16) & 0x7FFF; };
    for (int step = 0; step < 4000; ++step) {
        const std::string& address = addresses[nextRandom() % addresses.size()];
        switch (nextRandom() % 4) {
        case 0:
            list.append(PictureKind::MainPicture, address); // may repeat an address
            break;
        case 1:
        case 2:
            list.appendIfNew(PictureKind::DescriptionPicture, address);
            break;
        default:
            if (list.count() > 0)
                list.remove(list.rows()[nextRandom() % list.rows().size()].id);
        }
        if (step % 500 == 499)
            list.clear();
        for (const std::string& probe : addresses)
            ASSERT_EQ(list.isAddressNew(probe), newByLookingAtEveryRow(list, probe)) << "step " << step;
    }
}

} // namespace
