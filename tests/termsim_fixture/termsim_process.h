// termsim, the simulated terminal, run for a test: natively as a child
// process, from a Windows test under Wine through a Unix shell (see
// host_process.h). Either way it is started with --ready-file in a work
// directory, the test waits until termsim has written the port it listens on
// there (or has exited), and the object stops it by its pid when it goes.
//
//     std::string error;
//     auto sim = fixture::TermsimProcess::start({"--refuse", "command:29"}, error);
//     ASSERT_TRUE(sim) << error;
//     ... point a client at sim->port() ...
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

#include "host_process.h"
#include "temp_dir.h"

namespace fixture {

constexpr unsigned kTermsimStartTimeoutMs = 10000;
constexpr unsigned kTermsimStopTimeoutMs = 5000;

class TermsimProcess {
public:
    // termsim --listen 127.0.0.1:0 --store DIR/store <extraArguments> in a
    // fresh directory of its own, removed when the object goes. Null, with
    // the reason in `error`, when termsim could not be started, exited
    // (termsim's own message is in `error` then) or was not ready in time.
    static std::unique_ptr<TermsimProcess> start(const std::vector<std::string>& extraArguments,
                                                 std::string& error,
                                                 unsigned timeoutMs = kTermsimStartTimeoutMs);
    // termsim <arguments> with its ready file and output in `workDir` (a Unix
    // path), which the caller owns; the store is wherever --store puts it.
    static std::unique_ptr<TermsimProcess> startIn(const std::string& workDir,
                                                   const std::vector<std::string>& arguments,
                                                   std::string& error,
                                                   unsigned timeoutMs = kTermsimStartTimeoutMs);
    // Another terminal program with termsim's conventions (--ready-file,
    // stopped by SIGTERM), e.g. a test peer: `unixProgram --ready-file F
    // <arguments>` in a fresh directory of its own. It has no store.
    static std::unique_ptr<TermsimProcess> startPeer(const std::string& unixProgram,
                                                     const std::vector<std::string>& arguments,
                                                     std::string& error,
                                                     unsigned timeoutMs = kTermsimStartTimeoutMs);
    ~TermsimProcess();
    TermsimProcess(const TermsimProcess&) = delete;
    TermsimProcess& operator=(const TermsimProcess&) = delete;

    uint16_t port() const { return port_; }
    long pid() const { return process_ ? process_->pid() : -1; }

    // The store directory of start(), as termsim names it.
    std::string storeUnixPath() const { return unixDir_ + "/store"; }
    // A store file's bytes; empty when it does not exist.
    std::string readStoreFile(const std::string& name) const;
    // requests.jsonl, one request per element.
    std::vector<std::string> requestLines() const;

    // What termsim wrote to standard output and to standard error.
    std::string output() const;
    std::string errors() const;
    // Waits until standard output contains `text`.
    bool waitForOutput(const std::string& text, unsigned timeoutMs) const;

    // SIGTERM, then SIGKILL if it has not ended within `timeoutMs`. Its exit
    // status, or -1 when it had to be killed. Files stay until the object goes.
    int stop(unsigned timeoutMs = kTermsimStopTimeoutMs);
    // SIGKILL at once, as a crash would end it.
    void kill();

private:
    TermsimProcess() = default;
    // A process object with a fresh directory of its own; null and `error`
    // when none could be made.
    static std::unique_ptr<TermsimProcess> inOwnDir(const char* owner, std::string& error);
    // Runs `program <arguments> --ready-file DIR/ready` and waits until it is ready.
    static std::unique_ptr<TermsimProcess> launch(std::unique_ptr<TermsimProcess> process,
                                                  const std::string& program,
                                                  const std::vector<std::string>& arguments,
                                                  unsigned timeoutMs, std::string& error);
    std::string localFile(const std::string& name) const;

    std::unique_ptr<TempDir> ownDir_;
    std::string unixDir_;
    uint16_t port_ = 0;
    std::unique_ptr<HostProcess> process_;
};

// The Unix path of the termsim the tests run.
std::string termsimProgram();

}  // namespace fixture

namespace termsim_fixture {
using fixture::kTermsimStartTimeoutMs;
using fixture::kTermsimStopTimeoutMs;
using fixture::TermsimProcess;
}  // namespace termsim_fixture
