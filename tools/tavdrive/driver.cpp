#include "driver.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "resource.h"
#include "ui_driver.h"

namespace tavdrive {
namespace {

constexpr DWORD kPollMs = 50;
// Each step that waits says how long; the rest get this.
constexpr DWORD kStepTimeoutMs = 10000;

BOOL CALLBACK MatchMainDialog(HWND window, LPARAM result) {
    // Controls that only the main dialog has: the "Write" button and the auto-play box.
    if (uidriver::WindowClass(window) == "#32770" && GetDlgItem(window, IDC_BTN_WRITE) &&
        GetDlgItem(window, IDC_CHECK_AUTOPLAY)) {
        *reinterpret_cast<HWND*>(result) = window;
        return FALSE;
    }
    return TRUE;
}

// The program's process is not ours, so its dialog is found by its controls
// among all top-level windows; the UI driver then works on its thread.
HWND FindMainDialog() {
    HWND found = nullptr;
    EnumWindows(MatchMainDialog, (LPARAM)&found);
    return found;
}

// Runs `step` on a driver of the dialog's thread; prints the failure, if any.
template <typename Step>
bool Drive(DWORD timeoutMs, Step step) {
    HWND dialog = FindMainDialog();
    if (dialog == nullptr) {
        std::printf("FAIL: the main dialog is not there\n");
        return false;
    }
    uidriver::Driver ui(GetWindowThreadProcessId(dialog, nullptr), timeoutMs);
    try {
        step(ui);
        return true;
    } catch (const uidriver::DriverFailure& failure) {
        std::printf("FAIL: %s\n", failure.message.c_str());
        return false;
    }
}

bool HasPercent(const std::string& caption) { return !caption.empty() && caption.back() == '%'; }

}  // namespace

bool WaitDialog(int timeoutMs) {
    const DWORD start = GetTickCount();
    while (FindMainDialog() == nullptr) {
        if (GetTickCount() - start >= static_cast<DWORD>(timeoutMs)) {
            std::printf("FAIL: no main dialog within %d ms\n", timeoutMs);
            return false;
        }
        Sleep(kPollMs);
    }
    return Drive(timeoutMs, [](uidriver::Driver& ui) {
        ui.WaitShown();
        std::printf("dialog: %s\n", ui.Caption().c_str());
    });
}

bool Click(int controlId) {
    return Drive(kStepTimeoutMs, [&](uidriver::Driver& ui) {
        ui.Click(controlId);
        std::printf("clicked: %d\n", controlId);
    });
}

bool PrintText(int controlId) {
    return Drive(kStepTimeoutMs, [&](uidriver::Driver& ui) {
        std::printf("text %d: %s\n", controlId, ui.Text(controlId).c_str());
    });
}

bool PrintCaption() {
    return Drive(kStepTimeoutMs,
                 [](uidriver::Driver& ui) { std::printf("caption: %s\n", ui.Caption().c_str()); });
}

bool WaitText(int controlId, const char* expectedUtf8, int timeoutMs) {
    return Drive(timeoutMs, [&](uidriver::Driver& ui) {
        ui.WaitUntil([&] { return ui.Text(controlId) == expectedUtf8; },
                     "control " + std::to_string(controlId) + " to show \"" + expectedUtf8 + "\"");
        std::printf("text %d: %s\n", controlId, expectedUtf8);
    });
}

bool WaitCaptionPercent(int timeoutMs) {
    return Drive(timeoutMs, [&](uidriver::Driver& ui) {
        ui.WaitUntil([&] { return HasPercent(ui.Caption()); }, "the caption to show a percentage");
        std::printf("caption: %s\n", ui.Caption().c_str());
    });
}

bool AnswerBox(int timeoutMs) {
    return Drive(timeoutMs, [](uidriver::Driver& ui) {
        const uidriver::MessageBoxInfo box = ui.AnswerMessageBox();
        std::printf("box: %s | %s\n", box.caption.c_str(), box.text.c_str());
    });
}

bool Close() {
    return Drive(kStepTimeoutMs, [](uidriver::Driver& ui) {
        ui.Close();
        std::printf("close requested\n");
    });
}

// The dialog may be gone before this step begins (a close handled at once):
// that is what is waited for, so it is looked for afresh until it is not there.
bool WaitGone(int timeoutMs) {
    const DWORD start = GetTickCount();
    while (FindMainDialog() != nullptr) {
        if (GetTickCount() - start >= static_cast<DWORD>(timeoutMs)) {
            std::printf("FAIL: the main dialog still there after %d ms\n", timeoutMs);
            return false;
        }
        Sleep(kPollMs);
    }
    std::printf("dialog gone\n");
    return true;
}

}  // namespace tavdrive
