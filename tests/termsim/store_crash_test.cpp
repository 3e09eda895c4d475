// A commit killed at any of its file operations leaves, once termsim has
// started again, exactly the previous store or exactly the new one: the
// package, and slot files that match it byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client_session.h"
#include "commit_package.h"
#include "messages.h"
#include "scoped_environment.h"
#include "test_fixtures.h"
#include "wav_writer.h"
#include "wave_package.h"

namespace {

namespace fs = std::filesystem;

constexpr unsigned kTimeoutMs = 3000;
constexpr int kKilledBySigkill = 128 + 9;
// Far more than any commit takes; a loop that gets here never saw one finish.
constexpr unsigned kMostOperations = 100;

using StoreFiles = std::map<std::string, std::string>;

// The files a store holding `package` shows (an empty package: nothing
// committed), requests.jsonl aside.
StoreFiles filesFor(const std::vector<uint8_t>& package) {
    StoreFiles files;
    if (package.empty()) return files;
    files["package.bin"] = std::string(package.begin(), package.end());
    const proto::wavepkg::Header header = proto::wavepkg::decodeHeader(package.data());
    for (int slot = 0; slot < proto::wavepkg::kSlotCount; ++slot) {
        if (!header.present[slot]) continue;
        const uint8_t* block = package.data() + proto::wavepkg::blockOffset(header, slot);
        const std::vector<uint8_t> wav =
            wavfile::makeWav(block, header.length[slot], wavfile::WavFormat());
        files["slot" + std::to_string(slot) + ".raw"] =
            std::string(block, block + header.length[slot]);
        files["slot" + std::to_string(slot) + ".wav"] = std::string(wav.begin(), wav.end());
    }
    return files;
}

// What the store folder holds, requests.jsonl aside; anything but a regular
// file shows as a marker.
StoreFiles filesIn(const std::string& store) {
    StoreFiles files;
    for (const fs::directory_entry& entry : fs::directory_iterator(store)) {
        const std::string name = entry.path().filename().string();
        if (name == "requests.jsonl") continue;
        files[name] = entry.is_regular_file() && !entry.is_symlink()
                          ? termsim::readWholeFile(entry.path().string())
                          : "<not a regular file>";
    }
    return files;
}

std::string names(const StoreFiles& files) {
    std::string out;
    for (const auto& file : files)
        out += file.first + "(" + std::to_string(file.second.size()) + ") ";
    return out.empty() ? "nothing" : out;
}

struct CrashCase {
    const char* name;
    std::vector<uint8_t> before;  // empty: a store that never committed
    std::vector<uint8_t> after;
};

class StoreCrash : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        work_ = termsim::makeTempDirectory("store-crash-");
        ASSERT_FALSE(work_.empty());
    }
    void TearDown() override { fs::remove_all(work_); }

    std::string store() const { return work_ + "/store"; }

    std::unique_ptr<termsim::TerminalUnderTest> start() {
        std::string error;
        auto terminal = termsim::TerminalUnderTest::start(termsim::LinkKind::Tcp, work_, {}, error);
        EXPECT_TRUE(terminal) << error;
        return terminal;
    }

    long commit(termsim::TerminalUnderTest& terminal, const std::vector<uint8_t>& package) {
        return termsim::commitPackage(terminal, package, kTimeoutMs);
    }

    // The store as `package` left it, made by termsim itself.
    void makeStore(const std::vector<uint8_t>& package, const std::string& where) {
        fs::remove_all(store());
        if (!package.empty()) {
            auto terminal = start();
            ASSERT_TRUE(terminal);
            ASSERT_EQ(commit(*terminal, package), ZQ_OK);
            ASSERT_EQ(terminal->process().stop(), 0);
        } else {
            fs::create_directory(store());
        }
        fs::remove_all(where);
        fs::copy(store(), where, fs::copy_options::recursive);
    }

    // Starts termsim on the store as it is and checks that it holds, and
    // plays from, exactly one of the two packages. True for `after`.
    bool restartAndCheck(const CrashCase& c, unsigned operation) {
        auto terminal = start();
        if (!terminal) return false;
        const StoreFiles files = filesIn(store());
        const bool isAfter = files == filesFor(c.after);
        EXPECT_TRUE(isAfter || files == filesFor(c.before))
            << "killed before file operation " << operation << ", the store holds " << names(files)
            << "\nbefore: " << names(filesFor(c.before)) << "\nafter: " << names(filesFor(c.after));
        std::string error;
        std::unique_ptr<proto::Link> link = terminal->connect(error);
        EXPECT_TRUE(link) << error;
        if (link) {
            proto::client::ClientSession session(*link);
            const bool holdsPackage = isAfter || !c.before.empty();
            EXPECT_EQ(session.command(proto::kCommandPlayWave, 0, nullptr, kTimeoutMs),
                      holdsPackage ? ZQ_OK : ZQ_ERR_REFUSED)
                << "operation " << operation;
        }
        link.reset();
        EXPECT_EQ(terminal->process().stop(), 0);
        return isAfter;
    }

    std::string work_;
};

const CrashCase& crashCase(const std::string& name) {
    static const CrashCase cases[] = {
        {"EmptyStore", {}, termsim::makePackage({300, 0, 500, 700, 0, 90}, 1)},
        {"FullStore", termsim::makePackage({400, 410, 420, 430, 440, 450}, 2),
         termsim::makePackage({0, 600, 0, 0, 800, 0}, 3)},
    };
    for (const CrashCase& c : cases) {
        if (name == c.name) return c;
    }
    return cases[0];
}

TEST_P(StoreCrash, AKillAtAnyFileOperationOfACommitLeavesTheOldOrTheNewStore) {
    const CrashCase& c = crashCase(GetParam());
    const std::string pristine = work_ + "/pristine";
    ASSERT_NO_FATAL_FAILURE(makeStore(c.before, pristine));
    bool killedBefore = false;
    bool committed = false;
    unsigned operation = 1;
    for (; operation < kMostOperations; ++operation) {
        fs::remove_all(store());
        fs::copy(pristine, store(), fs::copy_options::recursive);
        int status = 0;
        long result = 0;
        {
            const ScopedEnvironment kill("TERMSIM_KILL_AT_FILE_OP", std::to_string(operation));
            auto terminal = start();
            ASSERT_TRUE(terminal);
            result = commit(*terminal, c.after);
            status = terminal->process().stop();
        }
        if (status == 0) {  // the commit ended before this operation
            EXPECT_EQ(result, ZQ_OK);
            EXPECT_EQ(filesIn(store()), filesFor(c.after)) << names(filesIn(store()));
            break;
        }
        EXPECT_EQ(status, kKilledBySigkill) << "operation " << operation;
        EXPECT_NE(result, ZQ_OK) << "operation " << operation;
        const bool isAfter = restartAndCheck(c, operation);
        // One commit point: before it every kill keeps the old store, after
        // it every kill gives the new one.
        EXPECT_FALSE(committed && !isAfter) << "operation " << operation;
        killedBefore = killedBefore || !isAfter;
        committed = committed || isAfter;
        if (HasFailure()) return;
    }
    EXPECT_LT(operation, kMostOperations) << "the commit never finished";
    EXPECT_TRUE(killedBefore && committed) << "kills fell on both sides of the commit point";
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreCrash, ::testing::Values("EmptyStore", "FullStore"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

}  // namespace
