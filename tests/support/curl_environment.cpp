// Compiled into every test program that links vorla_test_support: starts the HTTP library before any test and
// stops it after the last, through the same functions as the program's main.
#include "http_library.h"

#include <gtest/gtest.h>

namespace {

class HttpEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(vorla::initHttp()); }
    void TearDown() override { vorla::shutdownHttp(); }
};

[[maybe_unused]] ::testing::Environment* const httpEnvironment =
    ::testing::AddGlobalTestEnvironment(new HttpEnvironment);

} // namespace
