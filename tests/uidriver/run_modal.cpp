/*
 * Runs a modal dialog on the calling thread while a second thread drives it with a script. The
 * invoker window is created before that thread starts and destroyed after it is joined. A script
 * failure is kept as text and reported once both sides have ended.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "invoker.h"
#include "ui_driver.h"

namespace uidriver {

INT_PTR RunModal(const std::function<INT_PTR()>& runModal,
                 const std::function<void(Driver&)>& script, DWORD timeoutMs) {
    const DWORD uiThreadId = GetCurrentThreadId();
    HWND invoker = CreateInvoker();
    // Written by the driver thread and read after join, so it needs no lock.
    std::string failure;
    std::thread driverThread([&] {
        Driver driver(uiThreadId, invoker, timeoutMs);
        try {
            script(driver);
            driver.WaitGone();
        } catch (const DriverFailure& error) {
            failure = error.message;
            driver.ForceEnd();
        }
    });
    const INT_PTR result = runModal();
    driverThread.join();
    // Actions posted after the dialog ended die with the window, unrun.
    MSG leftover;
    while (PeekMessageA(&leftover, invoker, kInvokeMessage, kInvokeMessage, PM_REMOVE)) {
        delete reinterpret_cast<std::function<void()>*>(leftover.lParam);
    }
    DestroyWindow(invoker);
    if (!failure.empty()) ADD_FAILURE() << "UI driver: " << failure;
    return result;
}

}  // namespace uidriver
