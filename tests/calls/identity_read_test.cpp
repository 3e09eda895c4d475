// ClientSession::readPackageIdentity against a real termsim: one request
// names the package the terminal holds (the empty one when it holds none),
// and what it names tells exactly what a write would send; a terminal from
// before it states none and refuses it as a bad request; it is refused as a
// package read is, and on a terminal that holds a key only a connection
// that proved the key gets it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "client_session.h"
#include "messages.h"
#include "package_identity.h"
#include "slot_packages.h"
#include "termsim_session.h"
#include "test_fixtures.h"
#include "wave_package.h"
#include "write_offer.h"

namespace {

using proto::PackageIdentity;
using termsim::LinkKind;

Block samples(size_t length, uint8_t seed) {
    Block block(length);
    for (size_t i = 0; i < length; ++i) block[i] = static_cast<uint8_t>(i * 5 + seed * 29);
    return block;
}

const Slots kPrompts = {samples(2000, 1), {}, samples(3000, 3),
                        samples(900, 4),  {}, samples(400, 6)};

Slots with(Slots slots, int slot, Block block) {
    slots[slot] = std::move(block);
    return slots;
}

PackageIdentity identityOf(const std::vector<uint8_t>& package) {
    PackageIdentity identity;
    EXPECT_TRUE(proto::identityOf(package.data(), package.size(), identity));
    return identity;
}

class IdentityRead : public TermsimSession {
protected:
    long readIdentity(PackageIdentity& identity, uint16_t* status = nullptr) {
        return session_->readPackageIdentity(identity, status, kTimeoutMs);
    }

    std::vector<uint8_t> record() {
        std::vector<uint8_t> bytes(proto::kDeviceRecordSize);
        EXPECT_EQ(
            session_->readData(proto::kDataDeviceInfo, bytes.data(),
                               static_cast<uint32_t>(bytes.size()), nullptr, nullptr, kTimeoutMs),
            ZQ_OK);
        return bytes;
    }

    // Stages `package` with an offer, without committing it.
    void stage(const std::vector<uint8_t>& package) {
        ASSERT_EQ(session_->writeData(proto::kDataWavePackage, package.data(),
                                      static_cast<uint32_t>(package.size()),
                                      proto::client::kAutoBlockSize, nullptr, kTimeoutMs, nullptr),
                  ZQ_OK)
            << requests();
    }

