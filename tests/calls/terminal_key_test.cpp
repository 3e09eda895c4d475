// A terminal that holds a key, over a real link to termsim: only a session
// that proves the key writes, commands or reads the package back; a wrong
// key, no key, a replayed session and a relay that changes the data on the
// way change nothing; wrong proofs are soon not taken at all; and the key
// never travels.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "client_session.h"
#include "byte_order.h"
#include "crc32.h"
#include "forged_prefix.h"
#include "frame.h"
#include "frame_pump.h"
#include "key_exchange.h"
#include "messages.h"
#include "slot_packages.h"
#include "termsim_session.h"
#include "test_fixtures.h"

namespace {

using namespace proto;
using namespace proto::client;

constexpr char kPassphrase[] = "lantern-orchard-42";
const Slots kSpeech = sixOf(speechLike, 3000);

class TerminalKey : public TermsimSession {
protected:
    // termsim on an empty store, holding the key of kPassphrase.
    void startKeyed(std::vector<std::string> extra = {}) {
        ASSERT_TRUE(keyDir_.valid());
        const std::string keyFile = keyDir_.unixFile("site.key");
        std::ofstream(keyFile) << kPassphrase << "\n";
        ASSERT_EQ(::chmod(keyFile.c_str(), 0600), 0);
        extra.insert(extra.end(), {"--key-file", keyFile});
        startOnEmptyStore(extra);
    }

    // A new connection whose session proves `passphrase` (none when empty).
    long connectWith(const std::string& passphrase) {
        reconnect();
        session_->setPassphrase(passphrase);
        return session_->start(kTimeoutMs);
    }

    long write(const std::vector<uint8_t>& package) {
        return session_->writeData(kDataWavePackage, package.data(),
                                   static_cast<uint32_t>(package.size()), kAutoBlockSize, nullptr,
                                   kTimeoutMs, nullptr);
    }

    long command(uint32_t code, uint32_t argument = 0) {
        return session_->command(code, argument, nullptr, kTimeoutMs);
    }

    std::string committed() const {
        return termsim::readWholeFile(terminal_->storePath("package.bin"));
    }

    fixture::TempDir keyDir_{"key"};

