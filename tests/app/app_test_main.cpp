#include "imaging.h"
#include "light_style.h"
#include "qt_translation.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

// Window tests share one application object on the offscreen platform, with the "Light" style and Qt's Chinese
// texts as the program has them. Listing the tests needs none, so the build can discover them without a display. The
// imaging library starts and stops as in the program's main; the HTTP library's test environment comes with the test
// servers.
int main(int argc, char** argv) {
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    std::unique_ptr<QApplication> app;
    if (!listing) {
        app = std::make_unique<QApplication>(argc, argv);
        vorla::applyLightStyle(*app);
        vorla::InstallQtChineseTexts(*app);
    }
    ::testing::InitGoogleTest(&argc, argv);
    if (!vorla::initImaging(argv[0]))
        return 1;
    const int result = RUN_ALL_TESTS();
    vorla::shutdownImaging();
    return result;
}
