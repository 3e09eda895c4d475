// What the host tests and the benchmark share to drive termsim: packages to
// send and a terminal started on either link kind with a connected client
// link (a pty pair, serial_pair.h, stands in for a serial cable).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "link.h"
#include "link_kind.h"
#include "package_maker.h"
#include "runner.h"
#include "serial_pair.h"

namespace termsim {

using fixture::makePackage;

using fixture::LinkKind;
using fixture::linkKindName;

// termsim with its store in <work>/store, started on `kind` with `extra`
// options, and a client link to it.
class TerminalUnderTest {
public:
    static std::unique_ptr<TerminalUnderTest> start(LinkKind kind, const std::string& work,
                                                    const std::vector<std::string>& extra,
                                                    std::string& error);

    // A new client link (TCP: a new connection; serial: the port opened again).
    std::unique_ptr<proto::Link> connect(std::string& error) const;

    // The client's end as a link address: "127.0.0.1:PORT" or "PTY@BAUD".
    std::string address() const;

    // requests.jsonl, one request a line as "op kind/code [arg] [bytes] status",
    // e.g. "command 129 1 ok".
    std::vector<std::string> requestSummaries() const;

    TermsimProcess& process() { return *process_; }
    std::string storePath(const std::string& name) const { return work_ + "/store/" + name; }

private:
    TerminalUnderTest() = default;
    LinkKind kind_ = LinkKind::Tcp;
    std::string work_;
    std::unique_ptr<fixture::SerialPair> line_;
    std::unique_ptr<TermsimProcess> process_;
};

constexpr long kTestBaud = 115200;

}  // namespace termsim
