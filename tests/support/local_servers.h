#pragma once

#include "fault_server.h"
#include "test_server.h"
#include "test_transport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorla::test {

// A test fixture with an HTTP, an HTTPS and a fault server, started before each test and stopped after it.
// transport() sends every http address to `http` and every https address to `https` whatever its host name, except
// the host names given, whose plain http addresses go to `faults`.
// Usage:
//   class MyJobTest : public vorla::test::LocalServers {};
//   TEST_F(MyJobTest, ...) { https.serveBytes("/item.htm", page, "text/html"); run(transport(), ...); }
class LocalServers : public ::testing::Test {
protected:
    TransportTemplate transport(const std::vector<std::string>& faultHosts = {}) const {
        if (faultHosts.empty()) {
            return mergeTransports({http.transport(), https.transport()});
        }
        return mergeTransports({faults.transport(faultHosts), http.transport(), https.transport()});
    }

    TestServer http{TestServer::Scheme::Http};
    TestServer https{TestServer::Scheme::Https};
    FaultServer faults;
};

} // namespace vorla::test
