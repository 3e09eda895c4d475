// Opening a link from an address: every kind gives the link exactly when it
// answers ZQ_OK, and otherwise the library's result code and a reason that
// names what failed.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "link_address.h"
#include "net_io.h"
#include "open_link.h"
#include "temp_dir.h"

namespace {

// Opens links through links::openLink with a TCP or a serial address and checks the three things
// it returns together: result code, link and error text. Success is tried against a real listener
// on loopback; the failures run from one table, in which each case states its code and the part of
// the address that the error must contain. The two address builders fill in only the fields their
// kind uses.
calls::LinkAddress tcpAddress(const std::string& host, uint16_t port) {
    calls::LinkAddress address;
    address.kind = calls::LinkKind::Tcp;
    address.host = host;
    address.port = port;
    return address;
}

calls::LinkAddress serialAddress(const std::string& path) {
    calls::LinkAddress address;
    address.kind = calls::LinkKind::Serial;
    address.path = path;
    address.baud = calls::kDefaultBaud;
    return address;
}

TEST(OpenLink, ATcpAddressThatTakesTheConnectionGivesTheLink) {
    std::string error;
    uint16_t port = 0;
    const links::Handle listener = links::listenTcp("127.0.0.1", 0, port, error);
    ASSERT_NE(listener, links::kNoHandle) << error;
    // Nobody accepts here: TCP completes the connection in the listener's queue, which is enough
    // for the open to succeed.
    const links::Opened<proto::Link> opened = links::openLink(tcpAddress("127.0.0.1", port), 2000);
    links::closeHandle(listener);
    EXPECT_EQ(opened.result, ZQ_OK);
    EXPECT_NE(opened.link, nullptr);
    EXPECT_EQ(opened.error, "");
}

TEST(OpenLink, AnAddressThatCannotBeOpenedGivesItsResultAndWhy) {
    fixture::TempDir work("open_link");
    ASSERT_TRUE(work.valid());
    const std::string plainFile = work.unixFile("not-a-line");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a case opens it.
    std::ofstream(plainFile) << "text";
    const struct {
        const char* what;
        calls::LinkAddress address;
        long result;
        std::string named;  // what of the address the reason names
    } cases[] = {
        {"nothing listens", tcpAddress("127.0.0.1", 1), ZQ_ERR_LINK, "127.0.0.1:1"},
        {"a host that never resolves", tcpAddress("nowhere.invalid", 7420), ZQ_ERR_RESOLVE,
         "nowhere.invalid"},
        {"no such line", serialAddress(work.unixFile("missing")), ZQ_ERR_LINK,
         work.unixFile("missing")},
        {"a file that is no serial device", serialAddress(plainFile), ZQ_ERR_LINK, plainFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const links::Opened<proto::Link> opened = links::openLink(c.address, 2000);
        EXPECT_EQ(opened.result, c.result);
        EXPECT_EQ(opened.link, nullptr);
        // Only the address is searched for, so the rest of the message can be reworded without
        // breaking the test.
        EXPECT_NE(opened.error.find(c.named), std::string::npos) << opened.error;
    }
}

}  // namespace
