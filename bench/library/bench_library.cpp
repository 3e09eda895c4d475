// The library's side of the benchmark on real links: the write of a package
// and its commit through ZQViaDev.dll, as the program makes them, timed.
//
//   bench_library SETTINGS_FILE PACKAGE_FILE
//
// SETTINGS_FILE is the library's settings file (a full Windows path; section
// COMM names the link). Prints "ok write SECONDS commit SECONDS", or
// "failed at STEP: REASON" with exit status 1.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "ZQViaDev.h"

namespace {

// The time-outs the program's write sequence gives these two calls.
constexpr unsigned long kWriteTimeoutMs = 4000;
constexpr unsigned long kCommitTimeoutMs = 6000;
constexpr size_t kPackageHeader = 18;

int failed(const char* step, long result) {
    std::printf("failed at %s: %s\n", step, ZQ_ResultText(result));
    return 1;
}

int writeAndCommit(CZQViaDev& dev, std::vector<uint8_t>& package) {
    const long index = dev.ZQ_ShowComPropertyDlgWindow(0, nullptr, nullptr, nullptr, nullptr,
                                                       nullptr, nullptr, nullptr, nullptr);
    if (index < 1) return failed("connection", index);
    const long opened = dev.ZQ_OpenCommPort(index);
    if (opened != ZQ_OK) return failed("open", opened);
    unsigned short status = 0;
    unsigned long count = 0;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point began = Clock::now();
    const long written =
        dev.FV_WriteDataToZQ(index, DATA_WAVE_PACKAGE, package.data(),
                             static_cast<unsigned long>(package.size() - kPackageHeader), 0,
                             &status, &count, kWriteTimeoutMs, nullptr);
    const Clock::time_point wrote = Clock::now();
    if (written != ZQ_OK) {
        dev.FV_DisConnect(index);
        return failed("write", written);
    }
    const long committed =
        dev.FV_SendCommandToZQ(index, CMD_WAVE_WRITE_END, 0, &status, nullptr, kCommitTimeoutMs);
    const Clock::time_point done = Clock::now();
    dev.FV_DisConnect(index);
    if (committed != ZQ_OK) return failed("commit", committed);
    std::printf("ok write %.6f commit %.6f\n", std::chrono::duration<double>(wrote - began).count(),
                std::chrono::duration<double>(done - wrote).count());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_library SETTINGS_FILE PACKAGE_FILE\n");
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    std::vector<uint8_t> package{std::istreambuf_iterator<char>(in),
                                 std::istreambuf_iterator<char>()};
    if (package.size() < kPackageHeader) {
        std::printf("failed at reading the package: %s holds no package\n", argv[2]);
        return 1;
    }
    CZQViaDev dev(argv[1]);
    const int status = writeAndCommit(dev, package);
    std::fflush(stdout);
    return status;
}
