// Ctrl-C on tavctl convert and check, run as the operator runs them: a
// process of its own, sent SIGINT while it works, also one started with
// SIGINT ignored, as a shell script starts a command in the background. It
// stops at once, leaves no prompt and no part file, gives no report, and
// exits 130, so that "convert ... && write ..." goes no further.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "command_folder.h"
#include "test_fixtures.h"
#include "wav_maker.h"

namespace {

namespace fs = std::filesystem;

struct Interrupted {
    int status = -1;  // the exit status; minus the signal that ended it
    std::string out;
    std::string err;
};

class TavctlCtrlC : public tavctltest::CommandFolderTest {
protected:
    TavctlCtrlC() : CommandFolderTest("tavctl-ctrl-c-") {}

    // Runs tavctl with `arguments`, sends it SIGINT once `working` says it
    // is at work, and waits for it to end.
    Interrupted interrupt(const std::vector<std::string>& arguments, bool startedIgnoringIt,
                          const std::function<bool(pid_t)>& working) {
        const pid_t child = fork();
        if (child == 0) {
            if (startedIgnoringIt) std::signal(SIGINT, SIG_IGN);
            const int out = ::open(path("out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = ::open(path("err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, 1);
            ::dup2(err, 2);
            std::vector<char*> argv = {const_cast<char*>("tavctl")};
            for (const std::string& argument : arguments) {
                argv.push_back(const_cast<char*>(argument.c_str()));
            }
            argv.push_back(nullptr);
            ::execv(TAVCTL_BINARY, argv.data());
            _exit(127);
        }
        Interrupted result;
        if (child < 0) return result;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!working(child) && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ::kill(child, SIGINT);
        int status = 0;
        if (::waitpid(child, &status, 0) != child) return result;
        result.status = WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
        result.out = fixture::readWholeFile(path("out.txt"));
        result.err = fixture::readWholeFile(path("err.txt"));
        return result;
    }

    // True once `pid` holds `file` open.
    static bool holdsOpen(pid_t pid, const std::string& file) {
        std::error_code failure;
        const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
        for (const auto& entry : fs::directory_iterator(folder, failure)) {
            if (fs::read_symlink(entry.path(), failure) == fs::path(file)) return true;
        }
        return false;
    }

    // Nothing in the work folder but what the test put there.
    void expectOnly(const std::vector<std::string>& names) {
        for (const auto& entry : fs::directory_iterator(work_)) {
            const std::string name = entry.path().filename().string();
            EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
        }
    }
};

// True when, among the files opened in the folder `watch` watches since it
// was last asked, is `name`.
bool opened(int watch, const std::string& name) {
    alignas(inotify_event) char events[4096];
    const ssize_t got = ::read(watch, events, sizeof events);
    for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        if (event->len > 0 && name == event->name) return true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
    return false;
}

// A recording of 4 GB of silence on no disk space: read whole, it takes
// tavctl many seconds, and --trim reads it whole.
std::string sparseRecording(const std::string& at) {
    wavmake::Format format;
    format.channels = 2;
    format.rate = 48000;
    const uint32_t dataBytes = 0xFFFF0000u;
    if (!wavmake::writeWav(at, format, 0, wavmake::silence())) return "";
    std::string header = fixture::readWholeFile(at);
    for (int i = 0; i < 4; ++i) {
        header[4 + i] = static_cast<char>((dataBytes + header.size() - 8) >> (8 * i));
        header[header.size() - 4 + i] = static_cast<char>(dataBytes >> (8 * i));
    }
    std::ofstream(at, std::ios::binary | std::ios::trunc) << header;
    std::error_code failure;
    fs::resize_file(at, header.size() + dataBytes, failure);
    return failure ? "" : at;
}

TEST_F(TavctlCtrlC, StopsAConversionAtOnceAndWritesNothing) {
    const std::string huge = sparseRecording(path("huge.wav"));
    ASSERT_FALSE(huge.empty());
    const std::string small = path("small.wav");
    ASSERT_TRUE(wavmake::writeWav(small, {}, 4410, wavmake::sine(440, 0.5, 44100)));
    // An earlier prompt of the name stays as it was.
    std::ofstream(path("prompt.wav")) << "earlier prompt";
    const struct {
        const char* name;
        std::vector<std::string> arguments;
    } cases[] = {
        {"one prompt", {"convert", "--trim", huge, path("prompt.wav")}},
        {"the six slots, the third one long",
         {"convert", "--slots", "--trim", small, small, huge, small, small, small, path("slots")}},
    };
    for (const auto& c : cases) {
        for (const bool ignoring : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (ignoring ? ", started ignoring SIGINT" : ""));
            const Interrupted run = interrupt(c.arguments, ignoring,
                                              [&huge](pid_t pid) { return holdsOpen(pid, huge); });
            EXPECT_EQ(run.status, 130) << run.err;
            EXPECT_EQ(run.err, "tavctl: convert: interrupted (Ctrl-C); no prompt was written\n");
            EXPECT_EQ(fixture::readWholeFile(path("prompt.wav")), "earlier prompt");
            std::error_code failure;
            EXPECT_TRUE(fs::is_empty(path("slots"), failure) || !fs::exists(path("slots")));
            expectOnly({"huge.wav", "small.wav", "prompt.wav", "slots", "out.txt", "err.txt"});
        }
    }
}

TEST_F(TavctlCtrlC, StopsACheckBetweenFilesAndGivesNoReport) {
    const std::string prompt = path("prompt.wav");
    wavmake::Format format;
    format.bits = 8;
    format.rate = 8000;
    ASSERT_TRUE(wavmake::writeWav(prompt, format, 8000, wavmake::sine(440, 0.5, 8000)));
    // The same prompt many times over: seconds of work, which the first
    // opening of the file shows begun.
    std::vector<std::string> arguments = {"check"};
    arguments.insert(arguments.end(), 3000, prompt);
    for (const bool ignoring : {false, true}) {
        SCOPED_TRACE(ignoring ? "started ignoring SIGINT" : "");
        const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, work_.c_str(), IN_OPEN), 0);
        const Interrupted run =
            interrupt(arguments, ignoring, [watch](pid_t) { return opened(watch, "prompt.wav"); });
        ::close(watch);
        EXPECT_EQ(run.status, 130) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.find("tavctl: check: interrupted (Ctrl-C) after "), 0u) << run.err;
        EXPECT_NE(run.err.find(" of 3000 files; no report\n"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("after 3000 of"), std::string::npos) << run.err;
    }
}

}  // namespace
