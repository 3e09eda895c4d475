// A serial line for tests: a socat pty pair, one end mapped to a Wine COM
// port, the other for termsim's --serial. The mapping is a symlink in the
// prefix's dosdevices, effective at once; both go when the object goes.
//
//     termsim_fixture::SerialPair line(error);
//     ASSERT_TRUE(line.valid()) << error;
//     auto sim = TermsimProcess::start({"--serial", line.terminalEnd(), "--baud", "115200"},
//     error); writeSerialSettings("MyTest.ini", line.comPort(), 115200);
#pragma once

#include <string>

#include "temp_dir.h"

namespace termsim_fixture {

constexpr unsigned kSerialPairTimeoutMs = 10000;

class SerialPair {
public:
    // Sets the pair up; valid() false and `error` set when it failed.
    explicit SerialPair(std::string& error, unsigned timeoutMs = kSerialPairTimeoutMs);
    ~SerialPair();
    SerialPair(const SerialPair&) = delete;
    SerialPair& operator=(const SerialPair&) = delete;

    bool valid() const { return comPort_ > 0; }
    // The COM port number the Windows side opens.
    int comPort() const { return comPort_; }
    // The pty path for termsim --serial.
    std::string terminalEnd() const { return dir_.unixFile("terminal"); }

private:
    bool startSocat(unsigned timeoutMs, std::string& error);
    bool mapComPort(std::string& error);

    TempDir dir_;
    long socatPid_ = 0;
    std::string dosDevice_;  // Unix path of the COM port's symlink
    int comPort_ = 0;
};

}  // namespace termsim_fixture
