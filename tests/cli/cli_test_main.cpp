// The test program's start: the imaging library as the command line starts it (libcurl is started by the test
// support's environment).
#include "imaging.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!vorla::initImaging(argv[0]))
        return 1;
    return RUN_ALL_TESTS();
}
