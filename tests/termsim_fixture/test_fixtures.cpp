#include "test_fixtures.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "serial_port.h"
#include "request_summary.h"
#include "tcp_link.h"

namespace termsim {
namespace {

constexpr unsigned kStartTimeoutMs = 5000;

bool exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

}  // namespace

std::unique_ptr<PtyPair> PtyPair::open(const std::string& directory, std::string& error) {
    std::unique_ptr<PtyPair> pair(new PtyPair());
    pair->directory_ = directory;
    const std::string a = "pty,raw,echo=0,link=" + pair->clientEnd();
    const std::string b = "pty,raw,echo=0,link=" + pair->terminalEnd();
    pair->pid_ = fork();
    if (pair->pid_ == 0) {
        execlp("socat", "socat", a.c_str(), b.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        if (exists(pair->clientEnd()) && exists(pair->terminalEnd())) return pair;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    error = "socat made no pty pair in time";
    return nullptr;
}

PtyPair::~PtyPair() {
    if (pid_ > 0) stopChild(pid_, 2000);
}

std::unique_ptr<TerminalUnderTest> TerminalUnderTest::start(LinkKind kind, const std::string& work,
                                                            const std::vector<std::string>& extra,
                                                            std::string& error) {
    std::unique_ptr<TerminalUnderTest> terminal(new TerminalUnderTest());
    terminal->kind_ = kind;
    terminal->work_ = work;
    std::vector<std::string> arguments = {"--store", work + "/store"};
    if (kind == LinkKind::Tcp) {
        arguments.insert(arguments.end(), {"--listen", "127.0.0.1:0"});
    } else {
        terminal->pty_ = PtyPair::open(work, error);
        if (!terminal->pty_) return nullptr;
        arguments.insert(arguments.end(), {"--serial", terminal->pty_->terminalEnd(), "--baud",
                                           std::to_string(kTestBaud)});
    }
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    terminal->process_ = TermsimProcess::start(arguments, work, kStartTimeoutMs, error);
    if (!terminal->process_) return nullptr;
    return terminal;
}

std::unique_ptr<proto::Link> TerminalUnderTest::connect(std::string& error) const {
    if (kind_ == LinkKind::Tcp) {
        std::unique_ptr<proto::Link> link = TcpLink::connect("127.0.0.1", process_->port(), 2000);
        if (!link) error = "cannot connect to termsim";
        return link;
    }
    return SerialLink::open(pty_->clientEnd(), kTestBaud, error);
}

std::string TerminalUnderTest::address() const {
    if (kind_ == LinkKind::Tcp) return "127.0.0.1:" + std::to_string(process_->port());
    return pty_->clientEnd() + "@" + std::to_string(kTestBaud);
}

std::vector<std::string> TerminalUnderTest::requestSummaries() const {
    return fixture::summariseRequests(readWholeFile(storePath("requests.jsonl")));
}

}  // namespace termsim
