/*
 * Runs functions on the thread that owns a message-only window. CreateInvoker makes the window on
 * its calling thread. A posted pointer to a heap function then reaches InvokerProc through that
 * thread's message loop, and InvokerProc takes ownership, so the sender must not touch the pointer
 * again.
 */
#include "invoker.h"

#include <functional>
#include <memory>

namespace uidriver {

namespace {

constexpr char kClassName[] = "UiDriverInvoker";

LRESULT CALLBACK InvokerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kInvokeMessage) return DefWindowProcA(window, message, wParam, lParam);
    std::unique_ptr<std::function<void()>> action(reinterpret_cast<std::function<void()>*>(lParam));
    (*action)();
    return 0;
}

}  // namespace

HWND CreateInvoker() {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = InvokerProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kClassName;
    RegisterClassA(&windowClass);  // fails harmlessly once registered
    return CreateWindowExA(0, kClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

}  // namespace uidriver
