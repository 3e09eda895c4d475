// A hidden window on the dialog's thread that runs actions posted to it by
// the driver thread; the dialog's message loop dispatches to it like to any
// other window of the thread.
#pragma once

#include <windows.h>

namespace uidriver {

// lParam: a heap std::function<void()>, run once and deleted.
constexpr UINT kInvokeMessage = WM_APP + 0x3A1;

// Creates the invoker on the calling thread; destroy it with DestroyWindow.
HWND CreateInvoker();

}  // namespace uidriver
