// The client link's host lookup: names and dotted addresses as the library
// takes them, and a bounded wait on a resolver that does not answer.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <future>
#include <memory>
#include <string>

#include "host_lookup.h"

namespace {

uint32_t loopback() { return htonl(INADDR_LOOPBACK); }

TEST(HostLookup, FindsLocalNamesAndDottedAddressesAndNotReservedOnes) {
    struct Case {
        const char* host;
        bool found;
    };
    const Case cases[] = {
        {"localhost", true},
        {"127.0.0.1", true},
        {"nowhere.invalid", false},  // a top-level domain that never resolves
    };
    for (const Case& c : cases) {
        const links::Ipv4Addresses found = links::lookUpHost(c.host, 3000);
        EXPECT_EQ(!found.empty(), c.found) << c.host;
        if (c.found && !found.empty()) {
            EXPECT_EQ(found.front(), loopback()) << c.host;
        }
    }
}

TEST(HostLookup, StopsWaitingForAResolverThatDoesNotAnswer) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Shared, so that it outlives this test however late the resolver ends.
    auto finished = std::make_shared<std::promise<void>>();
    std::future<void> resolverDone = finished->get_future();
    auto stuck = [released, finished](const std::string&) {
        released.wait();
        finished->set_value();
        return links::Ipv4Addresses{htonl(INADDR_LOOPBACK)};
    };
    EXPECT_TRUE(links::lookUpHost("slow.example", 100, stuck).empty());
    // The resolver answers late; nobody waits for it any more.
    release.set_value();
    resolverDone.wait();
}

}  // namespace
