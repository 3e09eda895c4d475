// A serial line for tests: a socat pty pair, one end for the client, the
// other for termsim's --serial (or a test peer's). From a Windows test under
// Wine the client's end is mapped to a COM port: a symlink in the prefix's
// dosdevices, effective at once. All of it goes when the object goes.
//
//     fixture::SerialPair line(error);
//     ASSERT_TRUE(line.valid()) << error;
//     auto sim = TermsimProcess::start({"--serial", line.terminalEnd(), "--baud", "115200"},
//                                      error);
//     // host: SerialLink::open(line.clientEnd(), 115200).link
//     // Wine: writeSerialSettings("MyTest.ini", line.comPort(), 115200)
#pragma once

#include <memory>
#include <string>

#include "host_process.h"
#include "temp_dir.h"

namespace fixture {

constexpr unsigned kSerialPairTimeoutMs = 10000;

class SerialPair {
public:
    // Sets the pair up; valid() false and `error` set when it failed.
    explicit SerialPair(std::string& error, unsigned timeoutMs = kSerialPairTimeoutMs);
    ~SerialPair();
    SerialPair(const SerialPair&) = delete;
    SerialPair& operator=(const SerialPair&) = delete;

    bool valid() const { return valid_; }
    // The pty paths of the client's end and of the terminal's.
    std::string clientEnd() const { return dir_.unixFile("client"); }
    std::string terminalEnd() const { return dir_.unixFile("terminal"); }
    // The COM port that the Windows side opens; 0 on the host.
    int comPort() const { return comPort_; }

private:
    bool startSocat(std::string& error);
    // Waits until socat has made both ends; under Wine also maps the client's
    // end to a COM port.
    bool takeEnds(unsigned timeoutMs, std::string& error);
    void unmapClientEnd();

    TempDir dir_;
    std::unique_ptr<HostProcess> socat_;
    std::string dosDevice_;  // Unix path of the COM port's symlink
    int comPort_ = 0;
    bool valid_ = false;
};

}  // namespace fixture

namespace termsim_fixture {
using fixture::SerialPair;
}  // namespace termsim_fixture
