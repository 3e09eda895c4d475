// The library's Communication Settings dialog run as the program runs it,
// with a script in the operator's place.
#pragma once

#include <functional>

#include "ZQViaDev.h"
#include "ui_driver.h"

// Runs the dialog on this thread while `script` plays the operator on the
// driver's thread; the script must end the dialog. The dialog's result.
inline long runDialog(CZQViaDev& dev, const std::function<void(uidriver::Driver&)>& script) {
    return static_cast<long>(uidriver::RunModal(
        [&] {
            return static_cast<INT_PTR>(dev.ZQ_ShowComPropertyDlgWindow(
                1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
        },
        [&](uidriver::Driver& ui) {
            ui.WaitShown();
            script(ui);
        }));
}
