#include "imaging.h"

#include <gtest/gtest.h>

namespace {

// The imaging library starts once for the whole test program, as the window's main does for the program.
class ImagingEnvironment : public ::testing::Environment {
public:
    explicit ImagingEnvironment(const char* programPath) : m_programPath(programPath) {}
    void SetUp() override { ASSERT_TRUE(vorla::initImaging(m_programPath)); }
    void TearDown() override { vorla::shutdownImaging(); }

private:
    const char* m_programPath;
};

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ImagingEnvironment(argv[0]));
    return RUN_ALL_TESTS();
}
