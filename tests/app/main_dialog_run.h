// Runs the real main dialog modally under the UI driver.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "WaveSettingDlg.h"
#include "ui_driver.h"

// The dialog object is larger than the test thread's stack allows, so each
// run gets one of its own on the heap. `language` 0: the platform's choice.
struct MainDialogRun {
    std::unique_ptr<CWaveSettingDlg> dialog = std::make_unique<CWaveSettingDlg>();
    INT_PTR endCode = 0;

    explicit MainDialogRun(LANGID language = 0) { dialog->SetTemplateLanguage(language); }

    INT_PTR Run(const std::function<void(uidriver::Driver&)>& script,
                DWORD timeoutMs = uidriver::kDefaultTimeoutMs) {
        endCode = uidriver::RunModal([&] { return dialog->DoModal(); }, script, timeoutMs);
        return endCode;
    }
};

constexpr LANGID kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
constexpr LANGID kChinese = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);