    void commit(const std::vector<uint8_t>& package) {
        stage(package);
        ASSERT_EQ(session_->command(proto::kCommandWriteEnd, 0, nullptr, kTimeoutMs), ZQ_OK);
    }
};

class IdentityReadOverLink : public IdentityRead, public ::testing::WithParamInterface<LinkKind> {};

// What the identity predicts a write holds is what the terminal, asked by
// the write's offer, then holds: the bytes its log counts as held.
TEST_P(IdentityReadOverLink, NamesTheHeldPackageAndWhatAWriteOfAnotherWouldHold) {
    start({}, GetParam());
    EXPECT_TRUE(proto::statesIdentityRead(record()));
    PackageIdentity held;
    uint16_t status = 0xFFFF;
    ASSERT_EQ(readIdentity(held, &status), ZQ_OK);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(held, proto::emptyPackageIdentity());
    EXPECT_TRUE(proto::holdsNoPrompt(held));

    const std::vector<uint8_t> committed = packageOf(kPrompts);
    commit(committed);
    ASSERT_EQ(readIdentity(held), ZQ_OK);
    EXPECT_EQ(held, identityOf(committed));
    EXPECT_FALSE(proto::holdsNoPrompt(held));
    EXPECT_NE(requests().find("\"op\":\"identity\",\"kind\":25,\"bytes\":" +
                              std::to_string(committed.size()) + ",\"status\":\"ok\""),
              std::string::npos)
        << requests();

    const Slots written[] = {
        kPrompts,
        with(kPrompts, 2, samples(3000, 33)),
        with(kPrompts, 1, samples(700, 2)),
        with(kPrompts, 5, {}),
        with(kPrompts, 0, samples(2100, 1)),
    };
    for (const Slots& slots : written) {
        const std::vector<uint8_t> package = packageOf(slots);
        const PackageIdentity wanted = identityOf(package);
        const uint8_t parts = proto::heldParts(held, wanted);
        const uint32_t heldBytes =
            static_cast<uint32_t>(package.size()) - proto::streamLength(wanted.header, parts);
        stage(package);
        const std::string line =
            "\"op\":\"write\",\"kind\":25,\"bytes\":" + std::to_string(package.size()) +
            ",\"status\":\"ok\"" +
            (heldBytes != 0 ? ",\"held\":" + std::to_string(heldBytes) : "") + "}";
        EXPECT_EQ(countOf(requests(), line), 1u) << line << "\n" << requests();
    }
    // Only the first holds it all: the same package.
    EXPECT_EQ(proto::heldParts(held, identityOf(committed)), proto::kHeldHeader | 0x2D);
}

INSTANTIATE_TEST_SUITE_P(Links, IdentityReadOverLink,
                         ::testing::Values(LinkKind::Tcp, LinkKind::Serial),
                         [](const ::testing::TestParamInfo<LinkKind>& info) {
                             return std::string(termsim::linkKindName(info.param));
                         });

// An older terminal states no identity read, takes the request for a
// malformed read, and still sends its package back whole.
TEST_F(IdentityRead, ATerminalFromBeforeItStatesNoneAndRefusesItAsABadRequest) {
    for (const char* older : {"--old-terminal", "--no-identity-read"}) {
        SCOPED_TRACE(older);
        startOnEmptyStore({older});
        EXPECT_FALSE(proto::statesIdentityRead(record()));
        PackageIdentity identity;
        uint16_t status = 0;
        EXPECT_EQ(readIdentity(identity, &status), ZQ_ERR_REFUSED);
        EXPECT_EQ(status, static_cast<uint16_t>(proto::Status::BadRequest));
        std::vector<uint8_t> whole(proto::wavepkg::kMaxPackage);
        uint32_t length = 0;
        EXPECT_EQ(session_->readPackage(whole.data(), static_cast<uint32_t>(whole.size()), 1024,
                                        &length, nullptr, kTimeoutMs),
                  ZQ_OK);
        EXPECT_EQ(length, proto::wavepkg::kHeaderSize);
        EXPECT_NE(requests().find("\"op\":\"read\",\"status\":\"bad-request\""), std::string::npos)
            << requests();
    }
}

TEST_F(IdentityRead, IsRefusedAsAReadOfThePackageIs) {
    start({"--refuse", "read:25@2"});
    PackageIdentity identity;
    uint16_t status = 0;
    EXPECT_EQ(readIdentity(identity, &status), ZQ_OK);
    EXPECT_EQ(readIdentity(identity, &status), ZQ_ERR_REFUSED) << "the second read of kind 25";
    EXPECT_EQ(status, static_cast<uint16_t>(proto::Status::Refused));
    EXPECT_EQ(readIdentity(identity, &status), ZQ_OK);
}

TEST_F(IdentityRead, ATerminalThatHoldsAKeyNamesItsPackageOnlyToAProvenConnection) {
    fixture::TempDir keyDir("identity-key");
    ASSERT_TRUE(keyDir.valid());
    const std::string keyFile = keyDir.unixFile("site.key");
    std::ofstream(keyFile) << "cedar-window-7\n";
    ASSERT_EQ(::chmod(keyFile.c_str(), 0600), 0);
    startOnEmptyStore({"--key-file", keyFile, "--key-iterations", "10000"});
    PackageIdentity identity;
    uint16_t status = 0;
    EXPECT_EQ(readIdentity(identity, &status), ZQ_ERR_KEY_NEEDED);
    EXPECT_EQ(status, static_cast<uint16_t>(proto::Status::KeyNeeded));
    reconnect();
    session_->setPassphrase("cedar-window-7");
    ASSERT_EQ(session_->start(kTimeoutMs), ZQ_OK);
    EXPECT_EQ(readIdentity(identity), ZQ_OK);
    EXPECT_EQ(identity, proto::emptyPackageIdentity());
}

}  // namespace
