/*
 * Gives each relay its own message-only window, whose procedure finds the relay through a pointer
 * in the window's user data and calls its function with the percent from wParam. The relays share
 * one window class, registered when first needed. A relay must be destroyed on the thread that
 * made it, as Windows lets only that thread destroy the window.
 */
#include "progress_relay.h"

#include <utility>

#include "ZQViaDev.h"

namespace {

constexpr char kClassName[] = "TavrolinProgressRelay";

// Registered once per process, whichever thread comes first.
bool registerRelayClass(WNDPROC procedure) {
    // The result is kept for the life of the process, so a failed registration is not tried again.
    static const bool registered = [procedure] {
        WNDCLASSEXA windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kClassName;
        return RegisterClassExA(&windowClass) != 0;
    }();
    return registered;
}

}  // namespace

ProgressRelay::ProgressRelay(device::PercentFn progress) : progress_(std::move(progress)) {
    if (!progress_ || !registerRelayClass(&ProgressRelay::windowProc)) return;
    window_ = CreateWindowExA(0, kClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    if (window_ != nullptr) {
        // Set only after creation, so windowProc has to allow for a null pointer until then.
        SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
}

ProgressRelay::~ProgressRelay() {
    if (window_ != nullptr) DestroyWindow(window_);
}

LRESULT CALLBACK ProgressRelay::windowProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
    if (message != WM_WAVE_PROGRESS) return DefWindowProcA(window, message, wParam, lParam);
    const auto* relay =
        reinterpret_cast<const ProgressRelay*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (relay != nullptr) relay->progress_(static_cast<int>(wParam));
    return 1;
}
