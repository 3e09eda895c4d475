// The native client's side of the benchmark on real links: the write of a
// package and its commit, through the same calls the program makes, timed.
//
//   bench_write --make-package FILE [--seed N]
//       writes the largest package (six full slots, 393228 bytes) to FILE
//   bench_write --build-package FILE PROMPT...
//       builds the package of up to six prompt files, in slot order, with
//       the dialog's own builder, into FILE
//   bench_write ADDRESS FILE
//       writes the package in FILE to the terminal at ADDRESS ("HOST:PORT"
//       or "/dev/...@BAUD"), then commits it (command 28), and prints
//       "ok write SECONDS commit SECONDS", or "failed at STEP: REASON" with
//       exit status 1; a failed write adds "after SECONDS", the time it cost.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "native_device.h"
#include "package_maker.h"
#include "path_package.h"
#include "wave_package.h"

namespace {

// The time-outs the program's write sequence gives these two calls.
constexpr unsigned long kWriteTimeoutMs = 4000;
constexpr unsigned long kCommitTimeoutMs = 6000;
constexpr long kCommandWriteEnd = 28;
constexpr uint16_t kFullSlot = proto::wavepkg::kMaxBlock;

int savePackage(const char* path, const std::vector<uint8_t>& package) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(package.data()),
              static_cast<std::streamsize>(package.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "bench_write: cannot write %s\n", path);
        return 1;
    }
    return 0;
}

int makePackageFile(const char* path, uint32_t seed) {
    return savePackage(
        path, fixture::makePackage(
                  {kFullSlot, kFullSlot, kFullSlot, kFullSlot, kFullSlot, kFullSlot}, seed));
}

int buildPackageFile(const char* path, const std::vector<std::string>& prompts) {
    return savePackage(path, wavebuild::buildPackageFromPaths(prompts).bytes);
}

int failed(const char* step, long result) {
    std::printf("failed at %s: %s\n", step, ZQ_ResultText(result));
    return 1;
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point began) {
    return std::chrono::duration<double>(Clock::now() - began).count();
}

int writeAndCommit(const std::string& address, const char* packagePath) {
    std::ifstream in(packagePath, std::ios::binary);
    const std::vector<uint8_t> package{std::istreambuf_iterator<char>(in),
                                       std::istreambuf_iterator<char>()};
    if (package.size() < proto::wavepkg::kHeaderSize) {
        std::printf("failed at reading the package: %s holds no package\n", packagePath);
        return 1;
    }
    device::NativeDevice terminal(address);
    const long index = terminal.takeConnection();
    if (index < 1) return failed("connection", index);
    const long opened = terminal.openPort(index);
    if (opened != ZQ_OK) return failed("open", opened);
    const Clock::time_point began = Clock::now();
    const long written = terminal.writePackage(
        index, package.data(),
        static_cast<unsigned long>(package.size() - proto::wavepkg::kHeaderSize), kWriteTimeoutMs,
        nullptr);
    const Clock::time_point wrote = Clock::now();
    if (written != ZQ_OK) {
        // The time a write took before it broke, for the script's log; the
        // drop scenario times the write that follows it.
        std::printf("failed at write after %.6f: %s\n", secondsSince(began),
                    ZQ_ResultText(written));
        terminal.disconnect(index);
        return 1;
    }
    const long committed = terminal.sendCommand(index, kCommandWriteEnd, 0, kCommitTimeoutMs);
    const Clock::time_point done = Clock::now();
    terminal.disconnect(index);
    if (committed != ZQ_OK) return failed("commit", committed);
    std::printf("ok write %.6f commit %.6f\n", std::chrono::duration<double>(wrote - began).count(),
                std::chrono::duration<double>(done - wrote).count());
    return 0;
}

int usage() {
    std::fprintf(stderr,
                 "usage: bench_write --make-package FILE [--seed N]\n"
                 "       bench_write --build-package FILE PROMPT...\n"
                 "       bench_write ADDRESS FILE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--make-package") == 0) {
        if (argc == 3) return makePackageFile(argv[2], 1);
        if (argc == 5 && std::strcmp(argv[3], "--seed") == 0) {
            return makePackageFile(argv[2],
                                   static_cast<uint32_t>(std::strtoul(argv[4], nullptr, 10)));
        }
        return usage();
    }
    if (argc >= 4 && argc <= 9 && std::strcmp(argv[1], "--build-package") == 0) {
        return buildPackageFile(argv[2], std::vector<std::string>(argv + 3, argv + argc));
    }
    if (argc == 3) return writeAndCommit(argv[1], argv[2]);
    return usage();
}
