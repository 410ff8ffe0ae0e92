// Compiled into every test program that links vorla_test_support: initialises libcurl once before any test, as
// main does in the program.
#include "test_transport.h"

#include <gtest/gtest.h>

namespace {

class CurlEnvironment : public ::testing::Environment {
public:
    void SetUp() override { vorla::test::initialiseCurlOnce(); }
};

[[maybe_unused]] ::testing::Environment* const curlEnvironment =
    ::testing::AddGlobalTestEnvironment(new CurlEnvironment);

} // namespace