    uint8_t recordKeyFlags() {
        uint8_t record[kDeviceRecordSize] = {};
        uint32_t received = 0;
        EXPECT_EQ(session_->readData(kDataDeviceInfo, record, sizeof record, &received, nullptr,
                                     kTimeoutMs),
                  ZQ_OK);
        return record[kRecordKeyFlagsAt];
    }
};

std::string textOf(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

TEST_F(TerminalKey, OnlyASessionThatProvesTheKeyWritesCommandsAndReads) {
    startKeyed();
    const std::vector<uint8_t> package = packageOf(kSpeech);
    struct Case {
        const char* name;
        std::string passphrase;
        long opened;
        long written;
    };
    const Case cases[] = {
        {"no key", "", ZQ_OK, ZQ_ERR_KEY_NEEDED},
        {"a wrong key", "lantern-orchard-43", ZQ_ERR_KEY_REFUSED, ZQ_ERR_KEY_NEEDED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(connectWith(c.passphrase), c.opened);
        EXPECT_FALSE(session_->keyProven());
        EXPECT_EQ(recordKeyFlags(), kKeyRequired) << "the record stays readable";
        EXPECT_EQ(write(package), c.written);
        EXPECT_EQ(command(kCommandWriteEnd), ZQ_ERR_KEY_NEEDED);
        EXPECT_EQ(command(kCommandPlayWave), ZQ_ERR_KEY_NEEDED);
        EXPECT_EQ(command(kCommandLinkState, 0), ZQ_ERR_KEY_NEEDED);
        std::vector<uint8_t> back(proto::wavepkg::kMaxPackage);
        uint32_t length = 0;
        EXPECT_EQ(session_->readPackage(back.data(), static_cast<uint32_t>(back.size()), 1024,
                                        &length, nullptr, kTimeoutMs),
                  ZQ_ERR_KEY_NEEDED);
    }
    EXPECT_EQ(requests().find("\"op\":\"write\",\"kind\":25,\"bytes\":0,\"status\":\"ok\""),
              std::string::npos);
    EXPECT_EQ(countOf(requests(), "\"status\":\"key-needed\""), 10u)
        << "refused before any data" << requests();

    ASSERT_EQ(connectWith(kPassphrase), ZQ_OK);
    EXPECT_TRUE(session_->keyProven());
    EXPECT_EQ(recordKeyFlags(), kKeyRequired | kKeyProven);
    EXPECT_EQ(command(kCommandLinkState, 0), ZQ_OK);
    ASSERT_EQ(write(package), ZQ_OK) << requests();
    ASSERT_EQ(command(kCommandWriteEnd), ZQ_OK) << requests();
    EXPECT_EQ(committed(), textOf(package));
    EXPECT_EQ(command(kCommandPlayWave), ZQ_OK);
}

// A peer that recorded a whole session sends it again, frame by frame: the
// terminal's fresh challenge makes the recorded proof wrong, and nothing
// after it is taken, so the package of the recording does not come back.
TEST_F(TerminalKey, AReplayedSessionChangesNothing) {
    startKeyed();
    std::vector<std::vector<uint8_t>> recorded;
    const std::vector<uint8_t> first = packageOf(sixOf(speechLike, 2000));
    const std::vector<uint8_t> second = packageOf(kSpeech);
    reconnect();
    session_ = std::make_unique<ClientSession>(
        *link_, [&recorded](char direction, const uint8_t* frame, size_t length) {
            if (direction == '>') recorded.emplace_back(frame, frame + length);
        });
    session_->setPassphrase(kPassphrase);
    ASSERT_EQ(session_->start(kTimeoutMs), ZQ_OK);
    ASSERT_EQ(write(first), ZQ_OK);
    ASSERT_EQ(command(kCommandWriteEnd), ZQ_OK);
    ASSERT_GE(recorded.size(), 5u);
    ASSERT_EQ(connectWith(kPassphrase), ZQ_OK);
    ASSERT_EQ(write(second), ZQ_OK);
    ASSERT_EQ(command(kCommandWriteEnd), ZQ_OK);

    session_.reset();
    reconnect();
    FramePump pump(*link_, nullptr);
    std::vector<std::string> statuses;
    for (const std::vector<uint8_t>& frame : recorded) {
        ASSERT_TRUE(link_->writeAll(frame.data(), frame.size()));
        if (static_cast<FrameType>(frame[4]) == FrameType::WriteData) continue;
        Frame reply;
        ASSERT_EQ(pump.receive(reply, kTimeoutMs), PumpResult::Frame);
        statuses.push_back(statusName(getU16(reply.payload.data())));
    }
    EXPECT_EQ(statuses.front(), "ok") << "a fresh challenge";
    EXPECT_EQ(statuses[1], "key-refused") << "the recorded proof answers another challenge";
    for (size_t i = 2; i < statuses.size(); ++i) {
        EXPECT_TRUE(statuses[i] == "key-needed" || statuses[i] == "out-of-sequence") << statuses[i];
    }
    EXPECT_EQ(committed(), textOf(second));
}

// On the path after the handshake, a relay puts other audio in place of
// the package's, with the same length and CRC-32, into every data frame
// (their CRCs made anew): the signed write-end names the package's SHA-256,
// which the terminal holds what it staged against. Without a key, the
// same relay's package is committed: the key is what closes that door.
TEST_F(TerminalKey, APackageChangedOnTheWayIsNeverCommitted) {
    const std::vector<uint8_t> package = packageOf(kSpeech);
    const std::vector<uint8_t> forgedPackage =
        forged::silencedWithSameCrc(package, 200, package.size() - 8);
    ASSERT_EQ(crc32(forgedPackage.data(), forgedPackage.size()),
              crc32(package.data(), package.size()));
    struct Case {
        bool keyed;
        long committed;
        std::vector<uint8_t> holds;
    };
    const Case cases[] = {{true, ZQ_ERR_REFUSED, {}}, {false, ZQ_OK, forgedPackage}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyed ? "keyed" : "keyless");
        if (c.keyed) {
            startKeyed({"--old-terminal"});
        } else {
            startOnEmptyStore({"--old-terminal"});
        }
        session_.reset();
        forged::ForgingLink relay(*link_, forgedPackage);
        session_ = std::make_unique<ClientSession>(relay);
        session_->setPassphrase(c.keyed ? kPassphrase : "");
        ASSERT_EQ(session_->start(kTimeoutMs), ZQ_OK);
        ASSERT_EQ(write(package), ZQ_OK) << requests();
        EXPECT_EQ(command(kCommandWriteEnd), c.committed);
        EXPECT_EQ(committed(), textOf(c.holds));
        session_.reset();
    }
}

TEST_F(TerminalKey, AfterThreeWrongProofsNoneIsTakenForTheLockout) {
    startKeyed({"--key-lockout", "2"});
    for (int attempt = 1; attempt <= 3; ++attempt) {
        EXPECT_EQ(connectWith("guess-" + std::to_string(attempt)), ZQ_ERR_KEY_REFUSED) << attempt;
    }
    EXPECT_EQ(connectWith(kPassphrase), ZQ_ERR_KEY_LOCKED) << "not even the right one";
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    EXPECT_EQ(connectWith(kPassphrase), ZQ_OK);
    EXPECT_EQ(countOf(requests(), "\"op\":\"key\",\"status\":\"key-refused\""), 3u) << requests();
    EXPECT_EQ(countOf(requests(), "\"status\":\"key-locked\""), 1u);
}

// A library that holds a key writes to a terminal that holds none, and to
// one from before keys, which does not know the handshake's requests.
TEST_F(TerminalKey, AKeyIsNotNeededWhereTheTerminalHoldsNone) {
    const std::vector<uint8_t> package = packageOf(kSpeech);
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, std::vector<std::string>{"--old-terminal"}}) {
        startOnEmptyStore(options);
        ASSERT_EQ(connectWith(kPassphrase), ZQ_OK);
        EXPECT_FALSE(session_->keyProven());
        ASSERT_EQ(write(package), ZQ_OK);
        ASSERT_EQ(command(kCommandWriteEnd), ZQ_OK);
        EXPECT_EQ(committed(), textOf(package));
    }
}

// What travels, and what the terminal logs and prints, never holds the
// passphrase: only challenges, proofs and MACs.
TEST_F(TerminalKey, ThePassphraseNeverTravelsNorIsLogged) {
    startKeyed();
    std::string wire;
    reconnect();
    session_ =
        std::make_unique<ClientSession>(*link_, [&wire](char, const uint8_t* frame, size_t length) {
            wire.append(reinterpret_cast<const char*>(frame), length);
        });
    session_->setPassphrase(kPassphrase);
    ASSERT_EQ(session_->start(kTimeoutMs), ZQ_OK);
    ASSERT_EQ(write(packageOf(kSpeech)), ZQ_OK);
    ASSERT_EQ(command(kCommandWriteEnd), ZQ_OK);
    EXPECT_FALSE(wire.empty());
    for (const std::string& text : {wire, requests(), terminal_->process().output()}) {
        EXPECT_EQ(text.find(kPassphrase), std::string::npos);
        EXPECT_EQ(text.find("lantern"), std::string::npos);
    }
}

}  // namespace
