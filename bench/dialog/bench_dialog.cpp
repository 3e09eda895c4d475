// The dialog's side of the benchmark of a write held by its own progress: the
// largest package (six full slots of samples that no coder shrinks) written
// through ZQViaDev.dll, from the package write's first percent to the
// terminal's answer to command 28, either
//   dialog    by the real dialog: a click of "Write", each percent moving the
//             bar, draining the queue and writing the caption; or
//   console   as tavctl.exe writes on Windows: the same write sequence through
//             a library object without a window of its own (LibraryDevice),
//             each percent going to a function.
//
//   bench_dialog dialog|console FOLDER PORT
//
// FOLDER (a Windows path) receives the six slot files; PORT is the
// terminal's TCP port on 127.0.0.1. The dialog takes its link and slot
// files from the program's settings file, which this rewrites. Prints "ok
// SECONDS", or "failed: REASON" with exit status 1.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "WaveSettingDlg.h"
#include "comm_settings.h"
#include "library_device.h"
#include "path_package.h"
#include "settings_keys.h"
#include "ui_driver.h"
#include "wav_writer.h"
#include "wave_package.h"
#include "write_sequence.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr DWORD kRunTimeoutMs = 60000;

const std::set<std::string> kResultTexts = {"Open comm error!", "Read Information Error!",
                                            "Write Error!", "Write OK"};

// The write's two ends as either client sees them.
struct Span {
    Clock::time_point began;
    Clock::time_point ended;
    bool hasBegun = false;
    bool hasEnded = false;
    double seconds() const { return std::chrono::duration<double>(ended - began).count(); }
};

std::vector<std::string> writeSlotFiles(const std::string& folder) {
    std::mt19937 random(1);
    std::vector<std::string> paths;
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        std::vector<uint8_t> samples(proto::wavepkg::kMaxBlock);
        for (uint8_t& sample : samples) sample = static_cast<uint8_t>(random());
        const std::vector<uint8_t> file =
            wavfile::makeWav(samples.data(), samples.size(), wavfile::WavFormat{});
        paths.push_back(folder + "\\slot" + std::to_string(slot) + ".wav");
        std::ofstream(paths.back(), std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()),
                   static_cast<std::streamsize>(file.size()));
    }
    return paths;
}

// The console's sink: the first percent begins the span, the step after
// command 28 ends it.
class TimedSink : public transfer::WriteSink {
public:
    explicit TimedSink(Span& span) : span_(span) {}
    void stepReached(transfer::WriteStep step) override {
        if (step != transfer::WriteStep::Written) return;
        span_.ended = Clock::now();
        span_.hasEnded = true;
    }
    void progress(int percent) override {
        if (percent != 0 || span_.hasBegun) return;
        span_.began = Clock::now();
        span_.hasBegun = true;
    }
    bool playAfterWrite() override { return false; }

private:
    Span& span_;
};

int consoleRun(const std::vector<std::string>& paths, const std::string& port) {
    const wavebuild::BuiltPackage package = wavebuild::buildPackageFromPaths(paths);
    CZQViaDev dev(settings::kSettingsFile);
    LibraryDevice device(dev, nullptr, "127.0.0.1:" + port);
    Span span;
    TimedSink sink(span);
    const int dataTotal = static_cast<int>(package.bytes.size() - proto::wavepkg::kHeaderSize);
    const transfer::WriteOutcome outcome =
        transfer::runWriteSequence(device, {package.bytes.data(), dataTotal}, sink);
    if (!outcome.succeeded() || !span.hasBegun || !span.hasEnded) {
        std::printf("failed: %s\n", transfer::resultText(outcome));
        return 1;
    }
    std::printf("ok %.6f\n", span.seconds());
    return 0;
}

// The dialog's ends, seen without adding to its work: its first progress
// message, taken ahead of its own procedure, and "Write OK" going into the
// status line after command 28, taken by the status line's procedure.
thread_local Span* t_dialogSpan = nullptr;
thread_local WNDPROC t_statusProcedure = nullptr;

LRESULT CALLBACK watchStatus(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Span* span = t_dialogSpan;
    if (message == WM_SETTEXT && span != nullptr && span->hasBegun && !span->hasEnded &&
        std::strcmp(reinterpret_cast<const char*>(lParam), "Write OK") == 0) {
        span->ended = Clock::now();
        span->hasEnded = true;
    }
    return CallWindowProcA(t_statusProcedure, window, message, wParam, lParam);
}

class TimedDialog : public CWaveSettingDlg {
public:
    BOOL OnInitDialog() override {
        const BOOL result = CWaveSettingDlg::OnInitDialog();
        t_statusProcedure = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
            GetDlgItem(IDC_STATUS).m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&watchStatus)));
        return result;
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        Span* span = t_dialogSpan;
        if (message == WM_WAVE_PROGRESS && wParam == 0 && span != nullptr && !span->hasBegun) {
            span->began = Clock::now();
            span->hasBegun = true;
        }
        return CWaveSettingDlg::WindowProc(message, wParam, lParam);
    }
};

int dialogRun(const std::vector<std::string>& paths, const std::string& port) {
    termsim_fixture::writeTcpSettings(settings::kSettingsFile,
                                      static_cast<uint16_t>(std::atoi(port.c_str())));
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        WritePrivateProfileStringA(settings::kSlotSection, settings::slotKey(slot),
                                   paths[slot].c_str(), settings::kSettingsFile);
    }
    Span span;
    t_dialogSpan = &span;
    auto dialog = std::make_unique<TimedDialog>();
    std::string outcome;
    uidriver::RunModal([&] { return dialog->DoModal(); },
                       [&](uidriver::Driver& ui) {
                           ui.WaitShown();
                           ui.Click(IDC_BTN_WRITE);
                           ui.WaitUntil(
                               [&] {
                                   outcome = ui.Text(IDC_STATUS);
                                   return ui.IsEnabled(IDC_BTN_WRITE) &&
                                          kResultTexts.count(outcome) != 0;
                               },
                               "the write's outcome");
                           outcome = ui.Text(IDC_STATUS);
                           ui.PressKey(VK_ESCAPE);
                       },
                       kRunTimeoutMs);
    t_dialogSpan = nullptr;
    if (!span.hasBegun || !span.hasEnded) {
        std::printf("failed: %s\n", outcome.c_str());
        return 1;
    }
    std::printf("ok %.6f\n", span.seconds());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 ||
        (std::strcmp(argv[1], "dialog") != 0 && std::strcmp(argv[1], "console") != 0)) {
        std::fprintf(stderr, "usage: bench_dialog dialog|console FOLDER PORT\n");
        return 2;
    }
    const std::vector<std::string> paths = writeSlotFiles(argv[2]);
    const int status = std::strcmp(argv[1], "dialog") == 0 ? dialogRun(paths, argv[3])
                                                           : consoleRun(paths, argv[3]);
    std::fflush(stdout);
    return status;
}
