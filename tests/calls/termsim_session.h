// A client session on a real termsim process, for the session tests: start
// (or restart on the same store) the terminal over a link kind, connect, and
// read back what the terminal stored and logged.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client_session.h"
#include "test_fixtures.h"

// How often `part` occurs in `text`, such as a status in the request log.
inline size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

class TermsimSession : public ::testing::Test {
protected:
    static constexpr unsigned kTimeoutMs = 3000;

    void TearDown() override {
        stop();
        if (!work_.empty()) std::filesystem::remove_all(work_);
    }

    // Starts termsim (again, keeping the store) and connects a new session.
    void start(const std::vector<std::string>& extra,
               termsim::LinkKind kind = termsim::LinkKind::Tcp) {
        stop();
        if (work_.empty()) work_ = termsim::makeTempDirectory("session-");
        ASSERT_FALSE(work_.empty());
        std::string error;
        terminal_ = termsim::TerminalUnderTest::start(kind, work_, extra, error);
        ASSERT_TRUE(terminal_) << error;
        reconnect();
    }

    // A new connection and session to the terminal that runs: it keeps what
    // it holds in memory, such as what a broken write received.
    void reconnect() {
        session_.reset();
        link_.reset();
        std::string error;
        link_ = terminal_->connect(error);
        ASSERT_TRUE(link_) << error;
        session_ = std::make_unique<proto::client::ClientSession>(*link_);
    }

    // Starts termsim on a store of its own, so that the terminal holds
    // nothing and every write sends the whole package.
    void startOnEmptyStore(const std::vector<std::string>& extra,
                           termsim::LinkKind kind = termsim::LinkKind::Tcp) {
        stop();
        if (!work_.empty()) std::filesystem::remove_all(work_);
        work_.clear();
        start(extra, kind);
    }

    std::string requests() const {
        return termsim::readWholeFile(terminal_->storePath("requests.jsonl"));
    }

    std::string work_;
    std::unique_ptr<termsim::TerminalUnderTest> terminal_;
    std::unique_ptr<proto::Link> link_;
    std::unique_ptr<proto::client::ClientSession> session_;

private:
    void stop() {
        session_.reset();
        link_.reset();
        terminal_.reset();
    }
};
