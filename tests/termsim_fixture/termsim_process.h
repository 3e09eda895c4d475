// termsim, the simulated terminal, run from a Windows test under Wine.
//
// TermsimProcess::start runs the native termsim (the CMake cache variable
// TAVROLIN_TERMSIM names it) as
//     termsim --listen 127.0.0.1:0 --ready-file F --store DIR <extra arguments>
// in a fresh directory of its own under /tmp, waits until termsim has written
// its ready file (or has exited), and reads the port it listens on. The object
// stops termsim by its pid when it goes (or at stop()) and removes the
// directory.
//
//     std::string error;
//     auto sim = termsim_fixture::TermsimProcess::start({"--refuse", "command:29"}, error);
//     ASSERT_TRUE(sim) << error;
//     termsim_fixture::writeTcpSettings("MyTest.ini", sim->port());   // comm_settings.h
//     ... drive the library or the program ...
//     std::string package = sim->readStoreFile("package.bin");
//     std::vector<std::string> requests = sim->requestLines();
//
// The store holds package.bin (the committed package), slotN.raw / slotN.wav
// and requests.jsonl (one JSON object per request: "op", "kind", "code", "arg",
// "bytes", "status"). For a serial terminal pass "--serial PATH --baud N"
// (see serial_pair.h); port() is then 0.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace termsim_fixture {

constexpr unsigned kTermsimStartTimeoutMs = 10000;
constexpr unsigned kTermsimStopTimeoutMs = 5000;

class TermsimProcess {
public:
    // Null, with the reason in `error`, when termsim could not be started,
    // exited (termsim's own message is in `error` then) or was not ready in time.
    static std::unique_ptr<TermsimProcess> start(const std::vector<std::string>& extraArguments,
                                                 std::string& error,
                                                 unsigned timeoutMs = kTermsimStartTimeoutMs);
    // Another terminal program with termsim's conventions (--ready-file,
    // stopped by SIGTERM), e.g. a test peer: `unixProgram --ready-file F
    // <arguments>`. It has no store.
    static std::unique_ptr<TermsimProcess> startPeer(const std::string& unixProgram,
                                                     const std::vector<std::string>& arguments,
                                                     std::string& error,
                                                     unsigned timeoutMs = kTermsimStartTimeoutMs);
    ~TermsimProcess();
    TermsimProcess(const TermsimProcess&) = delete;
    TermsimProcess& operator=(const TermsimProcess&) = delete;

    uint16_t port() const { return port_; }

    // The store directory, as termsim (Unix) and the Windows side name it.
    std::string storeUnixPath() const { return dir_.unixFile("store"); }
    std::string storeWindowsPath() const { return dir_.windowsFile("store"); }
    std::string storeWindowsFile(const std::string& name) const {
        return storeWindowsPath() + "\\" + name;
    }

    // A store file's bytes; empty when it does not exist.
    std::string readStoreFile(const std::string& name) const;

    // requests.jsonl, one request per element.
    std::vector<std::string> requestLines() const;

    // What termsim printed (standard output and error together).
    std::string output() const;

    // Sends SIGTERM and waits for termsim to end, SIGKILL after `timeoutMs`.
    // True when it ended on SIGTERM. The store stays until the object goes.
    bool stop(unsigned timeoutMs = kTermsimStopTimeoutMs);

private:
    TermsimProcess() : dir_("termsim") {}
    bool launch(const std::string& command, unsigned timeoutMs, std::string& error);
    bool signal(const char* name);
    bool hasExited() const;

    TempDir dir_;
    uint16_t port_ = 0;
    long pid_ = 0;
    bool running_ = false;
};

}  // namespace termsim_fixture
