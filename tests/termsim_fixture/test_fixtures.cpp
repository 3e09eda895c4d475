#include "test_fixtures.h"

#include "open_link.h"
#include "request_summary.h"

namespace termsim {
namespace {

constexpr unsigned kStartTimeoutMs = 5000;
constexpr unsigned kConnectTimeoutMs = 2000;

}  // namespace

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
        // The pair must exist first, since termsim takes its terminal end as an argument.
        terminal->line_ = std::make_unique<fixture::SerialPair>(error);
        if (!terminal->line_->valid()) return nullptr;
        arguments.insert(arguments.end(), {"--serial", terminal->line_->terminalEnd(), "--baud",
                                           std::to_string(kTestBaud)});
    }
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    // process_ is declared after line_ and so destroyed before it: termsim is stopped while its
    // serial line is still held.
    terminal->process_ = TermsimProcess::startIn(work, arguments, error, kStartTimeoutMs);
    if (!terminal->process_) return nullptr;
    return terminal;
}

std::unique_ptr<proto::Link> TerminalUnderTest::connect(std::string& error) const {
    calls::LinkAddress address;
    address.kind = kind_;
    if (kind_ == LinkKind::Tcp) {
        address.host = "127.0.0.1";
        address.port = process_->port();
    } else {
        address.path = line_->clientEnd();
        address.baud = kTestBaud;
    }
    links::Opened<proto::Link> opened = links::openLink(address, kConnectTimeoutMs);
    error = opened.error;
    return std::move(opened.link);
}

std::string TerminalUnderTest::address() const {
    if (kind_ == LinkKind::Tcp) return "127.0.0.1:" + std::to_string(process_->port());
    return line_->clientEnd() + "@" + std::to_string(kTestBaud);
}

// Reads the log at each call, so the result covers the requests logged so far.
std::vector<std::string> TerminalUnderTest::requestSummaries() const {
    return fixture::summariseRequests(readWholeFile(storePath("requests.jsonl")));
}

}  // namespace termsim
