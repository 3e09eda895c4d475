/*
 * Sets up what the tests run against: a synthetic wave package, and a termsim process reached over
 * TCP or over two linked ptys. TerminalUnderTest::start() launches the process on the terminal's
 * end of the chosen link, and connect() then opens the client's end, so it needs a start that
 * succeeded. A failure comes back as a null pointer.
 */
#include "test_fixtures.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "serial_port.h"
#include "tcp_link.h"
#include "wave_package.h"

namespace termsim {
namespace {

constexpr unsigned kStartTimeoutMs = 5000;

bool exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

}  // namespace

std::vector<uint8_t> makePackage(const std::array<uint16_t, 6>& lengths, uint32_t seed) {
    wavepkg::Header header;
    for (int k = 0; k < wavepkg::kSlotCount; ++k) {
        header.present[k] = lengths[k] > 0 ? 1 : 0;
        header.length[k] = lengths[k];
    }
    std::vector<uint8_t> package(wavepkg::kHeaderSize + wavepkg::dataTotal(header));
    wavepkg::encodeHeader(header, package.data());
    // The multiplier is odd, so different seeds give different starting states modulo 2^32; seed 0
    // starts at 1. Equal arguments therefore rebuild the same package.
    uint32_t state = seed * 2654435761u + 1;
    for (size_t i = wavepkg::kHeaderSize; i < package.size(); ++i) {
        // The sample byte is taken from bits 16 to 23 because the low bits of such a generator
        // repeat quickly: bit 0 merely alternates.
        state = state * 1103515245u + 12345u;
        package[i] = static_cast<uint8_t>(state >> 16);
    }
    return package;
}

std::unique_ptr<PtyPair> PtyPair::open(const std::string& directory, std::string& error) {
    std::unique_ptr<PtyPair> pair(new PtyPair());
    pair->directory_ = directory;
    const std::string a = "pty,raw,echo=0,link=" + pair->clientEnd();
    const std::string b = "pty,raw,echo=0,link=" + pair->terminalEnd();
    pair->pid_ = fork();
    if (pair->pid_ == 0) {
        execlp("socat", "socat", a.c_str(), b.c_str(), static_cast<char*>(nullptr));
        // Reached only when socat could not be started. _exit leaves the exit handlers and stdio
        // buffers copied from the parent alone.
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Both links must exist before either end is opened. On a timeout the pair goes out of scope
    // and its destructor stops the child.
    while (std::chrono::steady_clock::now() < deadline) {
        if (exists(pair->clientEnd()) && exists(pair->terminalEnd())) return pair;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    error = "socat made no pty pair in time";
    return nullptr;
}

PtyPair::~PtyPair() {
    // A failed fork leaves -1 in pid_, which names no child to stop.
    if (pid_ > 0) stopChild(pid_, 2000);
}

const char* linkKindName(LinkKind kind) { return kind == LinkKind::Tcp ? "Tcp" : "Serial"; }

std::unique_ptr<TerminalUnderTest> TerminalUnderTest::start(LinkKind kind, const std::string& work,
                                                            const std::vector<std::string>& extra,
                                                            std::string& error) {
    std::unique_ptr<TerminalUnderTest> terminal(new TerminalUnderTest());
    terminal->kind_ = kind;
    terminal->work_ = work;
    std::vector<std::string> arguments = {"--store", work + "/store"};
    if (kind == LinkKind::Tcp) {
        // Port 0 lets the system pick a free port; connect() asks the process which one it got.
        arguments.insert(arguments.end(), {"--listen", "127.0.0.1:0"});
    } else {
        // The pty pair comes first, since the process is given the path of its terminal end.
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

}  // namespace termsim
